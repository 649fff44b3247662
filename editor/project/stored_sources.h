// Opening what a project file's items name, without trusting the names.
#pragma once

#include <map>
#include <string>

#include "callback/include/texts.h"
#include "editor/model/library.h"
#include "editor/project/project_records.h"

namespace corvel {

// Opens each file once, however many items use it; so a missing one is also asked for only once.
class StoredSources {
public:
    // Null when the item has to be left out. A module is looked for by its file name in the effect or
    // transition directories, and runs from elsewhere only when the user picks it.
    SourceStruct* Open(const StoredItem& item, LibraryList& list);

    // What was left out without a word from the source's own opening: a line for each, with the reason.
    const std::string& LeftOut() const { return leftOut_; }
    // Adds a line for a part of the item that was left out.
    void LeaveOut(const StoredItem& item, TextId why);

private:
    SourceStruct* OpenSource(const StoredItem& item, LibraryList& list);

    std::map<std::string, SourceStruct*> opened_;
    std::string leftOut_;
};

}  // namespace corvel
