// The handles that an effect draws on the monitors while its page is open, and the dragging of them.
// Everything here runs on the user-interface thread.
#pragma once

#include <optional>

#include "plugins/effects/common/parameter.h"
#include "plugins/effects/common/preview_geometry.h"

namespace plugin {

// One notification from a monitor. Picture coordinates run right and down from the picture's top left.
class PreviewMonitor {
public:
    PreviewMonitor(const PreviewToolsNotifyStruct& notification, int parameterCount)
        : notification_(notification), parameterCount_(parameterCount) {}

    const PreviewToolsNotifyStruct& Notification() const { return notification_; }
    double Width() const { return notification_.PictureWidth; }
    double Height() const { return notification_.PictureHeight; }
    bool ShowsResult() const { return notification_.MonitorFlags & MonitorFlag::kResult; }
    // Values are stored when a drag ends, not while it goes on.
    bool Deferred() const { return notification_.MonitorFlags & MonitorFlag::kOptimizeDrawing; }

    // In picture coordinates.
    POINT Mouse() const {
        return {notification_.Mouse.x - notification_.PictureLeft,
                notification_.Mouse.y - notification_.PictureTop};
    }
    bool Shift() const { return notification_.KeyState & MK_SHIFT; }
    bool Ctrl() const { return notification_.KeyState & MK_CONTROL; }

    // The page's values at the frame that is shown.
    std::optional<ParameterValues> ReadValues() const;
    void WriteValues(const ParameterValues& values) const;

    // Painting is: the frame into the off-screen context, the handles over it, all of that into the window.
    void DrawFrame() const;
    HDC Dc() const { return notification_.MemoryDc; }
    void Present() const;

private:
    const PreviewToolsNotifyStruct& notification_;
    int parameterCount_;
};

class PreviewTools {
public:
    virtual ~PreviewTools() = default;

    // Paints, and turns a left-button drag into parameter changes, through the four steps below. 1 when it
    // handled the message, 0 when it at most set the cursor.
    virtual int Notify(const PreviewMonitor& monitor);
    // Drops a drag without storing it.
    void EndDrag();

    // `dc` takes picture coordinates and starts with the black pen and the white brush; its state is
    // restored.
    virtual void Draw(HDC dc, const PreviewMonitor& monitor, const ParameterValues& values) = 0;
    // The mouse moved without a drag: the place to set the cursor.
    virtual void Hover(const PreviewMonitor&, const ParameterValues&) {}
    // The left button went down; true starts a drag.
    virtual bool BeginDrag(const PreviewMonitor&, const ParameterValues&) { return false; }
    // The mouse moved by `step`. `values` are as the previous step left them, neither rounded nor limited.
    virtual void Drag(const PreviewMonitor&, POINT /*step*/, ParameterValues& /*values*/) {}

protected:
    bool DraggingIn(const PreviewMonitor& monitor) const {
        return dragWindow_ && dragWindow_ == monitor.Notification().Window;
    }
    void Paint(const PreviewMonitor& monitor, const std::optional<ParameterValues>& values);

private:
    void StartDrag(const PreviewMonitor& monitor);
    void FollowMouse(const PreviewMonitor& monitor);

    HWND dragWindow_ = nullptr;
    POINT lastMouse_ = {};
    ParameterValues dragValues_;
};

// One of Windows' IDC_ cursors.
void ShowSystemCursor(const char* name);

}  // namespace plugin
