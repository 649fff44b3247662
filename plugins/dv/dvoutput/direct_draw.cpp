#include "plugins/dv/dvoutput/direct_draw.h"

#include <ddraw.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "libs/media/bytes.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/win/com.h"
#include "libs/win/module.h"
#include "libs/win/sync.h"

namespace dv {
namespace {

using win::ComPtr;
using SurfacePtr = ComPtr<IDirectDrawSurface2>;

constexpr int kLevelWithoutSystemLock = 5;

// It stays loaded: its drivers do not bear being unloaded.
HMODULE Library() {
    static const HMODULE library = LoadLibraryA("ddraw.dll");
    return library;
}

// One object for each device, for the whole process: under Wine each new one sets up its graphics again, a
// fifth of a second, and the self-test and the first sinks would ask for seven. Like the library, they are
// never released. Their cooperative level is set here once: setting it again builds the graphics anew, under
// the feet of every display that draws with the object, and may tear down a context whose window is gone.
ComPtr<IDirectDraw> CreateDirectDraw(GUID guid) {
    static std::mutex lock;
    static auto& made = *new std::vector<std::pair<GUID, ComPtr<IDirectDraw>>>;
    const std::lock_guard hold(lock);
    if (const auto known = std::ranges::find(made, guid, &std::pair<GUID, ComPtr<IDirectDraw>>::first);
        known != made.end())
        return known->second;
    ComPtr<IDirectDraw> draw;
    if (const auto create = FIND_EXPORT(Library(), DirectDrawCreate))
        create(guid == GUID{} ? nullptr : &guid, draw.GetAddressOf(), nullptr);
    if (draw && FAILED(draw->SetCooperativeLevel(nullptr, DDSCL_NORMAL))) draw.Reset();
    if (draw) made.emplace_back(guid, draw);
    return draw;
}

DDPIXELFORMAT PixelFormatOf(SurfaceKind kind) {
    DDPIXELFORMAT format{.dwSize = sizeof format, .dwFlags = IsRgb(kind) ? DWORD{DDPF_RGB} : DDPF_FOURCC};
    const auto setRgb = [&](DWORD bits, DWORD red, DWORD green, DWORD blue, DWORD alpha = 0) {
        format.dwRGBBitCount = bits;
        format.dwRBitMask = red;
        format.dwGBitMask = green;
        format.dwBBitMask = blue;
        format.dwRGBAlphaBitMask = alpha;
    };
    switch (kind) {
        case SurfaceKind::Yuy2: format.dwFourCC = media::FourCc("YUY2"); break;
        case SurfaceKind::Uyvy: format.dwFourCC = media::FourCc("UYVY"); break;
        case SurfaceKind::Yv12: format.dwFourCC = media::FourCc("YV12"); break;
        case SurfaceKind::Rgb16: setRgb(16, 0xF800, 0x07E0, 0x001F); break;
        case SurfaceKind::Rgb24: setRgb(24, 0xFF0000, 0xFF00, 0xFF); break;
        case SurfaceKind::Rgb32: setRgb(32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000); break;
    }
    return format;
}

DDSURFACEDESC Described(DWORD capabilities) {
    DDSURFACEDESC description{.dwSize = sizeof description, .dwFlags = DDSD_CAPS};
    description.ddsCaps.dwCaps = capabilities;
    return description;
}

DDSURFACEDESC DescribedInVideoMemory(DWORD capabilities, SurfaceKind kind, SIZE size) {
    DDSURFACEDESC description = Described(capabilities | DDSCAPS_VIDEOMEMORY);
    description.dwFlags |= DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
    description.dwWidth = size.cx;
    description.dwHeight = size.cy;
    description.ddpfPixelFormat = PixelFormatOf(kind);
    return description;
}

HRESULT CreateSurface(IDirectDraw2& draw, DDSURFACEDESC description, SurfacePtr& surface) {
    ComPtr<IDirectDrawSurface> created;
    const HRESULT result = draw.CreateSurface(&description, created.GetAddressOf(), nullptr);
    surface = win::Query<IDirectDrawSurface2>(created, IID_IDirectDrawSurface2);
    return result;
}

// What the surfaces of one display share.
struct Screen {
    // `owner` is the surface whose restoring brings `target` back.
    bool Write(const SurfacePtr& owner, const SurfacePtr& target, const Surface::Writer& write) const {
        if (target->IsLost() != DD_OK || primary->IsLost() != DD_OK) {
            primary->Restore();
            owner->Restore();
        }
        DDSURFACEDESC locked{.dwSize = sizeof locked};
        if (FAILED(target->Lock(nullptr, &locked, lockFlags, nullptr))) return false;
        const media::ScopeExit unlock([&] { target->Unlock(nullptr); });
        write(static_cast<uint8_t*>(locked.lpSurface), locked.lPitch);
        return true;
    }

    SurfacePtr primary;
    DWORD lockFlags = DDLOCK_WAIT | DDLOCK_WRITEONLY;
};

class DirectDrawOffscreen final : public OffscreenSurface {
public:
    DirectDrawOffscreen(SurfaceKind kind, SIZE size, const Screen& screen, SurfacePtr surface)
        : OffscreenSurface(kind, size), screen_(screen), surface_(std::move(surface)) {}

    ~DirectDrawOffscreen() override {
        while (screen_.primary->GetBltStatus(DDGBS_ISBLTDONE) == DDERR_WASSTILLDRAWING) Sleep(0);
    }

    bool Write(const Writer& write) override { return screen_.Write(surface_, surface_, write); }

    bool Blit(const RECT& destination) override {
        RECT from{0, 0, size.cx, size.cy}, to = destination;
        DDBLTFX mirror{.dwSize = sizeof mirror, .dwDDFX = DDBLTFX_MIRRORUPDOWN};
        const DWORD flags = DDBLT_WAIT | (IsRgb(kind) ? DDBLT_DDFX : 0);
        return SUCCEEDED(
            screen_.primary->Blt(&to, surface_.Get(), &from, flags, IsRgb(kind) ? &mirror : nullptr));
    }

private:
    const Screen& screen_;
    const SurfacePtr surface_;
};

class DirectDrawOverlay final : public OverlaySurface {
public:
    DirectDrawOverlay(SurfaceKind kind, SIZE size, const Screen& screen, SurfacePtr front, SurfacePtr back)
        : OverlaySurface(kind, size), screen_(screen), front_(std::move(front)), back_(std::move(back)) {}

    bool Write(const Writer& write) override { return screen_.Write(front_, back_, write); }
    bool Flip() override { return SUCCEEDED(front_->Flip(nullptr, DDFLIP_WAIT)); }

    bool Show(const RECT& source, const RECT& destination) override {
        RECT from = source, to = destination;
        DDOVERLAYFX mirror{.dwSize = sizeof mirror};
        mirror.dwDDFX = DDOVERFX_MIRRORUPDOWN;
        const DWORD flags = DDOVER_SHOW | (IsRgb(kind) ? DDOVER_DDFX : 0);
        return SUCCEEDED(front_->UpdateOverlay(&from, screen_.primary.Get(), &to, flags, &mirror));
    }

    bool Hide() override {
        return SUCCEEDED(
            front_->UpdateOverlay(nullptr, screen_.primary.Get(), nullptr, DDOVER_HIDE, nullptr));
    }

private:
    const Screen& screen_;
    const SurfacePtr front_;
    const SurfacePtr back_;
};

class DirectDrawDriver final : public DisplayDriver {
public:
    bool Open(const DirectDrawDevice& device, int level, HWND window) {
        draw_ = win::Query<IDirectDraw2>(CreateDirectDraw(device.guid), IID_IDirectDraw2);
        if (!draw_) return false;
        CreateSurface(*draw_.Get(), Described(DDSCAPS_PRIMARYSURFACE), screen_.primary);
        if (!screen_.primary || FAILED(draw_->GetCaps(&caps_, nullptr))) return false;
        if (level >= kLevelWithoutSystemLock) screen_.lockFlags |= DDLOCK_NOSYSLOCK;
        monitor_ = MonitorRectOf(device);

        if (FAILED(draw_->CreateClipper(0, clipper_.GetAddressOf(), nullptr)) ||
            FAILED(clipper_->SetHWnd(0, window)))
            clipper_.Reset();
        if (clipper_) screen_.primary->SetClipper(clipper_.Get());
        return true;
    }

    DriverCapabilities Capabilities() const override {
        const auto has = [this](DWORD effects) { return (caps_.dwFXCaps & effects) == effects; };
        return {.shrinksBlits = has(DDFXCAPS_BLTSHRINKX | DDFXCAPS_BLTSHRINKY),
                .mirrorsBlits = has(DDFXCAPS_BLTMIRRORUPDOWN),
                .shrinksOverlays = has(DDFXCAPS_OVERLAYSHRINKX | DDFXCAPS_OVERLAYSHRINKY),
                .mirrorsOverlays = has(DDFXCAPS_OVERLAYMIRRORUPDOWN),
                .leastOverlayStretch = static_cast<int>(caps_.dwMinOverlayStretch),
                .mostOverlayStretch = static_cast<int>(caps_.dwMaxOverlayStretch),
                .monitor = monitor_};
    }

    std::unique_ptr<OffscreenSurface> CreateOffscreen(SurfaceKind kind, SIZE size) override {
        SurfacePtr surface;
        CreateSurface(*draw_.Get(), DescribedInVideoMemory(DDSCAPS_OFFSCREENPLAIN, kind, size), surface);
        return surface ? std::make_unique<DirectDrawOffscreen>(kind, size, screen_, surface) : nullptr;
    }

    NewOverlay CreateOverlay(SurfaceKind kind, SIZE size) override {
        DDSURFACEDESC description =
            DescribedInVideoMemory(DDSCAPS_OVERLAY | DDSCAPS_FLIP | DDSCAPS_COMPLEX, kind, size);
        description.dwFlags |= DDSD_BACKBUFFERCOUNT;
        description.dwBackBufferCount = 1;
        SurfacePtr front, back;
        const HRESULT result = CreateSurface(*draw_.Get(), description, front);
        DDSCAPS backBuffer{DDSCAPS_BACKBUFFER};
        if (!front || FAILED(front->GetAttachedSurface(&backBuffer, back.GetAddressOf())))
            return {.outOfVideoMemory = result == DDERR_OUTOFVIDEOMEMORY};
        if (clipper_ && !(caps_.dwCaps & DDCAPS_OVERLAYCANTCLIP)) front->SetClipper(clipper_.Get());
        return {std::make_unique<DirectDrawOverlay>(kind, size, screen_, front, back)};
    }

private:
    ComPtr<IDirectDraw2> draw_;
    ComPtr<IDirectDrawClipper> clipper_;
    Screen screen_;
    DDCAPS caps_{.dwSize = sizeof caps_};
    RECT monitor_{};
};

// Wine marks the modules that it builds in by this text, where the stub for DOS begins in a module of
// Windows. `image` is where the module's headers lie.
bool IsWineBuiltIn(const void* image) {
    constexpr char kMark[] = "Wine builtin DLL";
    constexpr size_t kStubOffset = 0x40;
    return image && std::memcmp(static_cast<const char*>(image) + kStubOffset, kMark, sizeof kMark - 1) == 0;
}

// Whether the library that a load would find is Wine's own, told from its file: loading it would cost Wine
// a twentieth of a second of each start.
bool FindsWineBuiltIn() {
    const win::Module file(LoadLibraryExA("ddraw.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE));
    // The handle of a data file is its address with the lowest bit set.
    const auto image = reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(file.Get()) & ~uintptr_t{3});
    return file && IsWineBuiltIn(image);
}

BOOL WINAPI NoteDevice(GUID* guid, char* description, char* driverName, void* devices, HMONITOR monitor) {
    if (guid && driverName) {
        static_cast<std::vector<DirectDrawDevice>*>(devices)->push_back(
            {*guid, monitor, std::string(media::TextOrEmpty(description)), driverName});
    }
    return TRUE;
}

// Attached to the desktop or not, as DirectDraw lists them; a mirroring driver is no display of its own.
int CountDisplays() {
    int count = 0;
    DISPLAY_DEVICEA display{.cb = sizeof display};
    for (DWORD index = 0; EnumDisplayDevicesA(nullptr, index, &display, 0); ++index) {
        if (!(display.StateFlags & DISPLAY_DEVICE_MIRRORING_DRIVER)) ++count;
    }
    return count;
}

}  // namespace

bool DirectDrawCanDrawInWindows() {
    static const bool can = [] {
        if (!GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version")) return true;
        // Wine may still load its own in place of another that lies in the program's folder.
        return !FindsWineBuiltIn() && !IsWineBuiltIn(Library());
    }();
    return can;
}

std::optional<std::vector<DirectDrawDevice>> EnumerateDirectDrawDevices() {
    std::vector<DirectDrawDevice> devices;
    // Listing them would cost Wine one more set-up of its graphics, a quarter of a second of each start, and
    // loading the library is left to the first object, which under Wine is never made.
    if (CountDisplays() == 1) return devices;
    if (!Library()) return std::nullopt;
    if (const auto enumerate = FIND_EXPORT(Library(), DirectDrawEnumerateExA)) {
        enumerate(
            NoteDevice, &devices,
            DDENUM_ATTACHEDSECONDARYDEVICES | DDENUM_DETACHEDSECONDARYDEVICES | DDENUM_NONDISPLAYDEVICES);
    }
    return devices;
}

int QueryDirectDrawLevel(const DirectDrawDevice& device) {
    const ComPtr<IDirectDraw> first = CreateDirectDraw(device.guid);
    const auto second = win::Query<IDirectDraw2>(first, IID_IDirectDraw2);
    if (!second) return first ? 1 : 0;
    if (win::Query<IUnknown>(first, IID_IDirectDraw4)) return 6;
    SurfacePtr primary;
    CreateSurface(*second.Get(), Described(DDSCAPS_PRIMARYSURFACE), primary);
    return win::Query<IUnknown>(primary, IID_IDirectDrawSurface3) ? 5 : 3;
}

int64_t TimeVerticalBlanksUs(const DirectDrawDevice& device, int count) {
    const ComPtr<IDirectDraw> draw = CreateDirectDraw(device.guid);
    const auto waitForBlank = [&] {
        return SUCCEEDED(draw->WaitForVerticalBlank(DDWAITVB_BLOCKBEGIN, nullptr));
    };
    if (!draw || !waitForBlank()) return 0;
    const int64_t startUs = win::NowUs();
    for (int blank = 0; blank < count; ++blank) {
        if (!waitForBlank()) return 0;
    }
    return win::NowUs() - startUs;
}

RECT MonitorRectOf(const DirectDrawDevice& device) {
    MONITORINFO info{.cbSize = sizeof info};
    if (device.monitor && GetMonitorInfoA(device.monitor, &info)) return info.rcMonitor;
    return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

std::unique_ptr<DisplayDriver> OpenDirectDraw(const DirectDrawDevice& device, int level, HWND window) {
    auto driver = std::make_unique<DirectDrawDriver>();
    return driver->Open(device, level, window) ? std::move(driver) : nullptr;
}

}  // namespace dv
