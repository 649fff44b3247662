// Display hardware that lives in memory, and keeps what it was asked to show.
#pragma once

#include <set>
#include <vector>

#include "plugins/dv/dvoutput/display_driver.h"

namespace test {

// Drivers and surfaces keep a reference to this struct, so it must stay where it is and outlive
// them. A test changes the fields to set what the hardware offers or refuses, and surfaces read
// them at each call.
struct MemoryDisplay {
    // Makes the pitch differ from the width: 640 pixels take 2560 bytes, but a row takes 2576, so
    // a writer that ignores the pitch puts its rows in the wrong place.
    static constexpr int kRowPadding = 16;

    struct Shown {
        dv::SurfaceKind kind;
        SIZE size;
        int pitch;
        std::vector<uint8_t> memory;
        RECT destination{};
    };

    dv::DriverCapabilities capabilities{true, true, true, true, 0, 0, {0, 0, 1280, 1024}};
    // Taking a kind out makes its creation fail: no offscreen surface, or an empty overlay answer.
    std::set<dv::SurfaceKind> kinds{std::begin(dv::kSurfaceKinds), std::end(dv::kSurfaceKinds)};
    int widestOverlay = INT32_MAX;  // a wider one does not fit into video memory
    std::function<void()> onBlit = [] {};
    bool refusesBlits = false;

    std::vector<Shown> shown;  // each blit or flip, while keepsShown
    bool keepsShown = true;
    bool overlayVisible = false;

    std::unique_ptr<dv::DisplayDriver> Open() { return std::make_unique<Driver>(*this); }
    dv::DisplayOpener Opener() {
        return [this](int, HWND) { return Open(); };
    }

private:
    template <typename Base>
    struct InMemory : Base {
        InMemory(MemoryDisplay& display, dv::SurfaceKind kind, SIZE size)
            : Base(kind, size),
              display(display),
              content{kind, size, static_cast<int>(size.cx) * 4 + kRowPadding} {
            content.memory.resize(static_cast<size_t>(content.pitch) * size.cy * 2);
        }

        bool Write(const dv::Surface::Writer& write) override {
            write(content.memory.data(), content.pitch);
            return true;
        }

        MemoryDisplay& display;
        Shown content;
    };

    struct Offscreen final : InMemory<dv::OffscreenSurface> {
        using InMemory::InMemory;

        bool Blit(const RECT& destination) override {
            // Keeps a copy of the pixels, so later writes to the surface leave it alone.
            if (display.keepsShown) display.shown.emplace_back(content).destination = destination;
            // Runs for refused blits too, and after the frame was kept.
            display.onBlit();
            return !display.refusesBlits;
        }
    };

    struct Overlay final : InMemory<dv::OverlaySurface> {
        using InMemory::InMemory;

        bool Flip() override {
            // The destination stays all zero here, as a flip is not told one.
            if (display.keepsShown) display.shown.push_back(content);
            return true;
        }
        bool Show(const RECT&, const RECT&) override { return display.overlayVisible = true; }
        // Clears the flag and still answers true, through the negation.
        bool Hide() override { return !(display.overlayVisible = false); }
    };

    struct Driver final : dv::DisplayDriver {
        explicit Driver(MemoryDisplay& display) : display(display) {}

        dv::DriverCapabilities Capabilities() const override { return display.capabilities; }

        std::unique_ptr<dv::OffscreenSurface> CreateOffscreen(dv::SurfaceKind kind, SIZE size) override {
            return display.kinds.contains(kind) ? std::make_unique<Offscreen>(display, kind, size) : nullptr;
        }

        NewOverlay CreateOverlay(dv::SurfaceKind kind, SIZE size) override {
            // Comes before the width check, so a missing kind is never reported as a lack of video
            // memory.
            if (!display.kinds.contains(kind)) return {};
            if (size.cx > display.widestOverlay) return {.outOfVideoMemory = true};
            return {std::make_unique<Overlay>(display, kind, size)};
        }

        MemoryDisplay& display;
    };
};

}  // namespace test
