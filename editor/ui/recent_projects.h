#pragma once

namespace corvel {

// Lists RecentProjects at the end of the File menu, in place of the entries that were there.
void ShowRecentProjects();

}  // namespace corvel
