#pragma once

namespace corvel {

// Once the plug-ins are loaded: gives each file-utility device its Import and Change Source File items,
// builds the bins' pop-up menu and sizes ImportDirectories.
void BuildImportMenus();

}  // namespace corvel
