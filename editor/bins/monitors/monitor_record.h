// What a monitor's window shares with the threads that fill and paint it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "editor/bins/monitors/monitor_frame.h"
#include "editor/bins/monitors/picture_view.h"
#include "libs/win/gdi.h"
#include "libs/win/sync.h"

namespace corvel {

// Posted to a monitor as WM_COMMAND by the thread that stored a frame with a title or of a new size.
inline constexpr int kMonitorFrameNews = 1015;

struct MonitorState {
    unsigned kind = 0;
    PictureView view;
    bool fitToWindow = true;
    bool optimizeToolDrawing = true;
    bool externalDisplay = false;  // the device shows the programme elsewhere; the window shows the logo
    bool devicePictureIsNewer = false;
    std::shared_ptr<const MonitorFrame> frame;
    std::string pendingTitle;

    // Where the frame goes, in client coordinates.
    RECT PictureRect() const;
};

// Scratch space of the client area's size, for an effect's preview tools.
struct ToolBuffer {
    ToolBuffer(HDC window, Extent clientSize);

    Extent size;
    win::Bitmap bitmap;
    win::BitmapDc dc;
};

// A worker that has found a record keeps it alive, even when the window closes meanwhile. Its lock is held
// only to copy or change the state, never while drawing, so nobody waits long for it.
class MonitorRecord : win::Pinned {
public:
    MonitorRecord(HWND monitor, MonitorState state) : window(monitor), state_(std::move(state)) {}

    MonitorState State() const {
        const win::Guard guard(lock_);
        return state_;
    }
    template <typename Change>
    auto Update(Change change) {
        const win::Guard guard(lock_);
        return change(state_);
    }

    const HWND window;
    std::optional<ToolBuffer> toolBuffer;  // guarded by EffectSetupMutex

private:
    mutable win::Lock lock_;
    MonitorState state_;
};

// Interface thread; they also keep MonitorWindows and MonitorCount.
void AddMonitorRecord(std::shared_ptr<MonitorRecord> record);
void RemoveMonitorRecord(HWND window);

// Any thread; null when no such monitor is open.
std::shared_ptr<MonitorRecord> MonitorRecordOfKind(unsigned kinds);
std::shared_ptr<MonitorRecord> MonitorRecordOfWindow(HWND window);

// Copies the monitor's state and its window's rectangle into its slot. Interface thread.
void StoreMonitorInSlot(const MonitorRecord& record);

}  // namespace corvel
