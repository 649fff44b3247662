// Pointing a source at another file. Main thread only; the callers stop playback and clear the undo history.
#pragma once

#include <string>

#include "editor/model/item.h"

namespace corvel {

struct SourceChange {
    std::string fileName{};  // for the current quality
    bool named = true;       // open the file
    bool hasAudio = true;
    bool hasVideo = true;
    int startFrames = 0;  // of the new bin item
    int lengthFrames = kOpenEnd;
    SourceStruct* existing = nullptr;
    std::string binPath = kRootBinPath;
};

struct ChangedSource {
    SourceStruct* source = nullptr;  // null on failure
    ItemStruct* newItem = nullptr;
};

// Reopens `existing` on the file; or adds the file to Library and, when it is new there, gives it a bin item.
ChangedSource ChangeItemSource(const SourceChange& change);

// Gives the item's source another file and fits all its items to it. A file that lacks the sound or the
// pictures that the source had is refused with a message.
void ReopenItemReaders(ItemStruct* item, std::string deviceId, std::string fileName);

// Takes a media item's MaterialLength from its source again and brings its times inside it.
void FitItemToSource(ItemStruct* item);

}  // namespace corvel
