// Where the system's Open and Save dialogs start, and how they run. They join the folder and the name in
// buffers of MAX_PATH characters, and one that runs over breaks the dialog (under Wine it writes past its
// stack), whether the name was handed over or typed.
#pragma once

#include <windows.h>
#include <commdlg.h>

#include <string>

namespace win {

struct FileDialogStart {
    std::string folder;  // empty: the dialog's own choice
    std::string name;
};

inline constexpr size_t kLongestDialogPath = MAX_PATH - 1;  // without the end mark

// The folder and name as a dialog can take them: together at most `longestPath` characters. A name that runs
// over loses the end of its stem and keeps its extension; a folder that leaves no room for a short name is
// not handed over at all. A name that holds a folder of its own counts alone.
FileDialogStart FitFileDialogStart(std::string folder, std::string name,
                                   size_t longestPath = kLongestDialogPath);

// Runs GetOpenFileNameA or GetSaveFileNameA. The name field takes no more than the shown folder leaves room
// for, from the moment the dialog opens and again in each folder that it moves to; a Save dialog leaves room
// for the file written beside the chosen one (ReplaceFileContents). The request must have no hook or custom
// data of its own; it becomes an Explorer-style dialog.
bool RunFileDialog(decltype(GetOpenFileNameA)* ask, OPENFILENAMEA& request);

}  // namespace win
