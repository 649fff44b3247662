// Naming and creating the file that a writer was asked for.
#pragma once

#include <string>

#include "callback/include/texts.h"

#include "libs/win/file.h"
#include "pluginhost/include/files.h"

namespace plugin {

// The path, with the extension added when its file name has none.
std::string WithDefaultExtension(const PluginPath& path, std::string_view extension);

// Asks the question about writing over the existing file; true for Yes. A No is kept for the opening
// call's answer (TakeDeclinedWriteOver).
bool AskToWriteOver(TextId question, const char* subject, const char* extra, UINT flags);
// Whether the user declined since the last call, on this thread.
bool TakeDeclinedWriteOver();

// Completes the request's path and asks before replacing a file if the request says so. Touches no file.
bool ClaimOutputPath(OpenFileForWriteStruct& request, std::string_view extension);

// Claims the path and creates the file. Check everything else first: an existing file is gone afterwards. The
// File is closed on refusal or failure.
win::File CreateOutputFile(OpenFileForWriteStruct& request, std::string_view extension);

}  // namespace plugin
