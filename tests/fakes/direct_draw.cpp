// A stand-in for the system's DirectDraw, as ddraw.dll: one display whose surfaces live in memory. What a
// blit puts onto the primary surface, and the front buffer of a shown overlay at each flip, is drawn with GDI
// into the window of the clipper, so that a test judges it on the screen; what was shown is counted in
// shared memory (direct_draw_counts.h). Surfaces take 32- and 24-bit RGB, YUY2 and UYVY.
#include <windows.h>

#include <ddraw.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <vector>

#include "libs/media/bytes.h"
#include "libs/media/picture.h"
#include "libs/win/gdi.h"
#include "tests/fakes/direct_draw_counts.h"

namespace {

// Shows pictures on the desktop through GDI to a program that calls DirectDraw. DirectDrawCreate
// hands out a DirectDraw object, whose CreateSurface makes a primary surface, an offscreen surface
// or an overlay with one back buffer. The program locks an offscreen surface or back buffer and
// fills it; Blt on the primary, or Flip and UpdateOverlay on the overlay, then lead to
// Surface::DrawOn, which converts and stretches the pixels into the window. Objects live by their
// COM reference counts, and a surface holds references to its clipper and back buffer. Surface
// state has no lock, so calls on a surface must not overlap.
constexpr int kRefreshHz = 60;

// The mapping is made once, at the first call, and kept until the process ends. If it cannot be
// made, the counts stay within this process, so callers need no test for null.
test::DirectDrawCounts* Counts() {
    static test::DirectDrawCounts* const counts = [] {
        const HANDLE mapping =
            CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                               sizeof(test::DirectDrawCounts), test::kDirectDrawCountsName);
        void* view = mapping ? MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0) : nullptr;
        static test::DirectDrawCounts unshared{};
        return view ? static_cast<test::DirectDrawCounts*>(view) : &unshared;
    }();
    return counts;
}

// Gives each COM object here its reference count. The count starts at 1, so the reference that
// comes with `new` belongs to whoever receives the object, with no further AddRef.
template <typename Interface>
class Counted : public Interface {
public:
    // Virtual, because Release deletes the object through this base.
    virtual ~Counted() = default;

    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        // Kept in a local, because the member is gone once the object is deleted.
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    // Serves each QueryInterface here: IUnknown and the listed interfaces give this very object
    // with a reference added, while others fail and leave null in `object`.
    HRESULT Answer(REFIID asked, std::initializer_list<const IID*> known, void** object) {
        if (!object) return E_POINTER;
        *object = nullptr;
        if (asked != IID_IUnknown &&
            std::none_of(known.begin(), known.end(), [&](const IID* id) { return asked == *id; }))
            return E_NOINTERFACE;
        AddRef();
        *object = this;
        return S_OK;
    }

private:
    std::atomic<ULONG> references_ = 1;
};

// Only carries the window. The clipping itself is left to GDI when DrawOn draws into that window.
class Clipper final : public Counted<IDirectDrawClipper> {
public:
    HWND window = nullptr;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return Answer(id, {&IID_IDirectDrawClipper}, object);
    }
    HRESULT STDMETHODCALLTYPE GetClipList(LPRECT, LPRGNDATA, LPDWORD) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE GetHWnd(HWND* shown) override {
        *shown = window;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTDRAW, DWORD) override { return DDERR_ALREADYINITIALIZED; }
    HRESULT STDMETHODCALLTYPE IsClipListChanged(WINBOOL* changed) override {
        *changed = FALSE;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE SetClipList(LPRGNDATA, DWORD) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE SetHWnd(DWORD, HWND shown) override {
        window = shown;
        return DD_OK;
    }
};

// Gives the memory layout of a pixel format, or nothing for one that cannot be drawn. A FourCC
// format is judged by its code alone. For RGB, the red mask 0xFF0000 and the blue mask 0xFF mean
// that blue comes first in memory, so 32 bits are Bgra32 and 24 bits Bgr24; the reverse order is
// refused.
std::optional<media::PixelLayout> LayoutOf(const DDPIXELFORMAT& format) {
    if (format.dwFlags & DDPF_FOURCC) {
        if (format.dwFourCC == media::FourCc("YUY2")) return media::PixelLayout::Yuy2;
        if (format.dwFourCC == media::FourCc("UYVY")) return media::PixelLayout::Uyvy;
        return std::nullopt;
    }
    if (!(format.dwFlags & DDPF_RGB) || format.dwRBitMask != 0xFF0000 || format.dwBBitMask != 0xFF)
        return std::nullopt;
    if (format.dwRGBBitCount == 32) return media::PixelLayout::Bgra32;
    if (format.dwRGBBitCount == 24) return media::PixelLayout::Bgr24;
    return std::nullopt;
}

// One class plays each kind of surface, and role_ decides which calls it takes. The primary is
// drawn on but cannot be locked, offscreen surfaces and back buffers supply pixels, and only an
// overlay flips.
class Surface final : public Counted<IDirectDrawSurface2> {
public:
    enum class Role { Primary, Offscreen, Overlay, BackBuffer };

    Surface(Role role, const DDSURFACEDESC& description, media::PixelLayout layout)
        : role_(role), description_(description), layout_(layout) {
        description_.dwFlags |= DDSD_PITCH | DDSD_LPSURFACE;
        // The pitch may exceed the bytes of the visible pixels, so whoever fills the surface must
        // step from row to row by it; memory_ and DrawOn use the same value.
        description_.lPitch = static_cast<LONG>(media::PaddedRowBytes(layout, description.dwWidth));
        memory_.resize(static_cast<size_t>(description_.lPitch) * description.dwHeight);
    }
    ~Surface() override {
        if (clipper_) clipper_->Release();
        if (back_) back_->Release();
    }

    // Takes over the reference that `back` was created with; the destructor releases it.
    void Attach(Surface* back) { back_ = back; }

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return Answer(id, {&IID_IDirectDrawSurface, &IID_IDirectDrawSurface2}, object);
    }

    // Hands out the whole surface, whatever rectangle is asked for. The pointer belongs to the
    // memory, not to the surface: Flip swaps the memories, so a pointer from before a flip then
    // leads to the other buffer, and the surface must be locked anew.
    HRESULT STDMETHODCALLTYPE Lock(LPRECT, LPDDSURFACEDESC locked, DWORD, HANDLE) override {
        // The size is tested because the copy below would overrun a smaller structure.
        if (role_ == Role::Primary || !locked || locked->dwSize < sizeof *locked) return DDERR_INVALIDPARAMS;
        *locked = description_;
        locked->lpSurface = memory_.data();
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE Unlock(LPVOID) override { return DD_OK; }
    HRESULT STDMETHODCALLTYPE IsLost() override { return DD_OK; }
    HRESULT STDMETHODCALLTYPE Restore() override { return DD_OK; }
    HRESULT STDMETHODCALLTYPE GetBltStatus(DWORD) override { return DD_OK; }
    HRESULT STDMETHODCALLTYPE GetFlipStatus(DWORD) override { return DD_OK; }

    HRESULT STDMETHODCALLTYPE SetClipper(LPDIRECTDRAWCLIPPER clipper) override {
        // The new reference is taken before the old one is released, or setting the same clipper
        // again could destroy it. Null detaches the clipper.
        if (clipper) clipper->AddRef();
        if (clipper_) clipper_->Release();
        // DrawOn reads the window directly from the object, so only clippers made by CreateClipper
        // below will do.
        clipper_ = static_cast<Clipper*>(clipper);
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE GetClipper(LPDIRECTDRAWCLIPPER* clipper) override {
        if (!clipper_) return DDERR_NOCLIPPERATTACHED;
        clipper_->AddRef();
        *clipper = clipper_;
        return DD_OK;
    }

    // Draws the whole source surface into `to`, which is in screen coordinates; the source
    // rectangle is ignored. Only the primary takes it, and its own clipper picks the window, not
    // one set on the source. A blit counts only once it was drawn.
    HRESULT STDMETHODCALLTYPE Blt(LPRECT to, LPDIRECTDRAWSURFACE2 from, LPRECT, DWORD flags,
                                  LPDDBLTFX effects) override {
        if (role_ != Role::Primary || !to || !from) return DDERR_UNSUPPORTED;
        const bool mirrored = (flags & DDBLT_DDFX) && effects && (effects->dwDDFX & DDBLTFX_MIRRORUPDOWN);
        if (!static_cast<Surface*>(from)->DrawOn(clipper_, *to, mirrored)) return DDERR_GENERIC;
        InterlockedIncrement(&Counts()->blits);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE GetAttachedSurface(LPDDSCAPS capabilities,
                                                 LPDIRECTDRAWSURFACE2* attached) override {
        if (!back_ || !(capabilities->dwCaps & DDSCAPS_BACKBUFFER)) return DDERR_NOTFOUND;
        // The caller gets a reference of its own and must release it.
        back_->AddRef();
        *attached = back_;
        return DD_OK;
    }

    // Shows what was written to the back buffer. Swapping the memories saves a copy and leaves the
    // earlier front picture in the back buffer. The two match in size and layout because
    // CreateSurface makes both from one description. A hidden overlay still swaps, but neither
    // draws nor counts.
    HRESULT STDMETHODCALLTYPE Flip(LPDIRECTDRAWSURFACE2, DWORD) override {
        if (role_ != Role::Overlay || !back_) return DDERR_NOTFLIPPABLE;
        std::swap(memory_, back_->memory_);
        if (shown_ && DrawOn(clipper_, destination_, mirrored_)) InterlockedIncrement(&Counts()->flips);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE UpdateOverlay(LPRECT, LPDIRECTDRAWSURFACE2, LPRECT to, DWORD flags,
                                            LPDDOVERLAYFX effects) override {
        if (role_ != Role::Overlay) return DDERR_NOTAOVERLAYSURFACE;
        // Hiding wins if both flags are given. It paints nothing, so the last picture stays until
        // something else draws over it.
        if (flags & DDOVER_HIDE) {
            shown_ = false;
            return DD_OK;
        }
        if (!(flags & DDOVER_SHOW) || !to) return DDERR_INVALIDPARAMS;
        shown_ = true;
        // Kept for Flip, which gets no rectangle and draws at the same place with the same
        // mirroring.
        destination_ = *to;
        mirrored_ = (flags & DDOVER_DDFX) && effects && (effects->dwDDFX & DDOVERFX_MIRRORUPDOWN);
        DrawOn(clipper_, destination_, mirrored_);
        // Counts the request whether or not the drawing succeeded, unlike the blits and flips.
        InterlockedIncrement(&Counts()->overlayShows);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE GetCaps(LPDDSCAPS capabilities) override {
        *capabilities = description_.ddsCaps;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE GetSurfaceDesc(LPDDSURFACEDESC described) override {
        if (!described || described->dwSize < sizeof *described) return DDERR_INVALIDPARAMS;
        *described = description_;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE GetPixelFormat(LPDDPIXELFORMAT format) override {
        *format = description_.ddpfPixelFormat;
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE AddAttachedSurface(LPDIRECTDRAWSURFACE2) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE AddOverlayDirtyRect(LPRECT) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE BltBatch(LPDDBLTBATCH, DWORD, DWORD) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE BltFast(DWORD, DWORD, LPDIRECTDRAWSURFACE2, LPRECT, DWORD) override {
        return DDERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DeleteAttachedSurface(DWORD, LPDIRECTDRAWSURFACE2) override {
        return DDERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE EnumAttachedSurfaces(LPVOID, LPDDENUMSURFACESCALLBACK) override {
        return DDERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE EnumOverlayZOrders(DWORD, LPVOID, LPDDENUMSURFACESCALLBACK) override {
        return DDERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE GetColorKey(DWORD, LPDDCOLORKEY) override { return DDERR_NOCOLORKEY; }
    HRESULT STDMETHODCALLTYPE GetDC(HDC*) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE GetOverlayPosition(LPLONG, LPLONG) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE GetPalette(LPDIRECTDRAWPALETTE*) override { return DDERR_NOPALETTEATTACHED; }
    HRESULT STDMETHODCALLTYPE Initialize(LPDIRECTDRAW, LPDDSURFACEDESC) override {
        return DDERR_ALREADYINITIALIZED;
    }
    HRESULT STDMETHODCALLTYPE ReleaseDC(HDC) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE SetColorKey(DWORD, LPDDCOLORKEY) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE SetOverlayPosition(LONG, LONG) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE SetPalette(LPDIRECTDRAWPALETTE) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE UpdateOverlayDisplay(DWORD) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE UpdateOverlayZOrder(DWORD, LPDIRECTDRAWSURFACE2) override {
        return DDERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE GetDDInterface(LPVOID*) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE PageLock(DWORD) override { return DD_OK; }
    HRESULT STDMETHODCALLTYPE PageUnlock(DWORD) override { return DD_OK; }

private:
    // The whole surface, stretched to the screen rectangle, within what the window shows of it.
    bool DrawOn(const Clipper* clipper, const RECT& onScreen, bool mirrored) const {
        const HWND window = clipper ? clipper->window : nullptr;
        const int width = static_cast<int>(description_.dwWidth);
        const int height = static_cast<int>(description_.dwHeight);
        const media::PictureShape stored{.layout = layout_,
                                         .width = width,
                                         .height = height,
                                         .pitch = static_cast<size_t>(description_.lPitch)};
        const media::PictureShape drawn{
            .layout = media::PixelLayout::Bgra32, .width = width, .height = height};
        // GDI gets 32-bit pixels whatever the surface holds, so the picture is converted anew at
        // each draw.
        std::vector<uint8_t> pixels(drawn.Bytes());
        if (!media::ConvertPicture(stored, memory_, drawn, pixels)) return false;

        RECT area = onScreen;
        // Both corners go from screen to client coordinates: with the client area at (100, 200), a
        // left edge of 150 becomes 50. With no window they stay as they are.
        if (window) MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&area), 2);
        // A DIB of negative height has its top row first, as the surfaces do. A positive height
        // makes GDI take the same rows from the bottom up, which turns the picture over.
        BITMAPINFO info = win::DibInfo(width, mirrored ? height : -height, 32);
        const win::ClientDc dc(window);
        // Drops surplus rows and columns instead of combining them, so that colours keep their
        // values when the picture shrinks.
        SetStretchBltMode(dc, COLORONCOLOR);
        return StretchDIBits(dc, area.left, area.top, win::Width(area), win::Height(area), 0, 0, width,
                             height, pixels.data(), &info, DIB_RGB_COLORS, SRCCOPY) != 0;
    }

    const Role role_;
    DDSURFACEDESC description_;
    const media::PixelLayout layout_;
    std::vector<uint8_t> memory_;
    // This pointer and the next each own a reference; null means that none is attached.
    Clipper* clipper_ = nullptr;
    Surface* back_ = nullptr;
    bool shown_ = false;
    RECT destination_{};
    bool mirrored_ = false;
};

// A later version's table begins with the first one's, so one object serves as both.
LPDIRECTDRAWSURFACE AsFirstVersion(Surface* surface) {
    // The static_cast first finds the interface's address within the object; that address is what
    // may be read as the older type.
    return reinterpret_cast<LPDIRECTDRAWSURFACE>(static_cast<IDirectDrawSurface2*>(surface));
}

class DirectDraw final : public Counted<IDirectDraw2> {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        return Answer(id, {&IID_IDirectDraw, &IID_IDirectDraw2}, object);
    }

    HRESULT STDMETHODCALLTYPE SetCooperativeLevel(HWND, DWORD) override { return DD_OK; }

    HRESULT STDMETHODCALLTYPE CreateClipper(DWORD, LPDIRECTDRAWCLIPPER* clipper, IUnknown*) override {
        *clipper = new Clipper;
        return DD_OK;
    }

    // The primary is tested first and takes its size and format from the screen, whatever was
    // asked. Other surfaces need a size other than zero and a format that LayoutOf knows.
    HRESULT STDMETHODCALLTYPE CreateSurface(LPDDSURFACEDESC asked, LPDIRECTDRAWSURFACE* made,
                                            IUnknown*) override {
        if (!asked || !made || asked->dwSize < sizeof *asked) return DDERR_INVALIDPARAMS;
        *made = nullptr;
        DDSURFACEDESC description = *asked;
        const DWORD caps = asked->ddsCaps.dwCaps;
        if (caps & DDSCAPS_PRIMARYSURFACE) {
            description.dwFlags |= DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
            description.dwWidth = GetSystemMetrics(SM_CXSCREEN);
            description.dwHeight = GetSystemMetrics(SM_CYSCREEN);
            DDPIXELFORMAT& format = description.ddpfPixelFormat;
            // Assigned as a whole, so that whatever the caller left in the structure is cleared.
            format = {.dwSize = sizeof format, .dwFlags = DDPF_RGB};
            format.dwRGBBitCount = 32;
            format.dwRBitMask = 0xFF0000;
            format.dwGBitMask = 0xFF00;
            format.dwBBitMask = 0xFF;
            *made =
                AsFirstVersion(new Surface(Surface::Role::Primary, description, media::PixelLayout::Bgra32));
            return DD_OK;
        }
        constexpr DWORD kSized = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
        if ((asked->dwFlags & kSized) != kSized || asked->dwWidth == 0 || asked->dwHeight == 0)
            return DDERR_INVALIDPARAMS;
        const auto layout = LayoutOf(asked->ddpfPixelFormat);
        if (!layout) return DDERR_INVALIDPIXELFORMAT;
        if (!(caps & DDSCAPS_OVERLAY)) {
            *made = AsFirstVersion(new Surface(Surface::Role::Offscreen, description, *layout));
            return DD_OK;
        }
        // Flip swaps exactly two buffers, so an overlay must ask for a flip chain with one back
        // buffer.
        if (!(caps & DDSCAPS_FLIP) || !(asked->dwFlags & DDSD_BACKBUFFERCOUNT) ||
            asked->dwBackBufferCount != 1)
            return DDERR_INVALIDCAPS;
        auto* const front = new Surface(Surface::Role::Overlay, description, *layout);
        DDSURFACEDESC back = description;
        back.ddsCaps.dwCaps = (caps & ~DDSCAPS_FRONTBUFFER) | DDSCAPS_BACKBUFFER;
        // The front owns the back. The caller holds only the front's reference until
        // GetAttachedSurface gives one for the back, which may then outlive the front.
        front->Attach(new Surface(Surface::Role::BackBuffer, back, *layout));
        *made = AsFirstVersion(front);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE GetCaps(LPDDCAPS driver, LPDDCAPS emulation) override {
        for (LPDDCAPS caps : {driver, emulation}) {
            if (!caps) continue;
            // The structure's size depends on the DirectDraw version that the caller was built
            // for. Only that many bytes are cleared, the size is put back afterwards, and the
            // least size accepted covers each field set below.
            const DWORD size = caps->dwSize;
            if (size < offsetof(DDCAPS, dwMaxOverlayStretch) + sizeof(DWORD)) return DDERR_INVALIDPARAMS;
            std::memset(caps, 0, size);
            caps->dwSize = size;
        }
        // The emulation's capabilities stay zero, as everything is reported as the driver's.
        if (driver) {
            driver->dwCaps = DDCAPS_BLT | DDCAPS_BLTSTRETCH | DDCAPS_BLTFOURCC | DDCAPS_OVERLAY |
                             DDCAPS_OVERLAYSTRETCH | DDCAPS_OVERLAYFOURCC;
            driver->dwFXCaps = DDFXCAPS_BLTSHRINKX | DDFXCAPS_BLTSHRINKY | DDFXCAPS_BLTSTRETCHX |
                               DDFXCAPS_BLTSTRETCHY | DDFXCAPS_BLTMIRRORUPDOWN | DDFXCAPS_OVERLAYSHRINKX |
                               DDFXCAPS_OVERLAYSHRINKY | DDFXCAPS_OVERLAYSTRETCHX | DDFXCAPS_OVERLAYSTRETCHY |
                               DDFXCAPS_OVERLAYMIRRORUPDOWN;
            driver->dwMaxVisibleOverlays = 1;
        }
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE WaitForVerticalBlank(DWORD, HANDLE) override {
        constexpr DWORD kBlankMs = 1000 / kRefreshHz;
        // Waits for the next multiple of 16 ms in the tick count, which stands for the blank: at
        // tick 1000 the remainder is 8, so it sleeps 8 ms. On a multiple it sleeps the full 16, so
        // the wait is never zero.
        Sleep(kBlankMs - GetTickCount() % kBlankMs);
        return DD_OK;
    }

    HRESULT STDMETHODCALLTYPE Compact() override { return DD_OK; }
    HRESULT STDMETHODCALLTYPE CreatePalette(DWORD, LPPALETTEENTRY, LPDIRECTDRAWPALETTE*, IUnknown*) override {
        return DDERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DuplicateSurface(LPDIRECTDRAWSURFACE, LPDIRECTDRAWSURFACE*) override {
        return DDERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE EnumDisplayModes(DWORD, LPDDSURFACEDESC, LPVOID,
                                               LPDDENUMMODESCALLBACK) override {
        return DDERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE EnumSurfaces(DWORD, LPDDSURFACEDESC, LPVOID,
                                           LPDDENUMSURFACESCALLBACK) override {
        return DDERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE FlipToGDISurface() override { return DD_OK; }
    HRESULT STDMETHODCALLTYPE GetDisplayMode(LPDDSURFACEDESC) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE GetFourCCCodes(LPDWORD count, LPDWORD) override {
        *count = 0;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE GetGDISurface(LPDIRECTDRAWSURFACE*) override { return DDERR_NOTFOUND; }
    HRESULT STDMETHODCALLTYPE GetMonitorFrequency(LPDWORD hz) override {
        *hz = kRefreshHz;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE GetScanLine(LPDWORD) override { return DDERR_UNSUPPORTED; }
    HRESULT STDMETHODCALLTYPE GetVerticalBlankStatus(WINBOOL* inBlank) override {
        *inBlank = FALSE;
        return DD_OK;
    }
    HRESULT STDMETHODCALLTYPE Initialize(GUID*) override { return DDERR_ALREADYINITIALIZED; }
    HRESULT STDMETHODCALLTYPE RestoreDisplayMode() override { return DD_OK; }
    HRESULT STDMETHODCALLTYPE SetDisplayMode(DWORD, DWORD, DWORD, DWORD, DWORD) override {
        return DDERR_UNSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE GetAvailableVidMem(LPDDSCAPS, LPDWORD total, LPDWORD free) override {
        // A fixed 256 MB, which creating surfaces does not lower.
        constexpr DWORD kVideoMemory = 256 << 20;
        if (total) *total = kVideoMemory;
        if (free) *free = kVideoMemory;
        return DD_OK;
    }
};

}  // namespace

// The new object's first reference passes to the caller. The GUID is ignored, so each one gets the
// same kind of object.
extern "C" __declspec(dllexport) HRESULT WINAPI DirectDrawCreate(GUID*, LPDIRECTDRAW* made, IUnknown*) {
    if (!made) return DDERR_INVALIDPARAMS;
    *made = reinterpret_cast<LPDIRECTDRAW>(static_cast<IDirectDraw2*>(new DirectDraw));
    return DD_OK;
}

// The one display has no GUID of its own.
extern "C" __declspec(dllexport) HRESULT WINAPI
    DirectDrawEnumerateExA(LPDDENUMCALLBACKEXA note, LPVOID context, DWORD) {
    // Writable arrays, because the callback takes plain char pointers. They last only for this
    // call, so a caller must copy what it keeps.
    char description[] = "Primary Display", name[] = "display";
    note(nullptr, description, name, context, nullptr);
    return DD_OK;
}
