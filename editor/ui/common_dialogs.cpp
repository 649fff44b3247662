/*
 * Runs the system's file and colour dialogs with the editor's other windows disabled. The
 * FileDialog methods differ in the system function and flags that they hand to Run, which builds
 * the request from the object's fields and unpacks the buffer. A cancelled file dialog gives an
 * empty result. After a choice, the object remembers the filter that the user picked.
 */
#include "editor/ui/common_dialogs.h"

#include <commdlg.h>

#include "editor/settings/app_dialog.h"
#include "editor/settings/preferences.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file_dialog_start.h"

namespace corvel {
namespace {

// The texts that the dialog leaves in its buffer: one path, or a folder and then names.
std::vector<std::string> Run(FileDialog& dialog, decltype(GetOpenFileNameA) ask, HWND owner, DWORD flags) {
    const win::FileDialogStart start = win::FitFileDialogStart(dialog.folder, dialog.name);
    // Several names share one buffer with their folder, hence the larger size. The request points
    // into this buffer, `start` and `dialog`, which must all outlive the call.
    std::string buffer(flags & OFN_ALLOWMULTISELECT ? 65536 : 1000, '\0');
    media::CopyText(buffer, start.name);
    OPENFILENAMEA request{
        .lStructSize = sizeof request,
        .hwndOwner = owner,
        .lpstrFilter = dialog.filter.c_str(),
        .nFilterIndex = static_cast<DWORD>(dialog.filterIndex),
        .lpstrFile = buffer.data(),
        .nMaxFile = static_cast<DWORD>(buffer.size()),
        .lpstrInitialDir = start.folder.c_str(),
        .lpstrTitle = dialog.title.c_str(),
        .Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | flags,
        .lpstrDefExt = dialog.defaultExtension};
    DisableAppWindows();
    const bool chosen = win::RunFileDialog(ask, request);
    // Comes before the test for a cancelled dialog, so that the windows are usable again on either
    // path.
    EnableAppWindows();
    if (!chosen) return {};

    dialog.filterIndex = request.nFilterIndex;
    std::vector<std::string> texts{buffer.c_str()};
    // A single choice is one full path even when several were allowed. In "C:\Clips\a.avi" the
    // name starts at 9, within the 14 characters. With several, the first text is "C:\Clips", 8
    // characters, and the names start at 9, past its null.
    if (!(flags & OFN_ALLOWMULTISELECT) || request.nFileOffset <= texts.front().size()) return texts;
    // Each name ends with a null, and an empty one ends the list.
    for (const char* name = &buffer[request.nFileOffset]; *name; name += texts.back().size() + 1) {
        texts.emplace_back(name);
    }
    return texts;
}

std::string First(const std::vector<std::string>& texts) {
    return texts.empty() ? "" : texts.front();
}

}  // namespace

// The nulls are part of the string, so entries can be joined with +. The terminator that c_str()
// adds supplies the second null that ends the whole list.
std::string FilterEntry(const std::string& description, const std::string& pattern) {
    return description + '\0' + pattern + '\0';
}

std::string FileDialog::Open(HWND owner) {
    return First(Run(*this, GetOpenFileNameA, owner, OFN_FILEMUSTEXIST));
}

std::vector<std::string> FileDialog::OpenSeveral(HWND owner) {
    std::vector<std::string> texts = Run(*this, GetOpenFileNameA, owner, OFN_ALLOWMULTISELECT);
    // Nothing chosen, or one full path; only from two texts on is the first a folder to join to
    // the rest.
    if (texts.size() <= 1) return texts;
    std::vector<std::string> paths;
    for (size_t i = 1; i < texts.size(); ++i) paths.push_back(media::JoinPath(texts.front(), texts[i]));
    return paths;
}

std::string FileDialog::Save(HWND owner) {
    return First(Run(*this, GetSaveFileNameA, owner, OFN_OVERWRITEPROMPT));
}

std::string FileDialog::SaveWithoutAsking(HWND owner) {
    return First(Run(*this, GetSaveFileNameA, owner, 0));
}

bool PickColor(HWND owner, COLORREF& color) {
    CHOOSECOLORA request{.lStructSize = sizeof request,
                         .hwndOwner = owner,
                         .rgbResult = color,
                         .lpCustColors = CustomColors.data(),
                         .Flags = CC_RGBINIT | CC_FULLOPEN};
    DisableAppWindows();
    const bool chosen = ChooseColorA(&request);
    EnableAppWindows();
    // The caller's colour is the dialog's starting value and stays untouched on cancel.
    if (chosen) color = request.rgbResult;
    return chosen;
}

}  // namespace corvel
