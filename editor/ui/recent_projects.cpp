/*
 * Rebuilds the recent entries of the File menu from RecentProjects, one command id per list
 * position.
 */
#include "editor/ui/recent_projects.h"

#include "editor/resources/commands.h"
#include "editor/settings/preferences.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/command_table.h"
#include "editor/ui/title.h"

namespace corvel {

void ShowRecentProjects() {
    HMENU fileMenu = GetSubMenu(MainMenu, 0);
    UINT id = IDM_RECENT_FIRST;
    for (const std::string& path : RecentProjects) {
        RemoveMenu(fileMenu, id, MF_BYCOMMAND);
        if (!path.empty()) AppendMenuA(fileMenu, MF_STRING, id, MenuLiteral(ShortenPath(path)).c_str());
        // An empty path uses up its id too, so id minus IDM_RECENT_FIRST stays the index in the
        // list.
        ++id;
    }
}

}  // namespace corvel
