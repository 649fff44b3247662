// Writes a range of the composition to a file. Frames are rendered on all processors and written in order.
#pragma once

#include <string>

#include "editor/model/item.h"
#include "pluginhost/include/files.h"

namespace corvel {

struct ExportRequest {
    std::string writerId;
    std::string writerIid;
    ImageFormatStruct videoFormat{};  // gives the time base even without video
    AudioFormatStruct audioFormat{};
    int startMs = 0;
    int endMs = 0;
    std::string path;
    const ItemList* videoItems = nullptr;  // null: the composition's
    const ItemList* audioItems = nullptr;
    bool video = false;
    bool audio = false;
    bool forUser = false;  // the Export command's file rather than one for the editor's own use
};

enum class ExportResult {
    Incomplete = -1,  // aborted or failed, and a partial file was left
    Nothing = 0,      // refused, or nothing was written
    Written = 1,
    Declined = 2,  // the user chose not to write over the file: nothing failed
};

// Runs one export at the caller's RenderQuality, serving paint messages and Escape meanwhile. Refusals are
// reported to the user. `addToLibrary` gets whether the file should go into a bin, and `writtenPath` the name
// that the writer settled on. AbortFlag is clear afterwards. The export's threads live only as long as the
// call.
ExportResult ExportComposition(const ExportRequest& request, bool* addToLibrary = nullptr,
                               std::string* writtenPath = nullptr);

// How many ms of these formats, either of which may be null, the writer has room for at that path.
int FreeTimeMs(const std::string& writerId, const std::string& writerIid, const std::string& path,
               const ImageFormatStruct* video, const AudioFormatStruct* audio);

// What the writers said of the hidden items' files, for the playback devices. Empty before the first.
inline WritingFileInfoStruct LastWritingFileInfo;
inline WritingFileInfoStruct LastAudioWritingFileInfo;

}  // namespace corvel
