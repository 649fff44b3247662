/*
 * Decides which items of each section get a child window, and keeps those windows in place as the
 * view scrolls and zooms. UpdateSection lists the items in view, compares the narrow ones with
 * what the section painted last, destroys windows no longer wanted, places the rest and creates
 * the missing ones. A WindowMover gathers the moves and the area they touch, and finishes both in
 * its destructor. ForEachItemInView is shared by updating, painting and hit testing, so that they
 * agree on which items have no window. paintedNarrow and the state in each ItemWindow remember the
 * last result.
 */
#include "editor/composition/item_windows.h"

#include <algorithm>
#include <optional>

#include "editor/bins/bin_window.h"
#include "editor/composition/item_window.h"
#include "editor/composition/overlays.h"
#include "editor/composition/rows.h"
#include "editor/composition/time_view.h"
#include "editor/composition/window_classes.h"
#include "editor/engine/playback.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"

namespace corvel {
namespace {

// A window reaches this far past the right end of the view, so that a short scroll needs no new picture.
constexpr int kOverhang = 90;
// Beyond this many, wanted and open ones together, redraw is switched off for the whole update: 60
// open and 50 wanted are enough.
constexpr size_t kManyWindows = 100;
// An item whose window would be narrower has none: its section paints it and takes its clicks, which
// spares Windows creating, painting and destroying thousands of slivers as the view zooms out and in.
constexpr int kNarrowestWindow = 4;

bool picturesSuspended = false;

// An item that its section paints, as it was painted last. The item is a key that is never followed,
// since it may be gone by the time the list is compared.
struct NarrowItem {
    const ItemStruct* item;
    RECT rect;
    COLORREF face;
    bool selected, current;

    bool operator==(const NarrowItem& other) const {
        return item == other.item && EqualRect(&rect, &other.rect) && face == other.face &&
               selected == other.selected && current == other.current;
    }
};

// One list per section, video at 1, in order of item address. TouchNarrowChanges keeps that order,
// and NarrowRectOf searches by it.
std::vector<NarrowItem> paintedNarrow[2];

int ClampedPixel(int ms) {
    return std::clamp(TimeToPixel(ms), -kMaxPixel, kMaxPixel);
}

// Whether the covered part still fits the item and reaches as far as the view does.
bool ItemWindowIsCurrent(const ItemWindowState& state, const ItemStruct* item) {
    if (state.times != ItemTimes::Of(item) || state.framesPerStep != FramesPerStep ||
        state.pixelsPerStep != PixelsPerStep) {
        return false;
    }
    // There is a gap when a cut-off side has come into view. The overhang puts it off: a right end
    // 90 pixels past the view is still 30 past it after a scroll of 60.
    const bool gapAtLeft = state.clippedLeft > 0 && ClampedPixel(item->Start + state.clippedLeft) > 0;
    const bool gapAtRight =
        state.visibleLength < item->Length() && ClampedPixel(item->Start + state.visibleLength) < RulerWidth;
    return !gapAtLeft && !gapAtRight;
}

// For an item from 2000 to 12000 ms in a view from 5000 to 9000 ms, overhang included, clippedLeft
// is 3000 and visibleLength 7000. Both are measured from the item's start, so the covered part is
// 4000 ms long. The limits keep visibleLength between clippedLeft and the length, and a negative
// length counts as 0.
void CoverVisiblePart(ItemWindowState& state, const ItemStruct* item) {
    const int startMs = SnapToFrame(item->Start);
    const int lengthMs = std::max(item->Length(), 0);
    const int rightX = RulerWidth + kOverhang;
    state.clippedLeft = ClampedPixel(startMs) < 0 ? std::min(TickTimeAt(0) - startMs, lengthMs) : 0;
    state.visibleLength = ClampedPixel(item->End()) > rightX
                              ? std::clamp(TickTimeAt(rightX) - startMs, state.clippedLeft, lengthMs)
                              : lengthMs;
    state.times = ItemTimes::Of(item);
    state.framesPerStep = FramesPerStep;
    state.pixelsPerStep = PixelsPerStep;
}

// Only the display is shifted; item->Row stays. With pushedRow 3, row 2 stays put and row 3 shows
// as row 4, while a lifted item keeps its place.
int ShownRow(const Section& section, const ItemStruct* item) {
    const bool pushed = section.pushedRow != kNoRowPush && item->Row >= section.pushedRow && !IsLifted(item);
    return item->Row + (pushed ? 1 : 0);
}

RECT RectFor(const Section& section, const ItemStruct* item, const ItemWindowState& state) {
    const int top = std::clamp(section.RowTop(ShownRow(section, item)), -kMaxPixel, kMaxPixel);
    return {ClampedPixel(item->Start + state.clippedLeft), top,
            ClampedPixel(item->Start + state.visibleLength), top + section.rowHeight};
}

// Moves windows without letting Windows copy or erase anything, and repaints the touched area once.
class WindowMover : win::Pinned {
public:
    explicit WindowMover(const Section& section) : section_(section) {}

    ~WindowMover() {
        // The order matters: windows go to their places first, redraw comes back on next, and only
        // then is the area repainted, as a section with redraw off would drop the request.
        if (positions_) EndDeferWindowPos(positions_);
        if (frozen_) SendMessageA(section_.window, WM_SETREDRAW, TRUE, 0);
        RepaintArea(section_, touched_);
    }

    // Spares Windows working out what each of very many windows covers or bares as it comes or goes.
    void Freeze() {
        frozen_ = true;
        SendMessageA(section_.window, WM_SETREDRAW, FALSE, 0);
        // With redraw off the section loses track of what changed, so all of it counts as touched.
        Touch({0, 0, kMaxPixel, kMaxPixel});
    }

    void Touch(const RECT& rect) { UnionRect(&touched_, &touched_, &rect); }

    // `coverAfresh` works out the covered part again and repaints even when the rectangle stays
    // the same, since the contents may differ. Otherwise only a window that moves is touched.
    void Place(ItemWindow& window, bool coverAfresh) {
        ItemWindowState& state = window.state;
        if (coverAfresh) CoverVisiblePart(state, window.item);
        const RECT rect = RectFor(section_, window.item, state);
        const bool moves = !EqualRect(&rect, &state.rect);
        if (moves || coverAfresh) {
            Touch(std::exchange(state.rect, rect));
            Touch(rect);
        }
        if (moves) Move(window.Hwnd(), rect, IsLifted(window.item));
    }

private:
    void Move(HWND window, const RECT& rect, bool onTop) {
        // HWND_TOP counts only without SWP_NOZORDER, so lifted items rise above the others and the
        // rest keep their order.
        const UINT flags = SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS | SWP_NOSENDCHANGING |
                           SWP_DEFERERASE | (onTop ? 0 : SWP_NOZORDER);
        const int width = win::Width(rect);
        const int height = win::Height(rect);
        if (!positions_)
            positions_ = BeginDeferWindowPos(static_cast<int>(ItemWindow::AllIn(section_).size()));
        if (positions_)
            positions_ =
                DeferWindowPos(positions_, window, HWND_TOP, rect.left, rect.top, width, height, flags);
        if (!positions_) SetWindowPos(window, HWND_TOP, rect.left, rect.top, width, height, flags);
    }

    const Section& section_;
    HDWP positions_ = nullptr;
    RECT touched_{};
    bool frozen_ = false;
};

COLORREF FaceOf(const ItemStruct* item) {
    return item->IsVideo() ? VideoItemFace(item) : AudioItemFace(item);
}

// Calls `narrow` (item, covered part) for each item in view too narrow for a window, and `wide` (item) for
// each of the others, a dragged item among them wherever it is.
template <typename Narrow, typename Wide>
void ForEachItemInView(const Section& section, Narrow narrow, Wide wide) {
    if (!section.IsShown()) return;
    ItemList inRange;
    ItemsInRange(section.items, inRange, FramesToMs(TimeOrigin), FramesToMs(TimeOrigin + VisibleFrames));
    const int rowsEnd = section.RowsEnd();
    for (ItemStruct* item : inRange) {
        const int row = ShownRow(section, item);
        // Measured over the whole item, not the part in view: one of 300 pixels with a single
        // pixel showing still goes to `wide`.
        const int width = TimeToPixel(item->End()) - TimeToPixel(item->Start);
        // Lifted items are left to the loop at the end, or they would be reported twice.
        if (row < section.firstRow || row >= rowsEnd || width <= 0 || IsLifted(item)) continue;
        if (width >= kNarrowestWindow) {
            wide(item);
            continue;
        }
        ItemWindowState state;
        CoverVisiblePart(state, item);
        state.rect = RectFor(section, item, state);
        if (win::Width(state.rect) >= kNarrowestWindow) {
            wide(item);
        } else {
            narrow(item, state);
        }
    }
    for (ItemStruct* item : LiftedItems()) {
        // Lifted items of both sections share one list.
        if (item->IsVideo() == section.video) wide(item);
    }
}

struct ItemsInView {
    ItemList::Items windowed;  // sorted by address
    std::vector<NarrowItem> narrow;
};

ItemsInView ItemsInViewOf(const Section& section) {
    ItemsInView view;
    ForEachItemInView(
        section,
        [&](const ItemStruct* item, const ItemWindowState& state) {
            view.narrow.push_back({item, state.rect, FaceOf(item), item->Selected, item->Current});
        },
        [&](ItemStruct* item) { view.windowed.push_back(item); });
    std::sort(view.windowed.begin(), view.windowed.end());
    return view;
}

// Repaints where the section's own painting of narrow items changes.
void TouchNarrowChanges(std::vector<NarrowItem>& painted, std::vector<NarrowItem> now, WindowMover& mover) {
    // Both lists are in address order and walked side by side. With A, C painted and B, C now, A
    // is touched as gone, B as new, and C only if its look or place differs.
    std::sort(now.begin(), now.end(),
              [](const NarrowItem& a, const NarrowItem& b) { return a.item < b.item; });
    if (painted == now) return;
    auto old = painted.begin();
    for (const NarrowItem& each : now) {
        for (; old != painted.end() && old->item < each.item; ++old) mover.Touch(old->rect);
        if (old != painted.end() && old->item == each.item) {
            if (!(*old == each)) mover.Touch(old->rect), mover.Touch(each.rect);
            ++old;
        } else {
            mover.Touch(each.rect);
        }
    }
    for (; old != painted.end(); ++old) mover.Touch(old->rect);
    painted = std::move(now);
}

RECT UnionOf(const std::vector<NarrowItem>& items) {
    RECT area{};
    for (const NarrowItem& each : items) UnionRect(&area, &area, &each.rect);
    return area;
}

bool CreateItemWindow(const Section& section, ItemStruct* item, WindowMover& mover) {
    ItemWindowState state;
    CoverVisiblePart(state, item);
    state.rect = RectFor(section, item, state);
    const HWND window =
        CreateWindowExA(WS_EX_NOPARENTNOTIFY, section.video ? kVideoItemClass : kAudioItemClass, "",
                        WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, state.rect.left,
                        state.rect.top, win::Width(state.rect), win::Height(state.rect), section.window,
                        nullptr, GetModuleHandleA(nullptr), item);
    if (!window) return false;
    // ItemWindow::Of looks the window up through item->Window, so the handle has to be stored
    // first. Until the next line the window has an empty state, also for messages sent during its
    // creation.
    item->Window = window;
    ItemWindow::Of(item)->state = state;
    mover.Touch(state.rect);
    return true;
}

// Reading pictures competes with playback for the readers.
void MakeWayForPictures() {
    if (IsPlaying && !ShowByTitle) StopPlayback();
}

void UpdateSection(const Section& section) {
    if (!section.window) return;
    ItemsInView view = ItemsInViewOf(section);
    const ItemList::Items& shown = view.windowed;
    WindowMover mover(section);
    TouchNarrowChanges(paintedNarrow[section.video], std::move(view.narrow), mover);
    if (shown.size() + ItemWindow::AllIn(section).size() > kManyWindows) mover.Freeze();
    // DestroyWindow takes the window off the list through OnDestroy, so the loop runs over a copy.
    for (const ItemWindow* window : std::vector(ItemWindow::AllIn(section))) {
        if (!std::binary_search(shown.begin(), shown.end(), window->item)) DestroyWindow(window->Hwnd());
    }
    for (ItemWindow* window : ItemWindow::AllIn(section)) {
        const bool stale = !ItemWindowIsCurrent(window->state, window->item);
        if (stale) MakeWayForPictures();
        // A window that is not stale is placed too, as scrolling shifts its rectangle.
        mover.Place(*window, stale);
    }
    for (ItemStruct* item : shown) {
        if (item->Window) continue;
        MakeWayForPictures();
        // The system is out of windows; the remaining items get theirs once fewer are in view.
        if (!CreateItemWindow(section, item, mover)) break;
    }
}

void DestroySectionWindows(const Section& section) {
    while (!ItemWindow::AllIn(section).empty()) DestroyWindow(ItemWindow::AllIn(section).back()->Hwnd());
    // Emptying the list makes the next update treat each narrow item as new and paint it again.
    RepaintArea(section, UnionOf(std::exchange(paintedNarrow[section.video], {})));
}

void RepaintWindows(const Section& section, bool dropPictures) {
    for (ItemWindow* window : ItemWindow::AllIn(section)) {
        if (dropPictures) window->DropPicture();
        Invalidate(window->Hwnd());
    }
    RepaintArea(section, UnionOf(paintedNarrow[section.video]));
}

// Where the section paints the item, when it does.
std::optional<RECT> NarrowRectOf(const ItemStruct* item) {
    const std::vector<NarrowItem>& painted = paintedNarrow[item->IsVideo()];
    const auto found =
        std::lower_bound(painted.begin(), painted.end(), item,
                         [](const NarrowItem& each, const ItemStruct* key) { return each.item < key; });
    return found == painted.end() || found->item != item ? std::nullopt : std::optional(found->rect);
}

}  // namespace

void SuspendPictures(bool suspend) {
    // Repaints only when a suspension really ends, so that clips can read the pictures they went
    // without; audio windows are left alone.
    if (std::exchange(picturesSuspended, suspend) && !suspend) RepaintWindows(VideoSection(), false);
}

bool ArePicturesSuspended() {
    return picturesSuspended;
}

void UpdateItemWindows() {
    UpdateAudioItemWindows();
    UpdateVideoItemWindows();
}

void UpdateVideoItemWindows() {
    UpdateSection(VideoSection());
}

void UpdateAudioItemWindows() {
    UpdateSection(AudioSection());
}

void DestroyItemWindows() {
    DestroyAudioItemWindows();
    DestroyVideoItemWindows();
}

void DestroyVideoItemWindows() {
    DestroySectionWindows(VideoSection());
}

void DestroyAudioItemWindows() {
    DestroySectionWindows(AudioSection());
}

void DestroyItemWindow(ItemStruct* item) {
    if (const ItemWindow* window = ItemWindow::Of(item)) DestroyWindow(window->Hwnd());
}

// Works the items out afresh from the view instead of reading paintedNarrow; one that meets the
// dirty area is painted whole.
void PaintNarrowItems(HDC dc, const Section& section, const RECT& dirty) {
    ForEachItemInView(
        section,
        [&](const ItemStruct* item, const ItemWindowState& state) {
            RECT overlap;
            if (!IntersectRect(&overlap, &state.rect, &dirty)) return;
            const COLORREF face = FaceOf(item);
            win::FillSolid(dc, state.rect, face);
            PaintItemEdges(dc, item, state, face, {state.rect.left, state.rect.top});
        },
        [](ItemStruct*) {});
}

ItemStruct* NarrowItemAt(const Section& section, POINT point, RECT* rect) {
    ItemStruct* hit = nullptr;
    ForEachItemInView(
        section,
        [&](ItemStruct* item, const ItemWindowState& state) {
            if (!PtInRect(&state.rect, point)) return;
            // A later item replaces an earlier one. Painting goes in the same order, so the hit is
            // the one seen on top. rect is written only on a hit.
            hit = item;
            if (rect) *rect = state.rect;
        },
        [](ItemStruct*) {});
    return hit;
}

void PlaceItemWindow(ItemStruct* item) {
    // The mover is a temporary, so the move and the repaint are complete at the end of this
    // statement.
    if (ItemWindow* window = ItemWindow::Of(item)) WindowMover(window->section).Place(*window, true);
}

// False tells the caller that there was no window to move. The covered part is worked out again
// only if it no longer fits.
bool MoveItemWindowToRow(ItemStruct* item) {
    ItemWindow* window = ItemWindow::Of(item);
    if (window) WindowMover(window->section).Place(*window, !ItemWindowIsCurrent(window->state, item));
    return window != nullptr;
}

void RowPushPreview(Section& section, int row) {
    // ShownRow reads pushedRow, so it is set before the update; the same row again costs nothing.
    if (std::exchange(section.pushedRow, row) != row) UpdateSection(section);
}

void PreviewPushBy(const ItemStruct* item) {
    RowPushPreview(SectionOf(item), FindCollidingItem(item) ? item->Row : kNoRowPush);
}

// Null is ignored. A composition item without a window is repainted through its section, and one
// that the section has not painted is passed over.
void RepaintItem(const ItemStruct* item) {
    if (!item) return;
    if (!item->OnComposition) return RepaintBinRow(item);
    if (item->Window) return Invalidate(item->Window);
    if (const std::optional<RECT> rect = NarrowRectOf(item)) RepaintArea(SectionOf(item), *rect);
}

void RedrawItemPicture(const ItemStruct* item) {
    if (ItemWindow* window = ItemWindow::Of(item)) window->DropPicture();
    RepaintItem(item);
}

void FreeVideoItemBitmaps() {
    RepaintWindows(VideoSection(), true);
}

void FreeAudioItemBitmaps() {
    RepaintWindows(AudioSection(), true);
}

void InvalidateItemWindows(bool erase) {
    RepaintWindows(VideoSection(), false);
    for (int i = 0; i < MonitorCount; ++i) Invalidate(MonitorWindows[i], erase);
}

}  // namespace corvel
