// What the blit and the overlay display need of the display hardware.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <span>

#include "pluginhost/include/formats.h"

namespace dv {

// The RGB kinds are filled bottom-up like our frames, and so are shown mirrored.
enum class SurfaceKind { Yuy2, Uyvy, Rgb16, Rgb24, Rgb32, Yv12 };
inline constexpr SurfaceKind kSurfaceKinds[] = {SurfaceKind::Yuy2,  SurfaceKind::Uyvy,  SurfaceKind::Rgb16,
                                                SurfaceKind::Rgb24, SurfaceKind::Rgb32, SurfaceKind::Yv12};

constexpr bool IsRgb(SurfaceKind kind) {
    return kind == SurfaceKind::Rgb16 || kind == SurfaceKind::Rgb24 || kind == SurfaceKind::Rgb32;
}

// The stride format of a surface's memory.
const char* FormatOf(SurfaceKind kind);
// Every kind, the cheapest for frames of this format first; none for a format that no surface takes.
std::span<const SurfaceKind> PreferredKinds(std::string_view guid);

class Surface {
public:
    using Writer = std::function<void(uint8_t* memory, int pitch)>;

    Surface(SurfaceKind kind, SIZE size) : kind(kind), size(size) {}
    virtual ~Surface() = default;

    // Restores the memory if it was lost, and locks it for the writer. An overlay gives its back buffer.
    virtual bool Write(const Writer& write) = 0;

    const SurfaceKind kind;
    const SIZE size;
};

class OffscreenSurface : public Surface {
public:
    using Surface::Surface;
    // Stretches all of it onto the screen, clipped to the window.
    virtual bool Blit(const RECT& destination) = 0;
};

class OverlaySurface : public Surface {
public:
    using Surface::Surface;
    virtual bool Flip() = 0;
    // Also moves it. The destination counts from the monitor's corner.
    virtual bool Show(const RECT& source, const RECT& destination) = 0;
    virtual bool Hide() = 0;
};

struct DriverCapabilities {
    bool shrinksBlits = false;
    bool mirrorsBlits = false;
    bool shrinksOverlays = false;
    bool mirrorsOverlays = false;
    int leastOverlayStretch = 0;  // thousandths; 0 for no limit
    int mostOverlayStretch = 0;
    RECT monitor{};
};

// One display, drawing for one window. It outlives its surfaces.
class DisplayDriver {
public:
    struct NewOverlay {
        std::unique_ptr<OverlaySurface> surface;
        bool outOfVideoMemory = false;
    };

    virtual ~DisplayDriver() = default;
    virtual DriverCapabilities Capabilities() const = 0;
    // Null when the hardware refuses.
    virtual std::unique_ptr<OffscreenSurface> CreateOffscreen(SurfaceKind kind, SIZE size) = 0;
    virtual NewOverlay CreateOverlay(SurfaceKind kind, SIZE size) = 0;
};

// Null when that row of the DisplayDeviceTable has no driver.
using DisplayOpener = std::function<std::unique_ptr<DisplayDriver>(int display, HWND window)>;

// Converts a frame into the top left corner of a surface. False when it does not fit or can't be written.
bool CopyToSurface(Surface& surface, const ImageFormatStruct& format, int stride, const uint8_t* pixels);

}  // namespace dv
