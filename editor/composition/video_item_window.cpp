// The window of a clip, effect or transition on a video row.
#include <algorithm>
#include <optional>

#include "editor/composition/bitmap_button.h"
#include "editor/composition/feedback.h"
#include "editor/composition/item_window.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/rows.h"
#include "editor/composition/status_help.h"
#include "editor/composition/time_view.h"
#include "editor/composition/window_classes.h"
#include "editor/engine/picture_strip.h"
#include "editor/model/edit_state.h"
#include "editor/resources/commands.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/drawing.h"
#include "editor/ui/skin.h"

namespace corvel {
namespace {

// A button row for three ids is two pitches plus one button wide, 2 * 22 + 16 = 60 pixels, with 6
// pixels between neighbours.
constexpr SIZE kButtonSize = {16, 14};
constexpr int kButtonPitch = 22;
constexpr SIZE kInputLabelSize = {40, 20};
constexpr int kInputLabelMargin = 4;
constexpr int kSmallestGlyph = 6;

// The outline is the face colour blended with black, so a glyph's edge follows the background that
// it stands on.
void FillGlyph(HDC dc, std::span<const POINT> corners, COLORREF color, COLORREF face) {
    const win::Selection brush(dc, InterfaceBrush(color));
    const win::Selection pen(dc, InterfacePen(BlendColor(face, RGB(0, 0, 0), 128)));
    Polygon(dc, corners.data(), static_cast<int>(corners.size()));
}

// Draws a T centred on x. All parts scale from size in whole numbers: size 100 gives w = 63, a bar
// 39 high and a stem reaching 39 / 2 = 19 to either side of x.
void DrawTransitionGlyph(HDC dc, int x, int top, int size) {
    const int w = size * 126 / 100 / 2;
    const int bar = top + size * 391 / 1000;
    const int stem = size * 391 / 1000 / 2;
    const POINT corners[] = {{x - w, top},           {x + w, top},           {x + w, bar},    {x + stem, bar},
                             {x + stem, top + size}, {x - stem, top + size}, {x - stem, bar}, {x - w, bar}};
    FillGlyph(dc, corners, BigTOnTransRGB, TransitionBackRGB);
}

// Draws an E in the same box as the T. Size 100 gives w = 63, arms 27 high and a spine 40 wide;
// the middle arm ends at x + 27, short of the outer two at x + 63, and is 26 high because it is
// built from two halves of 13.
void DrawEffectGlyph(HDC dc, int x, int top, int size) {
    const int w = size * 126 / 100 / 2;
    const int bar = size * 2727 / 10000;
    const int spine = x - w + size * 409 / 1000;
    const int above = top + size / 2 - bar / 2;
    const int below = top + size / 2 + bar / 2;
    const int bottom = top + size;
    const POINT corners[] = {{x - w, top},          {x + w, top},    {x + w, top + bar},
                             {spine, top + bar},    {spine, above},  {x + bar, above},
                             {x + bar, below},      {spine, below},  {spine, bottom - bar},
                             {x + w, bottom - bar}, {x + w, bottom}, {x - w, bottom}};
    FillGlyph(dc, corners, BigEOnEffectRGB, EffectsBackRGB);
}

// The order of the ids is the order from left to right in which OnSize places the buttons. An
// effect without inputs gets none, and one with more than two gets the same buttons as one with
// two.
std::vector<int> PickButtonsOf(const ItemStruct* item) {
    if (item->Source->Kind == SourceKind::Transition) return {IDM_PICK_INPUT, IDM_PICK_SWAP, IDM_PICK_OUTPUT};
    if (item->Source->Kind != SourceKind::Effect || item->InputCount < 1) return {};
    if (item->InputCount == 1) return {IDM_PICK_SOURCE};
    return {IDM_PICK_SOURCE1, IDM_PICK_SWAP, IDM_PICK_SOURCE2};
}

// What the item is to the current effect or transition; null when it is none of its inputs.
const char* InputLabelOf(const ItemStruct* item) {
    // The label depends on CurrentItem, not on the item alone, so it can change when another item
    // becomes current. An item in both input lists gets the label of InputsA, which is searched
    // first.
    if (!CurrentItem || !CurrentItem->Source->IsEffectOrTransition()) return nullptr;
    const bool transition = CurrentItem->Source->Kind == SourceKind::Transition;
    if (ItemListContains(item, CurrentItem->InputsA)) {
        return transition ? "I" : CurrentItem->InputCount == 2 ? "S 1" : "S";
    }
    if (ItemListContains(item, CurrentItem->InputsB)) return transition ? "O" : "S 2";
    return nullptr;
}

// Everything that a clip's pictures depend on, so that a mere move reads none again.
struct PictureKey {
    // Here in and out count milliseconds like offsetMs, since PaintPictures adds and subtracts
    // them together.
    int in, out, offsetMs, width, height;
    double speed, msPerPixel;
    bool endPictures;
    COLORREF face;

    // Being defaulted, the comparison takes in each field, so a field added here also makes the
    // pictures be read again when it changes.
    bool operator==(const PictureKey&) const = default;
};

class VideoItemWindow final : public ItemWindow {
public:
    using ItemWindow::ItemWindow;

    // The key has to go with the picture: if it stayed, the next paint would find an equal key,
    // read nothing and show no pictures.
    void DropPicture() override {
        picture_ = {};
        pictureKey_.reset();
    }

private:
    // Owner-drawn buttons have their parent paint them through WM_DRAWITEM; TRUE tells Windows
    // that it was handled.
    LRESULT OnMessage(const win::Message& message) override {
        if (message.id != WM_DRAWITEM) return ItemWindow::OnMessage(message);
        DrawBitmapButton(*message.Pointer<DRAWITEMSTRUCT>());
        return TRUE;
    }

    void OnCommand(const win::Command& command) override {
        // An owner-drawn button reports the second of two quick clicks as BN_DOUBLECLICKED, so
        // without that code every other fast click would be lost.
        if (command.code != BN_CLICKED && command.code != BN_DOUBLECLICKED) return;
        // A clicked button holds the keyboard focus. Passing it to the parent of the section's
        // window keeps later keys from going to the button; focus outside this window's children
        // is left alone.
        if (GetParent(GetFocus()) == Hwnd()) SetFocus(GetParent(section.window));
        RunInputCommand(item, command.id);
    }

    // The buttons exist only while they leave the edges free for trimming.
    void OnSize(int width, int height) override {
        const std::vector<int> ids = PickButtonsOf(item);
        // The cast comes before the subtraction because size() is unsigned and 0 - 1 would wrap.
        // An empty list gives -6 here, and the next line rules it out.
        const int rowWidth = (static_cast<int>(ids.size()) - 1) * kButtonPitch + kButtonSize.cx;
        // Three buttons need a width of 60 + 10 = 70 and a height of 28.
        hasButtons_ = !ids.empty() && width >= rowWidth + 10 && height >= 2 * kButtonSize.cy;
        // Normally 18 above the bottom but not higher than 20, and at the last at least 2 pixels
        // clear of the bottom. Height 50 gives 32; height 30 gives max(12, 20) = 20, cut to 30 -
        // 14 - 2 = 14.
        const int top = std::min<int>(std::max(height - 18, 20), height - kButtonSize.cy - 2);
        int x = (width - rowWidth) / 2;
        // The loop runs without room as well, because that is when it destroys the buttons left
        // from a larger size. Existing buttons are moved rather than created again.
        for (const int id : ids) {
            const RECT rect =
                win::MakeRect(std::exchange(x, x + kButtonPitch), top, kButtonSize.cx, kButtonSize.cy);
            const HWND button = GetDlgItem(Hwnd(), id);
            if (!hasButtons_) {
                if (button) DestroyWindow(button);
            } else if (button) {
                win::Place(button, rect);
            } else {
                win::CreateChild(Hwnd(), "button", id, BS_OWNERDRAW, rect, "Button");
            }
        }
    }

    COLORREF FaceColor() const override { return VideoItemFace(item); }

    // Painted from back to front: face, pictures or glyph, name, and the input label on top. The
    // name's left limit is the label's right edge, so that the two do not overlap.
    void PaintBody(HDC dc, const RECT& dirty) override {
        win::FillSolid(dc, dirty, FaceColor());
        const char* const label = InputLabelOf(item);
        const RECT labelBox = InputLabelBox();
        const int nameLeft = label ? labelBox.right : 0;
        if (!item->Source->IsMedia()) {
            PaintEffect(dc, nameLeft);
        } else if (ShowByTitle || !PaintPictures(dc)) {
            PaintName(dc, 5, false, nameLeft);
        } else if (ShowByEndPictures) {
            PaintName(dc, 2, true, nameLeft);
        }
        if (label) PaintInputLabel(dc, label, labelBox);
    }

    void PaintEffect(HDC dc, int nameLeft) const {
        const RECT client = Client();
        const int textHeight = win::TextSize(dc, "X").cy;
        // What the text and margins leave over: height 80 with text 16 high gives a glyph of 34,
        // from 8 to 42. Under kSmallestGlyph it is left out.
        if (const int size = client.bottom - textHeight - 30; size >= kSmallestGlyph) {
            const bool transition = item->Source->Kind == SourceKind::Transition;
            (transition ? DrawTransitionGlyph : DrawEffectGlyph)(dc, client.right / 2, 8, size);
        }
        // Lifts the name clear of the buttons on a low item: height 36 with text 16 high leaves 36
        // - 14 - 16 - 5 = 1, so PaintName gets 1 instead of 5.
        const int roomAboveButtons = client.bottom - kButtonSize.cy - textHeight - 5;
        PaintName(dc, hasButtons_ ? std::min(5, roomAboveButtons) : 5, false, nameLeft);
    }

    // False when there is no picture to show.
    bool PaintPictures(HDC dc) {
        const RECT client = Client();
        // For msPerPixel, 1 frame per step of 10 pixels at 25 frames per second makes 1000 / 10 /
        // 25 = 4.
        const PictureKey key{.in = item->In,
                             .out = item->Out,
                             .offsetMs = state.clippedLeft,
                             .width = client.right,
                             .height = client.bottom,
                             .speed = item->Speed,
                             .msPerPixel = 1000.0 * FramesPerStep / PixelsPerStep / ProjectFrameRate(),
                             .endPictures = ShowByEndPictures != 0,
                             .face = FaceColor()};
        // An empty pictureKey_ differs from any key, so the first paint reads the pictures. While
        // pictures are suspended or the item is lifted, the old key stays with the old picture,
        // and the code below compares the two.
        if (pictureKey_ != key && !ArePicturesSuspended() && !IsLifted(item)) {
            // Stored before the attempt, so a clip whose pictures cannot be prepared is not tried
            // again at each repaint, only once its key changes or DropPicture clears it.
            pictureKey_ = key;
            const StripView view{key.width,      key.height,      key.offsetMs,
                                 key.msPerPixel, key.endPictures, key.face};
            if (!PrepareDisplayFrame(picture_, item, view)) picture_ = {};
        }
        // The empty test must come first: there are bits only after a key has been stored, so it
        // guards the use of pictureKey_. An older picture of another scale or height would not fit
        // the timeline and is not shown.
        if (picture_.bits.empty() || pictureKey_->msPerPixel != key.msPerPixel ||
            pictureKey_->height != key.height) {
            return false;
        }
        // During a drag the picture may be an older one, which stays with the frames that it shows.
        const int lagMs = pictureKey_->in + pictureKey_->offsetMs - key.in - key.offsetMs;
        const BITMAPINFOHEADER& header = picture_.header;
        // With an unchanged key the shift is 0. If the picture was made for in = 1000 and in is
        // now 1400, at 4 ms per pixel it is drawn at -400 / 4 = -100, which puts the frame of 1400
        // at the left edge.
        SetDIBitsToDevice(dc, RoundHalfAway(lagMs / key.msPerPixel), 0, header.biWidth, header.biHeight, 0, 0,
                          0, header.biHeight, picture_.bits.data(),
                          reinterpret_cast<const BITMAPINFO*>(&header), DIB_RGB_COLORS);
        return true;
    }

    // At the left end, where it leaves the name in view; centred on an item too short for both.
    RECT InputLabelBox() const {
        const RECT client = Client();
        // An item 60 wide gets its label at (60 - 40) / 2 = 10; from 80 on it sits at the margin
        // of 4. Below 40 the result is negative and both ends are cut alike.
        const int left = client.right < 2 * kInputLabelSize.cx ? (client.right - kInputLabelSize.cx) / 2
                                                               : kInputLabelMargin;
        return win::MakeRect(left, (client.bottom - kInputLabelSize.cy) / 2, kInputLabelSize.cx,
                             kInputLabelSize.cy);
    }

    void PaintInputLabel(HDC dc, const char* label, const RECT& box) const {
        win::FillSolid(dc, box, MarkerBackRGB);
        win::DrawLabel(dc, label, box, TextColorOn(MarkerBackRGB), DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }

    void PaintGraphs(HDC dc) const override {
        if (ShowTansparencyOn) PaintGraph(dc, kOpacityGraph, 0, Client().bottom);
    }

    void ShowHoverHelp(ItemZone) const override { ShowStatusHelp(Help::PlainText, ItemTimesText(item)); }

    // The key tells what picture_ was made for, or what was last tried when picture_ is empty.
    PictureStrip picture_;
    std::optional<PictureKey> pictureKey_;
    // Set by OnSize and read by PaintEffect to keep the name off the buttons.
    bool hasButtons_ = false;
};

}  // namespace

// A clip has its full colour only while its opacity graph is on and video is on for the current
// quality; otherwise it fades towards the window's background.
COLORREF VideoItemFace(const ItemStruct* item) {
    if (item->Source->Kind == SourceKind::Transition) return TransitionBackRGB;
    if (item->Source->Kind == SourceKind::Effect) return EffectsBackRGB;
    const bool on = item->GraphOn[kOpacityGraph] && VideoOn[CurrentQuality];
    return on ? VideoBackRGB : BlendColor(VideoBackRGB, MediaWindowBackRGB, 128);
}

const WNDPROC VideoItemProc = win::Window::Procedure<VideoItemWindow>;

}  // namespace corvel
