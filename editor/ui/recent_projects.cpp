#include "editor/ui/recent_projects.h"

#include "editor/resources/commands.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/title.h"

namespace corvel {
namespace {

// A menu takes a single ampersand for the mark of a mnemonic.
std::string MenuText(const std::string& path) {
    std::string text;
    for (const char each : ShortenPath(path)) text.append(each == '&' ? 2 : 1, each);
    return text;
}

}  // namespace

void ShowRecentProjects() {
    HMENU fileMenu = GetSubMenu(MainMenu, 0);
    UINT id = IDM_RECENT_FIRST;
    for (const std::string& path : RecentProjects) {
        RemoveMenu(fileMenu, id, MF_BYCOMMAND);
        if (!path.empty()) AppendMenuA(fileMenu, MF_STRING, id, MenuText(path).c_str());
        ++id;
    }
}

}  // namespace corvel
