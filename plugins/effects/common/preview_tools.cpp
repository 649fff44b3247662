#include "plugins/effects/common/preview_tools.h"

#include "callback/include/effect_parameters.h"
#include "libs/media/bytes.h"
#include "libs/media/picture.h"
#include "libs/win/gdi.h"
#include "libs/win/window.h"

namespace plugin {
namespace {

constexpr COLORREF kSurround = RGB(160, 160, 164);

media::PixelLayout LayoutOf(const ImageFormatStruct& format) {
    if (format.Is(FormatId::kRgb16)) return media::PixelLayout::Rgb555;
    return format.Is(FormatId::kMono8) ? media::PixelLayout::Grey : media::PixelLayout::Bgr24;
}

media::Bytes ConvertedToRgba(const ImageFormatStruct& format, const void* pixels) {
    const media::PictureShape from{LayoutOf(format), format.Width, format.Height};
    const media::PictureShape to{media::PixelLayout::Bgra32, format.Width, format.Height};
    media::Bytes converted(to.Bytes());
    const size_t available = std::min(from.Bytes(), static_cast<size_t>(format.ImageSize));
    media::ConvertPicture(from, media::AsBytes(pixels, available), to, converted);
    return converted;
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
    if (!notification_.Pixels || !media::IsSanePictureSize(format.Width, format.Height)) return;

    media::Bytes converted;
    if (!format.Is(FormatId::kRgba)) converted = ConvertedToRgba(format, notification_.Pixels);
    const BITMAPINFO info = win::DibInfo(format.Width, format.Height, 32);
    const win::SavedDc saved(Dc());
    SetStretchBltMode(Dc(), COLORONCOLOR);
    StretchDIBits(Dc(), notification_.PictureLeft, notification_.PictureTop, notification_.PictureWidth,
                  notification_.PictureHeight, 0, 0, format.Width, format.Height,
                  converted.empty() ? notification_.Pixels : converted.data(), &info, DIB_RGB_COLORS, SRCCOPY);
}

void PreviewMonitor::Present() const {
    const RECT client = win::ClientRect(notification_.Window);
    BitBlt(notification_.WindowDc, 0, 0, client.right, client.bottom, Dc(), 0, 0, SRCCOPY);
}

int PreviewTools::Notify(const PreviewMonitor& monitor) {
    if (monitor.Width() < 1 || monitor.Height() < 1) return 0;
    const bool dragging = dragWindow_ && dragWindow_ == monitor.Notification().Window;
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
    if (const HWND window = std::exchange(dragWindow_, nullptr); window && GetCapture() == window) ReleaseCapture();
}

void PreviewTools::Paint(const PreviewMonitor& monitor, const std::optional<ParameterValues>& values) {
    monitor.DrawFrame();
    if (values) {
        const HDC dc = monitor.Dc();
        const win::SavedDc saved(dc);
        OffsetViewportOrgEx(dc, monitor.Notification().PictureLeft, monitor.Notification().PictureTop, nullptr);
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
    if (mouse.x != last.x || mouse.y != last.y) Drag(monitor, {mouse.x - last.x, mouse.y - last.y}, dragValues_);
}

void ShowSystemCursor(const char* name) {
    SetCursor(LoadCursorA(nullptr, name));
}

}  // namespace plugin
