/*
 * Runs the modal picker and carries each new colour from the control that made it to the others.
 * OnInit unpacks the record into the controls, and Gather packs their settings back into it when
 * OK or the Cancel button closes the dialog. The colour travels apart from the record, in color_,
 * which follows each change at once.
 */
#include "huepick/huepick_dialog.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "huepick/huepick_ids.h"
#include "libs/media/path.h"
#include "libs/win/module.h"

namespace huepick {
namespace {

constexpr struct {
    int control;
    int text;
} kLabels[] = {
    {IDC_EYEDROP_GROUP, IDS_EYEDROP},    {IDC_BASIC_GROUP, IDS_BASIC_COLORS},
    {IDC_SAVED_GROUP, IDS_SAVED_COLORS}, {IDC_PICKER_GROUP, IDS_PICKER},
    {IDC_PLANE_UPDATE, IDS_UPDATE},      {IDC_CONTROLS_GROUP, IDS_COLOR_CONTROLS},
};

}  // namespace

CHuepickDlg::CHuepickDlg() : record_(EncodeState({})) {}

int CHuepickDlg::DoModal(IHuepickCallback* callback) {
    callback_ = callback;
    return static_cast<int>(kit::Dialog::DoModal(IDD_HUEPICK, nullptr));
}

void CHuepickDlg::GetState(void* destination, int* size) {
    *size = static_cast<int>(kStateBytes);
    std::memcpy(destination, record_.data(), kStateBytes);
}

// A size below 0 copies nothing.
void CHuepickDlg::SetState(const void* source, int size) {
    if (!source || size < static_cast<int>(sizeof(uint32_t))) return;
    uint32_t version = 0;
    std::memcpy(&version, source, sizeof version);
    if (version != 1) return;
    // A short record replaces only its leading bytes: 8 bytes bring a new version and selection
    // and leave the swatches and the rest as they were.
    std::memcpy(record_.data(), source, std::min<size_t>(static_cast<size_t>(size), kStateBytes));
}

void CHuepickDlg::OnInit() {
    const HuepickState state = DecodeState(record_);
    for (const auto& label : kLabels) {
        char text[128] = {};
        LoadStringA(win::ThisModule(), label.text, text, sizeof text);
        SetText(label.control, text);
    }
    eyedropper_.Setup(Hwnd(), *this, static_cast<int>(state.eyedropSize), Item(IDC_PLANE));
    basic_.Setup(Hwnd(), *this);
    saved_.Setup(Hwnd(), *this, state);
    controls_.Setup(Hwnd(), *this, static_cast<int>(state.controlsModel));
    plane_.Setup(Hwnd(), *this, state);
    preview_.Setup(Hwnd(), *this);
    // Only an RGB model takes a COLORREF. The null source below matches no view, so none is
    // skipped; this has to follow the Setup calls, which make the views ready to take a colour.
    ColorHolder opening(kRgbModel);
    opening.Model().SetColorRef(color_);
    ColorChangedBy(opening, nullptr);
}

// color_ is set before the callback runs, so a GetColor call from there returns the new colour.
void CHuepickDlg::TakeColor(const ColorHolder& holder) {
    color_ = holder.GetColorRef();
    if (callback_) callback_->ColorChanged(color_);
    preview_.Adopt(holder);
}

void CHuepickDlg::ColorChangedBy(const ColorHolder& holder, const void* source) {
    TakeColor(holder);
    if (source != &saved_) saved_.SelectEqual(color_);
    if (source != &controls_) controls_.CopyColor(holder);
    if (source != &plane_) plane_.CopyColor(holder);
}

void CHuepickDlg::ApplyColor(const ColorHolder& holder, bool fullRepaint) {
    TakeColor(holder);
    controls_.CopyColor(holder);
    // Without a full repaint the plane is left alone, because the eyedropper draws its enlarged
    // view in the plane's window.
    if (fullRepaint) plane_.RepaintAll(holder);
}

void CHuepickDlg::StoreInSaved(const ColorHolder& holder) {
    saved_.Store(holder.GetColorRef());
}

void CHuepickDlg::Gather() {
    // Starting from the old record keeps the value of any field that no control writes.
    HuepickState state = DecodeState(record_);
    state.version = 1;
    plane_.Gather(state);
    eyedropper_.Gather(state);
    saved_.Gather(state);
    state.controlsModel = static_cast<uint32_t>(controls_.Model());
    record_ = EncodeState(state);
}

void CHuepickDlg::OnOk() {
    Gather();
    End(IDOK);
}

// Escape and the close box keep the record as it was; the Cancel button keeps what was done.
void CHuepickDlg::OnCancel() {
    // While the eyedropper is active, this only stops it and brings back the colour from before;
    // the dialog stays open until the next Escape.
    if (eyedropper_.Active()) {
        eyedropper_.StopRestoring();
        return;
    }
    End(IDCANCEL);
}

void CHuepickDlg::OnCommand(const win::Command& command) {
    switch (command.id) {
        case IDC_CANCEL_BUTTON:
            Gather();
            End(IDCANCEL);
            break;
        case IDC_HELP_BUTTON: {
            // Beside the program that runs the picker, wherever the picker lies.
            const std::string path = win::ModuleFolder() + "vlcg\\huepick.hlp";
            WinHelpA(nullptr, path.c_str(), HELP_CONTENTS, 0);
            break;
        }
        default: break;
    }
}

}  // namespace huepick

extern "C" __declspec(dllexport) IHuepick* CreateHuepick() {
    return new (std::nothrow) huepick::CHuepickDlg;
}
