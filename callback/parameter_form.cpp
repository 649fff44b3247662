/*
 * Keeps a list of effect parameters and the child controls that show them in step. A control's id
 * is a base for its kind plus the index of its row, which lets messages find their way back
 * through KindOf and RowOf. Clicks and finished typing change rows_ and then call OnEdited, where
 * a derived class decides what an edit leads to. Layout, graphs and the remaining buttons are left
 * to derived classes too.
 */
#include "callback/include/parameter_form.h"

#include <algorithm>

#include "callback/include/effect_parameters.h"
#include "libs/win/gdi.h"
#include "libs/win/plain_switch.h"

using namespace RowControl;

namespace {

constexpr UINT kTypingPauseMs = 1000;
// Bounds the buffer that ReadCustomControls allocates on the word of a control.
constexpr LRESULT kMostCustomPoints = 1 << 20;

}  // namespace

void ParameterForm::AddControl(const char* className, int id, DWORD style, const char* text) {
    const HWND control = win::CreateChild(Hwnd(), className, id, style, {}, text);
    win::SetFont(control, font_);
    // The upper bound keeps out the ids of other kinds that lie above the switches.
    if (id >= kSwitch && id < kSwitch + RowCount()) win::DrawPlainlyWhenDisabled(control);
}

void ParameterForm::PlaceControl(int id, int x, int y, int width, int height) const {
    win::Place(Items().Item(id), win::MakeRect(x, y, width, height));
}

// The order counts: ParameterPane places these from right to left, so the key button ends up at
// the right edge.
std::vector<int> ParameterForm::ButtonsOf(int index) const {
    std::vector<int> ids{kKeys + index};
    if (rows_[index].Has(ParamFlags::kColor)) ids.push_back(kColor + index);
    if (rows_[index].Has(ParamFlags::kPickable)) ids.push_back(kPick + index);
    if (rows_[index].Has(ParamFlags::kPosition)) ids.push_back(kPosition + index);
    return ids;
}

// The rows must be complete by now, since ids are built from their indexes. A custom row gets a
// control only if the host passed a function to create one.
void ParameterForm::CreateRows(HFONT font, CreateCustomControl createCustom) {
    font_ = font;
    for (int index = 0; index < RowCount(); ++index) {
        const media::ParameterRow& row = rows_[index];
        if (row.IsCustom()) {
            if (createCustom) win::SetFont(createCustom(Hwnd(), kCustom + index), font);
        } else if (row.IsSwitch()) {
            AddControl("Button", kSwitch + index,
                       row.Has(ParamFlags::kRadioItem) ? BS_RADIOBUTTON : BS_CHECKBOX, row.name.c_str());
        } else {
            AddControl("Static", kName + index, SS_CENTERIMAGE | SS_ENDELLIPSIS | SS_NOPREFIX,
                       row.name.c_str());
            // These buttons have no text; their pictures are drawn in answer to WM_DRAWITEM.
            for (const int id : ButtonsOf(index)) AddControl("Button", id, BS_OWNERDRAW);
            AddControl("Edit", kField + index, WS_BORDER | ES_AUTOHSCROLL);
            CreateGraphControls(index);
        }
    }
    Reload();
}

// Brings the controls in line with rows_ after the rows were replaced. Unfinished typing belongs
// to the old values and is dropped first, so that it cannot overwrite the new ones.
void ParameterForm::Reload() {
    DropTyping();
    for (int index = 0; index < RowCount(); ++index) {
        if (!rows_[index].IsCustom() || rows_[index].custom.PointCount() == 0) continue;
        // A control trusts its record, so even a damaged one has to end in zeros.
        constexpr size_t kSlack = 256;
        const auto record = rows_[index].custom.Bytes();
        std::vector<uint8_t> bytes(record.size() + kSlack);
        std::ranges::copy(record, bytes.begin());
        // The buffer is gone after this round of the loop, so a control has to copy what it needs
        // while it handles the message.
        Items().Send(kCustom + index, kCustomControlLoad, 0, reinterpret_cast<LPARAM>(bytes.data()));
    }
    ShowRows();
}

// Asks for the number of points first, to size the buffer that the control then fills. A count out
// of range, or bytes that do not form a record, leaves the row's old record in place.
void ParameterForm::ReadCustomControls() {
    using media::ParameterRecord;
    for (int index = 0; index < RowCount(); ++index) {
        const LRESULT count = Items().Send(kCustom + index, kCustomControlGetCount);
        if (count <= 0 || count > kMostCustomPoints) continue;
        std::vector<uint8_t> bytes(ParameterRecord::kCountBytes + count * ParameterRecord::kPointBytes);
        Items().Send(kCustom + index, kCustomControlStore, 0, reinterpret_cast<LPARAM>(bytes.data()));
        if (auto record = ParameterRecord::FromBytes(bytes)) rows_[index].custom = std::move(*record);
    }
}

void ParameterForm::ShowRows() {
    for (int index = 0; index < RowCount(); ++index) {
        if (rows_[index].IsSwitch()) Items().Check(kSwitch + index, rows_[index].ValueAt(0) != 0);
        if (rows_[index].HasGraph()) ShowRow(index);
    }
}

void ParameterForm::ShowRow(int index) {
    WriteField(kField + index, rows_[index].Text());
    // FALSE skips erasing the background, as the owner-drawn picture covers it.
    for (const int id : ButtonsOf(index)) InvalidateRect(Items().Item(id), nullptr, FALSE);
    InvalidateRect(Items().Item(kGraph + index), nullptr, FALSE);
}

LRESULT ParameterForm::OnMessage(const win::Message& message) {
    const HWND parent = GetParent(Hwnd());
    switch (message.id) {
        // The parent picks the colours, so the form takes on the look of the page around it.
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC: return SendMessageA(parent, message.id, message.wParam, message.lParam);
        case WM_ERASEBKGND: {
            const RECT client = win::ClientRect(Hwnd());
            // The answer to this message is a brush handle. The result of FillRect, nonzero on
            // success, then tells Windows that the background is done.
            const LRESULT brush = SendMessageA(parent, WM_CTLCOLORSTATIC, message.wParam, 0);
            return FillRect(reinterpret_cast<HDC>(message.wParam), &client, reinterpret_cast<HBRUSH>(brush));
        }
        case WM_DRAWITEM: {
            const DRAWITEMSTRUCT& draw = *message.Pointer<DRAWITEMSTRUCT>();
            const int id = static_cast<int>(draw.CtlID);
            if (KindOf(id) == kColor) {
                DrawEffectDialogButton(&draw, ButtonPicture::Color, false);
            } else {
                DrawRowControl(draw, KindOf(id), RowOf(id));
            }
            return TRUE;
        }
        default: return FormWindow::OnMessage(message);
    }
}

void ParameterForm::OnCommand(const win::Command& command) {
    const int kind = KindOf(command.id);
    const int index = RowOf(command.id);
    // Typing is not applied at each keystroke but handed to WatchTyping with a pause of one
    // second.
    if (kind == kField) return WatchTyping(command, kTypingPauseMs);
    if (index < 0 || index >= RowCount()) return;
    if (kind == kSwitch) {
        media::ClickSwitch(rows_, index);
        OnEdited();
    } else if (kind == kColor) {
        ChooseRowColor(index);
    } else if (kind == kKeys || kind == kPick || kind == kPosition) {
        OnRowButton(kind, index);
    }
}

// Takes the id of the edit field, not the row's index. What was typed may be adjusted on entry,
// and OnEdited is where the field gets to show the result.
void ParameterForm::ApplyField(int id) {
    rows_[RowOf(id)].EnterText(Items().GetText(id));
    OnEdited();
}

void ParameterForm::ChooseRowColor(int index) {
    const media::ColorGroup group = media::ColorGroupOf(rows_, index);
    const auto [red, green, blue] = media::ColorOf(rows_, group);
    COLORREF color = RGB(red, green, blue);
    // The dialog runs its own message loop, so the window may be gone when it returns. Nothing is
    // changed then.
    if (!AskForColor(color) || !Hwnd()) return;
    media::SetColor(rows_, group, {GetRValue(color), GetGValue(color), GetBValue(color)});
    OnEdited();
}
