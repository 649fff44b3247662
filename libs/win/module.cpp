/*
 * Finds the module that this code is linked into, turns module handles into paths and folders, and
 * loads DLLs with the thread's error mode changed only for the load.
 */
#include "libs/win/module.h"

#include "libs/media/path.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;  // NOLINT(bugprone-reserved-identifier): the linker's symbol

namespace win {

HINSTANCE ThisModule() {
    // The image's DOS header lies at its load address, and that address is the module handle.
    return reinterpret_cast<HINSTANCE>(&__ImageBase);
}

std::string ModulePath(HMODULE module) {
    char path[4096];
    return {path, GetModuleFileNameA(module, path, sizeof path)};
}

std::string ModuleFolder(HMODULE module) {
    return media::WithBackslash(media::FolderOf(ModulePath(module)));
}

Module LoadModule(const std::string& path) {
    DWORD mode = 0;
    SetThreadErrorMode(GetThreadErrorMode() | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &mode);
    Module module(LoadLibraryA(path.c_str()));
    SetThreadErrorMode(mode, nullptr);
    return module;
}

std::string UserName() {
    char name[500] = {};
    DWORD size = sizeof name;
    return GetUserNameA(name, &size) ? name : "";
}

}  // namespace win
