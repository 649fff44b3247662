// Turning files into sources. Main thread only; shows its own messages and questions.
#pragma once

#include <string>

#include "editor/model/library.h"
#include "editor/model/source.h"

namespace corvel {

// Cleared when the user chooses to leave all unfound files unopened. Set it before opening a batch.
inline bool AskForMissingFiles = true;

struct SourceRequest {
    FileNames names{};
    SourceKind kind = SourceKind::Media;
    PerQuality<bool> wanted{true, false};
    // The halves that the caller wants; a file that cannot be opened is taken to have just these.
    bool wantAudio = true;
    bool wantVideo = true;
    // Open the files of this existing source again instead of making a new one.
    SourceStruct* reopen = nullptr;
    // Open each wanted quality whatever the preferences say, and give up when a file is not found.
    bool required = false;
    int readerOption = 0;
    // Where a project said that a module lies, when that is not one of the module folders: the search for
    // a moved module starts there, and names it if it fails.
    std::string statedPath{};
};

// Finds the file or module (asking the user when it has moved), opens it and adds its source to the list;
// gives the source that the list already has for it, if any. A media file that cannot be opened still
// gives a source, closed. Null on failure; a source being reopened is then left closed, never freed.
SourceStruct* AddMediaItem(LibraryList& list, const SourceRequest& request);

// Always makes a new media source, and asks for no missing file.
SourceStruct* ReopenMediaItem(LibraryList& list, const SourceRequest& request);

// Closes both readers of one quality and clears Open.
void CloseSourceReaders(SourceStruct* source, int quality);

// The file of one quality, as the plug-in host needs it named to delete it.
struct SourceFile {
    SourceFile(const SourceStruct& source, int quality);
    bool Delete() const;

    std::string deviceId;
    std::string deviceIid;
    std::string path;
};

// Makes a module's path independent of where the program is installed and gives a renamed module its
// present name. False for a module that is never offered.
bool NormalizePluginName(SourceKind kind, std::string& path);

}  // namespace corvel
