// Making the thumbnail (proxy) file of one source from its final file.
#pragma once

#include <string>

#include "editor/engine/export.h"
#include "libs/win/handle.h"

namespace corvel {

bool NeedsThumbnail(const SourceStruct& source, bool rebuild);

// The length of the source's thumbnail file.
int ThumbnailLengthMs(const SourceStruct& source);

// Lives on the main thread, with the final quality current and the playlists closed.
class ThumbnailFile : win::Pinned {
public:
    explicit ThumbnailFile(SourceStruct* source) : source_(source) {}
    ~ThumbnailFile();

    // Drops the source's present thumbnail file and finds a place for the new one. Reports its failures.
    bool Prepare();
    // The long step, for any thread; AbortFlag ends it early.
    void Render();
    // Gives the source a complete file, and deletes any other.
    bool Conclude();

    const std::string& Path() const { return request_.path; }

private:
    void DropPresentFile();
    bool ChoosePath();
    bool MakeItem(bool video);

    SourceStruct* const source_;
    ItemList videoItems_;
    ItemList audioItems_;
    ExportRequest request_;
    ExportResult result_ = ExportResult::Nothing;
    std::string writtenPath_;
};

}  // namespace corvel
