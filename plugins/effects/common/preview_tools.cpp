#include "plugins/effects/common/preview_tools.h"

#include "callback/include/effect_parameters.h"
#include "libs/win/gdi.h"
#include "libs/win/window.h"

namespace plugin {
namespace {

constexpr COLORREF kSurround = RGB(160, 160, 164);

struct FrameInfo {
    BITMAPINFOHEADER header;
    RGBQUAD greys[256];
};

FrameInfo InfoOf(const ImageFormatStruct& format) {
    const int bits = format.Is(FormatId::kRgba)    ? 32
                     : format.Is(FormatId::kRgb16) ? 16
                     : format.Is(FormatId::kMono8) ? 8
                                                   : 24;
    FrameInfo info{win::DibInfo(format.Width, format.Height, bits).bmiHeader};
    BYTE level = 0;
    for (RGBQUAD& grey : info.greys) {
        grey = {level, level, level, 0};
        ++level;
    }
    return info;
}

// GDI reads rows that are padded to four bytes.
bool HoldsBitmap(const ImageFormatStruct& format, const BITMAPINFOHEADER& header) {
    const int64_t rowBytes = (int64_t{format.Width} * header.biBitCount + 31) / 32 * 4;
    return header.biBitCount == 32 || rowBytes * format.Height <= format.ImageSize;
}

}  // namespace

std::optional<ParameterValues> PreviewMonitor::ReadValues() const {
    ParameterValues values(parameterCount_);
    if (!AVEff_GetParamsNow(parameterCount_, notification_.Frame, notification_.FrameCount, values.data())) {
        return std::nullopt;
    }
    return values;
}

void PreviewMonitor::WriteValues(const ParameterValues& values) const {
    AVEff_SetParamsNow(static_cast<int>(values.size()), notification_.Frame, values.data());
}

void PreviewMonitor::DrawFrame() const {
    win::FillSolid(Dc(), win::ClientRect(notification_.Window), kSurround);
    const ImageFormatStruct& format = notification_.Format;
    const FrameInfo info = InfoOf(format);
    if (!notification_.Pixels || !HoldsBitmap(format, info.header)) return;

    const win::SavedDc saved(Dc());
    SetStretchBltMode(Dc(), COLORONCOLOR);
    StretchDIBits(Dc(), notification_.PictureLeft, notification_.PictureTop, notification_.PictureWidth,
                  notification_.PictureHeight, 0, 0, format.Width, format.Height, notification_.Pixels,
                  reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
}

void PreviewMonitor::Present() const {
    const RECT client = win::ClientRect(notification_.Window);
    BitBlt(notification_.WindowDc, 0, 0, client.right, client.bottom, Dc(), 0, 0, SRCCOPY);
}

int PreviewTools::Notify(const PreviewMonitor& monitor) {
    if (monitor.Width() < 1 || monitor.Height() < 1) return 0;
    const bool dragging = DraggingIn(monitor);
    switch (monitor.Notification().Message) {
        case kPreviewToolsPaint:
            Paint(monitor, dragging && monitor.Deferred() ? dragValues_ : monitor.ReadValues());
            return 1;
        case WM_LBUTTONDOWN: StartDrag(monitor); return 1;
        case WM_MOUSEMOVE:
            if (dragging) {
                FollowMouse(monitor);
                monitor.Deferred() ? Paint(monitor, dragValues_) : monitor.WriteValues(dragValues_);
            } else if (const auto values = monitor.ReadValues(); values && !dragWindow_) {
                Hover(monitor, *values);
            }
            return dragging;
        case WM_LBUTTONUP:
            if (!dragging) return 0;
            EndDrag();
            if (monitor.Deferred()) {
                FollowMouse(monitor);
                monitor.WriteValues(dragValues_);
            }
            return 1;
        default: return dragging;
    }
}

void PreviewTools::EndDrag() {
    if (const HWND window = std::exchange(dragWindow_, nullptr); window && GetCapture() == window)
        ReleaseCapture();
}

void PreviewTools::Paint(const PreviewMonitor& monitor, const std::optional<ParameterValues>& values) {
    monitor.DrawFrame();
    if (values) {
        const HDC dc = monitor.Dc();
        const win::SavedDc saved(dc);
        OffsetViewportOrgEx(dc, monitor.Notification().PictureLeft, monitor.Notification().PictureTop,
                            nullptr);
        SelectObject(dc, GetStockObject(BLACK_PEN));
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Draw(dc, monitor, *values);
    }
    monitor.Present();
}

void PreviewTools::StartDrag(const PreviewMonitor& monitor) {
    EndDrag();
    const auto values = monitor.ReadValues();
    if (values && BeginDrag(monitor, *values)) {
        dragWindow_ = monitor.Notification().Window;
        lastMouse_ = monitor.Mouse();
        dragValues_ = *values;
        SetCapture(dragWindow_);
    }
    Paint(monitor, values);
}

void PreviewTools::FollowMouse(const PreviewMonitor& monitor) {
    const POINT mouse = monitor.Mouse();
    const POINT last = std::exchange(lastMouse_, mouse);
    if (mouse.x != last.x || mouse.y != last.y)
        Drag(monitor, {mouse.x - last.x, mouse.y - last.y}, dragValues_);
}

void ShowSystemCursor(const char* name) {
    SetCursor(LoadCursorA(nullptr, name));
}

}  // namespace plugin
