// Programs and DLLs: where they lie, and what they export.
#pragma once

#include <string>

#include "libs/win/handle.h"

namespace win {

// The program or DLL that the calling code is linked into.
HINSTANCE ThisModule();

// Null stands for the running program.
std::string ModulePath(HMODULE module = nullptr);
// Ends with a backslash.
std::string ModuleFolder(HMODULE module = nullptr);

// Loads by full path. A missing dependency shows no system dialog.
Module LoadModule(const std::string& path);

// Null when the module is null or lacks the export.
template <typename Function>
Function* FindExport(HMODULE module, const char* name) {
    if (!module) return nullptr;
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The name of the logged-on user.
std::string UserName();

}  // namespace win

// Looks up an export by the name and with the type of its declaration.
#define FIND_EXPORT(module, name) ::win::FindExport<decltype(name)>(module, #name)
