/*
 * Keeps the table of open monitors and brings new frames to them. A lookup holds tableLock just
 * long enough to copy a shared pointer, so a record that is removed meanwhile stays valid for
 * whoever still uses it. A new frame is built first, then swapped in through the record's Update,
 * and only after that are the window's thread and the repaint worker told. The slots are a
 * separate store without a lock, which carries a monitor's settings from one opening to the next.
 */
#include "editor/bins/monitors/monitor.h"

#include <algorithm>
#include <vector>

#include "editor/bins/monitors/monitor_record.h"
#include "editor/ui/placement.h"
#include "libs/win/window.h"

namespace corvel {

std::array<MonitorSlot, kMaxMonitors> MonitorSlots;

namespace {

win::Lock tableLock;
std::vector<std::shared_ptr<MonitorRecord>> openMonitors;

// Call with tableLock held. The fill comes first so that entries beyond the new count are null
// after a monitor has closed.
void PublishWindows() {
    std::ranges::fill(MonitorWindows, nullptr);
    MonitorCount = 0;
    for (const auto& record : openMonitors) MonitorWindows[MonitorCount++] = record->window;
}

// The pointer is copied while the guard is still held; returning a reference or iterator would let
// a removal on another thread invalidate it.
template <typename Predicate>
std::shared_ptr<MonitorRecord> FindRecord(Predicate matches) {
    const win::Guard guard(tableLock);
    const auto found = std::ranges::find_if(openMonitors, matches);
    return found == openMonitors.end() ? nullptr : *found;
}

}  // namespace

// Fitting stretches the picture over the whole client area, whatever its proportions; otherwise
// zoom and pan decide through the view.
RECT MonitorState::PictureRect() const {
    using enum PictureView::Direction;
    if (fitToWindow) return {0, 0, view.axes[kHorizontal].client, view.axes[kVertical].client};
    return win::MakeRect(view.Edge(kHorizontal), view.Edge(kVertical), view.Length(kHorizontal),
                         view.Length(kVertical));
}

// The bitmap must be made from the window's context, as one made from a fresh memory context would
// be monochrome.
ToolBuffer::ToolBuffer(HDC window, Extent clientSize)
    : size(clientSize), bitmap(CreateCompatibleBitmap(window, size.width, size.height)), dc(bitmap.Get()) {}

void AddMonitorRecord(std::shared_ptr<MonitorRecord> record) {
    const win::Guard guard(tableLock);
    openMonitors.push_back(std::move(record));
    PublishWindows();
}

void RemoveMonitorRecord(HWND window) {
    const win::Guard guard(tableLock);
    std::erase_if(openMonitors, [&](const auto& record) { return record->window == window; });
    PublishWindows();
}

// Any shared bit is a match, and the monitor opened first wins: kMonitorSources (12) finds either
// source monitor.
std::shared_ptr<MonitorRecord> MonitorRecordOfKind(unsigned kinds) {
    return FindRecord([&](const auto& record) { return (record->State().kind & kinds) != 0; });
}

std::shared_ptr<MonitorRecord> MonitorRecordOfWindow(HWND window) {
    return FindRecord([&](const auto& record) { return record->window == window; });
}

HWND FindMonitorByKind(unsigned kinds) {
    const auto record = MonitorRecordOfKind(kinds);
    return record ? record->window : nullptr;
}

HWND PlaybackMonitor() {
    return FindMonitorByKind(kMonitorPlayback);
}

bool IsMonitorWindow(HWND window) {
    return MonitorRecordOfWindow(window) != nullptr;
}

// With slot kinds 1, 0, 4, 0, asking for 4 gives slot 2, and asking for 2 finds no match and gives
// slot 3, the last free one. When all are taken by other kinds the result is 0, and storing there
// overwrites that slot.
int FindMonitorSlot(unsigned kinds) {
    int lastFree = 0;
    for (int slot = 0; slot < kMaxMonitors; ++slot) {
        if (MonitorSlots[slot].kind & kinds) return slot;
        if (MonitorSlots[slot].kind == 0) lastFree = slot;
    }
    return lastFree;
}

void StoreMonitorInSlot(const MonitorRecord& record) {
    const MonitorState state = record.State();
    const int slot = FindMonitorSlot(state.kind);
    MonitorSlots[slot] = {.kind = state.kind,
                          .verticalPan = state.view.axes[PictureView::kVertical].pan,
                          .horizontalPan = state.view.axes[PictureView::kHorizontal].pan,
                          .zoom = state.view.zoom,
                          .fitToWindow = state.fitToWindow,
                          .optimizeToolDrawing = state.optimizeToolDrawing};
    MonitorRects[slot] = win::WindowRect(record.window);
}

void StoreOpenMonitorsInSlots() {
    for (const auto& record : openMonitors) StoreMonitorInSlot(*record);
}

namespace {

// `frame` may be null, for none.
void ReplaceFrame(MonitorRecord& record, std::shared_ptr<const MonitorFrame> frame, std::string_view title) {
    bool resized = false;
    const unsigned kind = record.Update([&](MonitorState& state) {
        // Must come before the swap, after which `frame` holds the old picture.
        resized =
            state.view.SetFrameSize(frame ? Extent{frame->format.Width, frame->format.Height} : Extent{});
        // The old frame leaves in the parameter, so this reference to it is dropped when the
        // function returns and not inside Update.
        state.frame.swap(frame);
        // Otherwise the next paint would have the device draw its own last picture in place of
        // this one.
        state.devicePictureIsNewer = false;
        if (!title.empty()) state.pendingTitle = title;
        return state.kind;
    });
    // Caption and scroll bars are left to the window's thread, which may be waiting for this one.
    if (resized || !title.empty()) win::PostCommand(record.window, kMonitorFrameNews);
    RequestMonitorRepaint(kind);
}

}  // namespace

bool StoreFrameInMonitors(HWND monitor, const ImageFormatStruct& format, const void* pixels,
                          std::string_view title) {
    const auto record = MonitorRecordOfWindow(monitor);
    if (!record) return false;
    // An unusable frame still counts as success, because the monitor is open; its last picture
    // stays.
    if (!pixels || !IsMonitorFormat(format)) return true;
    auto frame = MakeMonitorFrame(format, pixels);
    if (!frame) return false;
    ReplaceFrame(*record, std::move(frame), title);
    return true;
}

bool StoreNoFrameInMonitor(HWND monitor, std::string_view title) {
    const auto record = MonitorRecordOfWindow(monitor);
    if (!record) return false;
    ReplaceFrame(*record, nullptr, title);
    return true;
}

// Asks for no repaint, unlike StoreNoFrameInMonitor, so the window keeps its pixels until
// something else paints it.
void ResetMonitorBuffer(HWND monitor) {
    const auto record = MonitorRecordOfWindow(monitor);
    if (!record) return;
    record->Update([](MonitorState& state) {
        state.frame.reset();
        state.view.SetFrameSize({});
    });
}

void NoteDevicePicture() {
    const auto record = MonitorRecordOfKind(kMonitorPlayback);
    if (record) record->Update([](MonitorState& state) { state.devicePictureIsNewer = true; });
}

}  // namespace corvel
