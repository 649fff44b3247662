#include "editor/bins/monitors/monitor_painting.h"

#include <algorithm>

#include "callback/include/effect_parameters.h"
#include "editor/base/locks.h"
#include "editor/base/program.h"
#include "editor/bins/monitors/monitor.h"
#include "editor/engine/effect_host.h"
#include "editor/engine/playback.h"
#include "editor/engine/playlists.h"
#include "editor/engine/zones.h"
#include "editor/model/edit_state.h"
#include "editor/model/time_base.h"
#include "editor/settings/scheme.h"
#include "pluginhost/include/vxfile.h"

namespace corvel {
namespace {

constexpr DWORD kDeviceWaitMs = 5000;
constexpr DWORD kToolsInputWaitMs = 5000;
// A page that is being opened holds the lock for long; the picture does not wait for its tools.
constexpr DWORD kToolsPaintWaitMs = 250;

uint32_t SideOf(const MonitorState& state) {
    return state.kind & kMonitorSources ? MonitorFlag::kSource : MonitorFlag::kResult;
}

bool ToolsWorkOn(const MonitorState& state) {
    const EffectPage& page = OpenEffectPage;
    return page.item && page.tools.Notify && (page.tools.Flags & SideOf(state)) && state.frame;
}

PreviewToolsNotifyStruct DescribeMonitor(MonitorRecord& record, const MonitorState& state, HDC dc) {
    const Extent client = state.view.ClientSize();
    if (!record.toolBuffer || record.toolBuffer->size != client) record.toolBuffer.emplace(dc, client);
    const RECT picture = state.PictureRect();
    const ItemStruct& item = *OpenEffectPage.item;

    PreviewToolsNotifyStruct notification;
    notification.Format = state.frame->format;
    notification.FrameHeight = notification.Format.Height;
    notification.FrameWidth = notification.Format.Width;
    notification.PictureHeight = win::Height(picture);
    notification.PictureWidth = win::Width(picture);
    notification.MonitorFlags =
        SideOf(state) | (state.optimizeToolDrawing ? MonitorFlag::kOptimizeDrawing : 0);
    notification.Window = record.window;
    notification.WindowDc = dc;
    notification.MemoryDc = record.toolBuffer->dc;
    notification.Pixels = state.frame->pixels.Data();
    notification.PixelsCapacity = static_cast<uint32_t>(state.frame->pixels.Size());
    notification.PictureTop = picture.top;
    notification.PictureBottom = picture.bottom;
    notification.PictureLeft = picture.left;
    notification.PictureRight = picture.right;
    notification.StartFrame = MsToFrames(item.Start);
    notification.Frame = CursorFrame - notification.StartFrame;
    notification.FrameCount = MsToFrames(item.Length());
    // The other monitors show the item alone and keep its last frame while the cursor lies beside it, so
    // their tools work at the item's nearest frame, as its page does. The playback monitor shows the item
    // only while the cursor lies within it.
    if (state.kind != kMonitorPlayback && notification.FrameCount > 0)
        notification.Frame = std::clamp(notification.Frame, 0, notification.FrameCount - 1);
    notification.CompositionLength = MsToFrames(CompositionEndMs());
    notification.RenderQuality = kPreviewQuality;
    return notification;
}

bool IsWithinItem(const PreviewToolsNotifyStruct& notification) {
    return notification.Frame >= 0 && notification.Frame < notification.FrameCount;
}

int NotifyTools(PreviewToolsNotifyStruct& notification) {
    return OpenEffectPage.tools.Notify(OpenEffectPage.instance, OpenEffectPage.effectNumber, &notification);
}

void DrawTools(PreviewToolsNotifyStruct& notification) {
    VideoEffectStruct directories;
    InitVideoEffectRecord(directories);
    notification.Message = kPreviewToolsPaint;
    notification.ProgramDirectory = directories.ProgramDirectory;
    notification.GraphicsDirectories = directories.GraphicsDirectories;
    NotifyTools(notification);
}

// While the open page waits for a colour from this monitor, the pointer is its eye-dropper.
bool PassInputToColorPick(const MonitorState& state, const win::Message& message) {
    if (!state.frame || (message.id != WM_MOUSEMOVE && message.id != WM_LBUTTONDOWN)) return false;
    const HWND page = OpenEffectPage.window;
    const RECT picture = state.PictureRect();
    const POINT point = message.Point();
    if (!page || !PtInRect(&picture, point) ||
        !(SendMessageA(page, kParameterPageGetPickSide, 0, 0) & SideOf(state)))
        return false;
    SetCursor(LoadCursorA(AppInstance, "EYE_DROPPER"));
    if (message.id == WM_LBUTTONDOWN) {
        // Drawn afresh, since the window's own pixel may lie under a tool's handle.
        const win::DibSection pixel(1, 1);
        const win::BitmapDc dc(pixel.Get());
        const ImageFormatStruct& format = state.frame->format;
        const BITMAPINFO info = win::DibInfo(format.Width, format.Height, state.frame->bitsPerPixel);
        const int x = (point.x - picture.left) * format.Width / win::Width(picture);
        const int y = (point.y - picture.top) * format.Height / win::Height(picture);
        SetDIBitsToDevice(dc, -x, -y, format.Width, format.Height, 0, 0, 0, format.Height,
                          state.frame->pixels.Data(), &info, DIB_RGB_COLORS);
        SendMessageA(page, kParameterPagePickColor, 0, GetPixel(dc, 0, 0));
    }
    return true;
}

// True when the device drew its last picture into the window again.
bool RepaintDevicePicture(HWND window, HDC dc, const MonitorState& state) {
    if (state.kind != kMonitorPlayback) return false;
    const win::ScopedLock lock(PlaylistDeviceMutex, kDeviceWaitMs);
    if (!lock || !VideoPlaylist.IsOpen() || !DeviceDrawsInWindow()) return false;
    DisplayImageStruct request;
    request.Flags = PreviewFlag::kRepaint;
    request.Target = DeviceTarget(window, dc, state.view.ClientSize());
    request.Frame = -1;
    return EXAVFILE_DisplayImageFromBuffer(VideoPlaylist.module, VideoPlaylist.handle, &request) > 0;
}

// Hands the device a picture of the editor's, which it then keeps as its last one.
void GiveDevicePicture(const MonitorFrame& frame) {
    // The device reads packed rows, which a frame has only when its rows need no padding.
    if (frame.format.Width * frame.bitsPerPixel % 32 != 0) return;
    const win::ScopedLock lock(PlaylistDeviceMutex, kDeviceWaitMs);
    if (!lock || IsPlaying || !VideoPlaylist.IsOpen()) return;
    DisplayImageStruct request;
    request.Pixels = frame.pixels.Data();
    request.Format = frame.format;
    // A monitor frame was laid over the checkerboard already.
    request.Format.Flags |= ImageFlag::kAlphaInvalid;
    request.Frame = -1;
    EXAVFILE_DisplayImageFromBuffer(VideoPlaylist.module, VideoPlaylist.handle, &request);
}

void DrawFrame(HDC dc, const RECT& picture, const MonitorFrame& frame, bool smooth) {
    const BITMAPINFO info = win::DibInfo(frame.format.Width, frame.format.Height, frame.bitsPerPixel);
    SetStretchBltMode(dc, smooth ? HALFTONE : COLORONCOLOR);
    StretchDIBits(dc, picture.left, picture.top, win::Width(picture), win::Height(picture), 0, 0,
                  frame.format.Width, frame.format.Height, frame.pixels.Data(), &info, DIB_RGB_COLORS,
                  SRCCOPY);
}

void DrawLogo(HDC dc, const RECT& client) {
    const win::Bitmap logo(LoadBitmapA(AppInstance, "ABOUT"));
    BITMAP size{};
    if (!GetObjectA(logo.Get(), sizeof size, &size)) return win::FillSolid(dc, client, MainWindowsRGB);
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, 0, 0, std::max(client.right, size.bmWidth), std::max(client.bottom, size.bmHeight),
               win::BitmapDc(logo.Get()), 0, 0, size.bmWidth, size.bmHeight, SRCCOPY);
}

void DrawPicture(HWND window, HDC dc, const MonitorState& state) {
    if (state.devicePictureIsNewer && RepaintDevicePicture(window, dc, state)) return;
    {
        const RECT client = win::ClientRect(window);
        const win::BufferedDc buffer(dc, client);
        win::FillSolid(buffer, client, MainWindowsRGB);
        if (state.frame) {
            // Zooming in is for looking at single pixels.
            const bool smooth = state.fitToWindow || state.view.zoom < state.frame->format.Width;
            DrawFrame(buffer, state.PictureRect(), *state.frame, smooth);
        }
    }
    if (!state.frame) RepaintDevicePicture(window, dc, state);
}

}  // namespace

bool DeviceDrawsInWindow() {
    return (VideoPlaylist.info.DisplayCapabilities & DisplayCapability::kDrawsInWindow) != 0;
}

DrawTarget DeviceTarget(HWND window, HDC dc, Extent size) {
    if (!window) return {};
    return {.Window = window, .Dc = dc, .Bottom = size.height, .Right = size.width};
}

// The picture is composed off-screen and reaches the window in one plain copy. For as long as a drawing call
// on a window's device context lasts, Wine holds a lock that the window's own thread needs to go on with its
// messages; a worker that stretched straight into a window that it repaints without a pause would starve
// that thread.
void PaintMonitor(MonitorRecord& record) {
    const MonitorState state = record.State();
    const win::ClientDc dc(record.window);
    if (!dc) return;
    if (state.externalDisplay && state.kind == kMonitorPlayback) {
        const RECT client = win::ClientRect(record.window);
        return DrawLogo(win::BufferedDc(dc, client), client);
    }

    win::ScopedLock lock(EffectSetupMutex, kToolsPaintWaitMs);
    if (!lock || !ToolsWorkOn(state)) {
        lock.Unlock();
        return DrawPicture(record.window, dc, state);
    }
    PreviewToolsNotifyStruct notification = DescribeMonitor(record, state, dc);
    const bool handed = IsWithinItem(notification);
    if (!handed || !(OpenEffectPage.tools.Flags & MonitorFlag::kToolDrawsFrame))
        DrawPicture(record.window, dc, state);
    if (handed) DrawTools(notification);
}

void LeavePictureWithDevice(const MonitorRecord& record) {
    const MonitorState state = record.State();
    if (state.kind == kMonitorPlayback && state.frame && !state.devicePictureIsNewer && DeviceDrawsInWindow())
        GiveDevicePicture(*state.frame);
}

bool PassInputToPreviewTools(MonitorRecord& record, const win::Message& message) {
    // Only this thread changes the page, so it can look before it locks.
    const MonitorState state = record.State();
    if (PassInputToColorPick(state, message)) return true;
    if (!ToolsWorkOn(state)) return false;
    const win::ScopedLock lock(EffectSetupMutex, kToolsInputWaitMs);
    if (!lock) return false;

    const win::ClientDc dc(record.window);
    PreviewToolsNotifyStruct notification = DescribeMonitor(record, state, dc);
    notification.Message = message.id;
    notification.KeyState = static_cast<uint32_t>(message.wParam);
    notification.Mouse = {static_cast<SHORT>(LOWORD(message.lParam)),
                          static_cast<SHORT>(HIWORD(message.lParam))};
    return IsWithinItem(notification) && NotifyTools(notification) != 0;
}

}  // namespace corvel
