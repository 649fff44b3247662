/*
 * Builds file paths beside the running executable, whose own path is fetched once, while the user
 * part is looked up on each call, so that a login name set later changes the results.
 */
#include "editor/base/program.h"

namespace corvel {
namespace {

const std::string& ProgramPath() {
    static const std::string path = [] {
        char text[1000];
        return std::string(text, GetModuleFileNameA(nullptr, text, sizeof text));
    }();
    return path;
}

std::string ProgramPathWithoutExtension() {
    // "C:\Edit\corvel.exe" gives "C:\Edit\corvel".
    return ProgramPath().substr(0, ProgramPath().rfind('.'));
}

std::string UserFileStem() {
    char user[500] = "";
    DWORD size = sizeof user;
    GetUserNameA(user, &size);
    return ProgramPathWithoutExtension() + "_" + (LoginName.empty() ? user : LoginName);
}

}  // namespace

const std::string& ProgramDirectory() {
    // Without a backslash, npos + 1 wraps to 0 and the directory is empty.
    static const std::string directory = ProgramPath().substr(0, ProgramPath().rfind('\\') + 1);
    return directory;
}

std::string UserSettingsPath() {
    return UserFileStem() + ".ini";
}

std::string UserInterfacePath() {
    return UserFileStem() + "Interface.ini";
}

std::string DefaultInterfacePath() {
    return ProgramDirectory() + "InterfaceSettings.dat";
}

std::string AutosavePath() {
    return ProgramPathWithoutExtension() + "_c.dat";
}

}  // namespace corvel
