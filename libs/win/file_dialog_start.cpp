#include "libs/win/file_dialog_start.h"

#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <string>

#include "libs/media/path.h"
#include "libs/win/file.h"

namespace win {
namespace {

static_assert(kLongestDialogPath == MAX_PATH - 1);

// An eight-letter stem, a dot and an extension of three.
constexpr size_t kShortName = 12;

std::string CutToLength(const std::string& name, size_t length) {
    if (name.size() <= length) return name;
    const std::string_view extension = media::ExtensionOf(name);
    const size_t tail = extension.empty() ? 0 : extension.size() + 1;
    if (tail >= length) return name.substr(0, length);
    return name.substr(0, length - tail) + name.substr(name.size() - tail);
}

// The edit of the dialog's name field: that of its combo box (an extended one under Wine), or an edit of
// its own.
HWND NameEdit(HWND dialog) {
    const HWND field = GetDlgItem(dialog, cmb13);
    if (!field) return GetDlgItem(dialog, edt1);
    if (const auto edit = reinterpret_cast<HWND>(SendMessageA(field, CBEM_GETEDITCONTROL, 0, 0))) return edit;
    COMBOBOXINFO combo{.cbSize = sizeof combo};
    return GetComboBoxInfo(field, &combo) ? combo.hwndItem : nullptr;
}

// A dot and an extension of five, which the dialog may give a name typed without one.
constexpr size_t kExtensionRoom = 6;

// The shown folder, a backslash, the name and the extension that the dialog may add fit in a path of the
// request's longest path (in its custom data).
void LimitName(HWND dialog, const OPENFILENAMEA& request) {
    const HWND edit = NameEdit(dialog);
    if (!edit) return;
    char folder[4 * MAX_PATH] = "";
    const bool inFolder =
        SendMessageA(dialog, CDM_GETFOLDERPATH, sizeof folder, reinterpret_cast<LPARAM>(folder)) > 0;
    const size_t taken =
        (inFolder ? media::WithBackslash(folder).size() : 0) + (request.lpstrDefExt ? kExtensionRoom : 0);
    const auto longestPath = static_cast<size_t>(request.lCustData);
    const size_t longest = taken < longestPath ? longestPath - taken : 1;
    SendMessageA(edit, EM_LIMITTEXT, longest, 0);
    // A name typed in the former folder may be longer than this one leaves room for.
    const int length = GetWindowTextLengthA(edit);
    if (length <= 0 || static_cast<size_t>(length) <= longest) return;
    std::string name(length + 1, '\0');
    GetWindowTextA(edit, name.data(), length + 1);
    name.resize(longest);
    SetWindowTextA(edit, name.c_str());
}

UINT_PTR CALLBACK NameLimitHook(HWND child, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_NOTIFY) return 0;
    const auto* note = reinterpret_cast<const OFNOTIFYA*>(lParam);
    if (note->hdr.code == CDN_INITDONE || note->hdr.code == CDN_FOLDERCHANGE)
        LimitName(GetParent(child), *note->lpOFN);
    return 0;
}

}  // namespace

bool RunFileDialog(decltype(GetOpenFileNameA)* ask, OPENFILENAMEA& request) {
    request.Flags |= OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLESIZING;
    request.lpfnHook = NameLimitHook;
    // A file saved is written beside itself first, so that its old contents survive a failed save.
    request.lCustData = ask == GetSaveFileNameA ? kLongestReplacedPath : kLongestDialogPath;
    return ask(&request) != FALSE;
}

FileDialogStart FitFileDialogStart(std::string folder, std::string name, size_t longestPath) {
    // A name with a folder of its own starts the dialog there.
    const bool joined = name.find_first_of("\\:") == std::string::npos;
    size_t taken = joined ? media::WithBackslash(folder).size() : 0;
    if (taken + kShortName > longestPath) {
        folder.clear();
        taken = 0;
    }
    return {std::move(folder), CutToLength(name, longestPath - taken)};
}

}  // namespace win
