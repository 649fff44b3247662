/*
 * Shows colours in owner-drawn swatches and a self-painted preview, and turns clicks on them into
 * calls to the listener. A click arrives in OnCommandCode, which runs the onClick that the group's
 * Setup installed; that hands over the swatch's holder, with the group as sender. The saved group
 * also keeps one selection, which decides where Store puts a colour, and Gather copies its colours
 * and selection back into the state.
 */
#include "huepick/swatches.h"

#include "huepick/huepick_ids.h"
#include "libs/win/gdi.h"

namespace huepick {
namespace {

void FillInside(HDC dc, RECT rect, uint32_t color) {
    const win::Region region(CreateRectRgnIndirect(&rect));
    const win::Brush brush(CreateSolidBrush(color));
    FillRgn(dc, region.Get(), brush.Get());
}

}  // namespace

// These are COLORREF values with red in the lowest byte: 0x0011DD is red 0xDD, green 0x11, blue 0.
const std::array<uint32_t, BasicColorGroup::kCount> BasicColorGroup::kColors = {
    0xFFFFFF, 0x000000, 0x0011DD, 0x00FD04, 0xFE0000, 0x01FFFF, 0xFFEE21, 0xFF02FA,
    0x00007F, 0x008000, 0x7E0000, 0x007FFF, 0x800AEC, 0xFF007F, 0xFF7F00, 0x7FF512,
    0x00FF80, 0x008080, 0x807F00, 0x800080, 0x7F80FF, 0x7FFF7F, 0xFF7F7F, 0xFFFF7F,
    0xFF7FFF, 0x7EFFFF, 0x80003F, 0x01803F, 0x407F00, 0x3F007F, 0x003F7F, 0x7E3F00,
};

LRESULT ColorSwatch::OnMessage(const win::Message& message) {
    // A new press cancels a skip that no draw has used up.
    if (message.id == WM_LBUTTONDOWN || message.id == WM_LBUTTONDBLCLK) skipNextDraw_ = false;
    // The selection repaints a clicked saved swatch pressed; drawing it raised first would flicker.
    if (message.id == WM_LBUTTONUP && sticky) skipNextDraw_ = true;
    return Default(message);
}

bool ColorSwatch::OnDrawItem(const DRAWITEMSTRUCT& item) {
    if (item.itemAction == ODA_FOCUS) return true;
    const bool pressed = item.itemState & ODS_SELECTED;
    // Drops one raised draw only. A pressed draw goes through and leaves the flag set.
    if (skipNextDraw_ && !pressed) {
        skipNextDraw_ = false;
        return true;
    }
    RECT rect = item.rcItem;
    // A pressed 20 by 20 item is filled 16 by 16, so its sunken edge stays visible.
    if (pressed || selected) {
        DrawFrameControl(item.hDC, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
        InflateRect(&rect, -2, -2);
    }
    FillInside(item.hDC, rect, Color());
    return true;
}

bool ColorSwatch::OnCommandCode(int code) {
    if (code == BN_CLICKED && onClick) onClick();
    return true;
}

void BasicColorGroup::Setup(HWND dialog, IPickerListener& listener) {
    for (int i = 0; i < kCount; ++i) {
        ColorSwatch& swatch = swatches_[i];
        swatch.Attach(dialog, IDC_FIRST_BASIC + i);
        swatch.SetColor(kColors[i]);
        // The handler keeps references to the swatch and the listener, so the group must stay
        // where it is and the listener must outlive it.
        swatch.onClick = [this, &swatch, &listener] { listener.ColorChangedBy(swatch.holder, this); };
    }
}

void SavedColorGroup::Setup(HWND dialog, IPickerListener& listener, const HuepickState& state) {
    for (int i = 0; i < kSavedColorCount; ++i) {
        ColorSwatch& swatch = swatches_[i];
        swatch.Attach(dialog, IDC_FIRST_SAVED + i);
        swatch.SetColor(state.savedColors[i]);
        swatch.sticky = true;
        swatch.selected = false;
        swatch.onClick = [this, i, &swatch, &listener] {
            Select(i);
            // Clicking an empty swatch only selects it, as the target for the next Store.
            if (swatch.Color() != kEmptySwatch) listener.ColorChangedBy(swatch.holder, this);
        };
    }
    // Set directly, because Select returns early when the index equals selection_ and would then
    // mark nothing. The index must be a valid one.
    selection_ = state.savedSelection;
    swatches_[selection_].selected = true;
    swatches_[selection_].Invalidate();
}

void SavedColorGroup::Gather(HuepickState& state) const {
    state.savedSelection = selection_;
    for (int i = 0; i < kSavedColorCount; ++i) state.savedColors[i] = swatches_[i].Color();
}

void SavedColorGroup::Select(int index) {
    if (index == selection_) return;
    swatches_[selection_].selected = false;
    swatches_[selection_].Invalidate();
    selection_ = index;
    swatches_[selection_].selected = true;
    swatches_[selection_].Invalidate();
}

bool SavedColorGroup::SelectEqual(uint32_t color) {
    for (int i = 0; i < kSavedColorCount; ++i) {
        if (swatches_[i].Color() != color) continue;
        Select(i);
        return true;
    }
    return false;
}

// SelectEqual moves the selection if the colour is found, so the write below changes nothing. With
// swatch 5 selected and the colour in swatch 2, swatch 2 becomes selected and 5 keeps its colour.
void SavedColorGroup::Store(uint32_t color) {
    SelectEqual(color);
    swatches_[selection_].SetColor(color);
    swatches_[selection_].Invalidate();
}

void ColorPreview::Setup(HWND dialog, IPickerListener& listener) {
    listener_ = &listener;
    Attach(dialog, IDC_PREVIEW);
}

void ColorPreview::Adopt(const ColorHolder& other) {
    holder.AdoptFrom(other);
    // Only the colour has changed, so the next paint leaves the frame alone; WM_PAINT then turns
    // it on again for later paints.
    framed_ = false;
    Repaint();
}

LRESULT ColorPreview::OnMessage(const win::Message& message) {
    switch (message.id) {
        case WM_PAINT: {
            const win::PaintDc dc(Hwnd());
            RECT rect = win::ClientRect(Hwnd());
            if (framed_) DrawFrameControl(dc, &rect, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED);
            framed_ = true;
            InflateRect(&rect, -2, -2);
            FillInside(dc, rect, holder.GetColorRef());
            return 0;
        }
        // Claims the background is erased, which avoids a flash before the fill.
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDBLCLK: listener_->StoreInSaved(holder); return 0;
        default: return Default(message);
    }
}

}  // namespace huepick
