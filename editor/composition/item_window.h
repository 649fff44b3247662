// What the windows of video and of audio items share. item_windows.h is the view from outside.
#pragma once

#include <string_view>

#include "editor/composition/item_times.h"
#include "editor/composition/sections.h"
#include "libs/win/window.h"

namespace corvel {

// Where an item's window lies and which part of the item it shows. A long item is cut off at the view.
struct ItemWindowState {
    int clippedLeft = 0;    // ms of the item left of the window
    int visibleLength = 0;  // ms from the item's start to the window's right edge
    RECT rect{};            // in the section

    // The covered part was worked out for these.
    ItemTimes times;
    int framesPerStep = 0;
    int pixelsPerStep = 0;
};

enum class ItemZone { InEdge, OutEdge, LeftHalf, RightHalf };

// The zone at x of a window. An edge that is out of view has none, and neither has any with `edgesOff`.
ItemZone ZoneAt(const ItemWindowState& state, int x, bool edgesOff);

// While the view is dragged about, clips show the pictures they have and read no new ones.
void SuspendPictures(bool suspend);
bool ArePicturesSuspended();

class ItemWindow : public win::Window {
public:
    explicit ItemWindow(const CREATESTRUCTA& create);

    // Null for an item without a window on the timeline.
    static ItemWindow* Of(const ItemStruct* item);
    static const std::vector<ItemWindow*>& AllIn(const Section& section);

    virtual void DropPicture() {}

    ItemStruct* const item;
    Section& section;
    ItemWindowState state;

protected:
    LRESULT OnMessage(const win::Message& message) override;

    virtual void PaintBody(HDC dc, const RECT& dirty) = 0;
    virtual void PaintGraphs(HDC dc) const = 0;
    virtual COLORREF FaceColor() const = 0;
    virtual void ShowHoverHelp(ItemZone zone) const = 0;

    RECT Client() const { return {0, 0, win::Width(state.rect), win::Height(state.rect)}; }
    // The item's name, centred on the part of the window that is in view right of `left`; `boxed` puts the
    // face behind it.
    void PaintName(HDC dc, int top, bool boxed, int left = 0) const;
    void PaintGraph(HDC dc, int slot, int top, int height) const;

private:
    void OnDestroy() override;
    void OnPaint(HDC target, const RECT& dirty) override;
    void OnMouseMove(POINT point, UINT keys) override;
    void OnLeftButtonDown(POINT point, UINT keys) override;
    void OnDoubleClick(POINT point, UINT keys) override;
    void OnRightButtonDown(POINT point, UINT keys) override;

    void PaintEdges(HDC dc) const;
    ItemZone ZoneUnder(POINT point, UINT keys) const;
    POINT InSection(POINT point) const { return {point.x + state.rect.left, point.y + state.rect.top}; }
};

// Black or white, whichever reads better on the colour.
COLORREF TextColorOn(COLORREF face);

// The colour an item's body is painted in, with or without a window.
COLORREF VideoItemFace(const ItemStruct* item);
COLORREF AudioItemFace(const ItemStruct* item);

// The bevel and the selection frame of an item whose covered part is `state`, its top left at `origin`.
void PaintItemEdges(HDC dc, const ItemStruct* item, const ItemWindowState& state, COLORREF face,
                    POINT origin);

// What a left press at a point of the item's section does, `zone` being the part of the item pressed.
void PressItem(ItemStruct* item, POINT inSection, UINT keys, ItemZone zone);

}  // namespace corvel
