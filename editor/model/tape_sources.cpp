/*
 * Searches the source list for tape stretches and shared files, and rewrites file names. The
 * searches pass a predicate to FindSource, and the file comparison ignores case.
 */
#include "editor/model/tape_sources.h"

#include <algorithm>

#include "editor/model/item.h"
#include "libs/media/path.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

std::string_view BaseName(std::string_view name) {
    return name.find('\\') == name.npos ? std::string_view() : media::StemOf(name);
}

}  // namespace

bool MatchesBatchFilter(const SourceStruct* source, std::string_view binPath, bool recurse) {
    if (source->Items.empty()) return false;
    const std::string& path = source->Items[0]->BinPath;
    return recurse ? path.starts_with(binPath) : path == binPath;
}

SourceStruct* FindSourceByTape(const LibraryList& list, std::string_view tapeName, int tapeStart,
                               int tapeLength, bool audio) {
    // An open-ended length describes no definite stretch of tape, so nothing is looked up.
    if (tapeLength >= kOpenEnd) return nullptr;
    return FindSource(list, [&](const SourceStruct& source) {
        // HasVideo must be the opposite of the wanted sound flag, so a source with both halves, or
        // with neither, matches neither search.
        return source.IsMedia() && source.HasAudio == audio && source.HasVideo != audio &&
               source.IsStretchOf(tapeName, tapeStart, tapeLength);
    });
}

SourceStruct* FindSameFile(const LibraryList& list, const SourceStruct* source) {
    return FindSource(list, [=](const SourceStruct& other) {
        return &other != source &&
               (BaseNamesEqual(other.FileName[kFinalFiles], source->FileName[kFinalFiles]) ||
                BaseNamesEqual(other.FileName[kThumbnailFiles], source->FileName[kThumbnailFiles]));
    });
}

bool BaseNamesEqual(std::string_view a, std::string_view b) {
    // Without the test for two empty names, sources that both lack a thumbnail file would pass as
    // the same file in FindSameFile.
    return !(a.empty() && b.empty()) && media::EqualNoCase(BaseName(a), BaseName(b));
}

void SplitSequenceName(SourceStruct* source, std::string_view suffix) {
    for (std::string& name : source->FileName) {
        if (name.empty()) continue;
        // A dot in a folder's name does not count.
        const size_t firstDot =
            std::min(name.find('.', name.size() - media::FileNameOf(name).size()), name.size());
        // Everything from the first dot up to the extension gives way to the suffix:
        // "D:\a.b\clip.001.avi" with "-2" becomes "D:\a.b\clip-2.avi". Without a dot the suffix
        // goes at the end.
        name.replace(firstDot, media::WithoutExtension(name).size() - firstDot, suffix);
    }
}

}  // namespace corvel
