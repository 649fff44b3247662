#include "libs/win/kit/file_dialog.h"

#include <commdlg.h>

#include "libs/media/text.h"
#include "libs/win/file_dialog_start.h"

namespace kit {
namespace {

std::optional<std::string> Ask(const FileDialog& dialog, decltype(GetOpenFileNameA) ask, HWND owner,
                               DWORD flags) {
    const win::FileDialogStart start = win::FitFileDialogStart(dialog.folder, dialog.name);
    std::string buffer(MAX_PATH * 4, '\0');
    media::CopyText(buffer, start.name);
    OPENFILENAMEA request{
        .lStructSize = sizeof request,
        .hwndOwner = owner,
        .lpstrFilter = dialog.filter.empty() ? nullptr : dialog.filter.c_str(),
        .lpstrFile = buffer.data(),
        .nMaxFile = static_cast<DWORD>(buffer.size()),
        .lpstrInitialDir = start.folder.empty() ? nullptr : start.folder.c_str(),
        .lpstrTitle = dialog.title.empty() ? nullptr : dialog.title.c_str(),
        .Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | flags,
        .lpstrDefExt = dialog.defaultExtension};
    if (!win::RunFileDialog(ask, request)) return std::nullopt;
    return std::string(buffer.c_str());
}

}  // namespace

std::optional<std::string> FileDialog::Open(HWND owner) const {
    return Ask(*this, GetOpenFileNameA, owner, OFN_FILEMUSTEXIST);
}

std::optional<std::string> FileDialog::Save(HWND owner) const {
    return Ask(*this, GetSaveFileNameA, owner, OFN_OVERWRITEPROMPT);
}

}  // namespace kit
