#include "editor/project/stored_sources.h"

#include <algorithm>

#include "callback/include/texts.h"
#include "callback/texts/project.h"
#include "editor/base/program.h"
#include "editor/model/bins.h"
#include "editor/model/source_opening.h"
#include "editor/settings/directories.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"

namespace corvel {
namespace {

bool LiesIn(const std::string& path, const DirectoryList& directories) {
    const std::string folder = media::WithBackslash(media::FolderOf(path));
    return media::IsPlainFileName(media::FileNameOf(path)) &&
           std::ranges::any_of(directories,
                               [&](const std::string& each) { return media::EqualNoCase(each, folder); });
}

// Empty for a file that is no module.
std::string TrustedModulePath(const std::string& stored, SourceKind kind) {
    const std::string_view name = media::FileNameOf(stored);
    const std::string type = media::ToLower(media::ExtensionOf(name));
    if (!media::IsPlainFileName(name) || (type != "vfx" && type != "tra" && type != "8bf" && type != "eff"))
        return {};
    const bool isEffect = kind == SourceKind::Effect;
    if (LiesIn(stored, isEffect ? EffectsDirectories : TransDirectories)) return stored;
    return media::JoinPath(ProgramDirectory() + (isEffect ? "EFFECTS" : "TRANS"), name);
}

// The editor deletes a rendered file when it is done with it, so it takes none from elsewhere. One that is
// gone is simply rendered again.
bool IsOwnRender(const StoredItem& item) {
    const DirectoryList* const directories = item.renderedVideo ? VideoDirectories : AudioDirectories;
    for (int quality = 0; quality < kQualityCount; ++quality) {
        const std::string& path = item.fileNames[quality];
        if (path.empty() && !item.wanted[quality]) continue;
        if (!LiesIn(path, directories[quality]) || !win::FileExists(path)) return false;
    }
    return item.wanted[kFinalFiles] || item.wanted[kThumbnailFiles];
}

// Clips that wait on tape have no file, or share a name: the stretch of tape tells them apart.
std::string IdentityOf(const StoredItem& item) {
    std::string identity = media::Format("%d %d %d ", item.kind, item.tapeStart, item.tapeLength);
    for (const bool flag :
         {item.hasAudio, item.hasVideo, item.renderedVideo, item.renderedAudio, item.tapeVideo})
        identity += flag ? '+' : '-';
    for (const bool flag : item.tapeAudio) identity += flag ? '+' : '-';
    return identity + media::ToUpper(item.fileNames[0] + '\0' + item.fileNames[1] + '\0' + item.tapeName);
}

}  // namespace

void StoredSources::LeaveOut(const StoredItem& item, TextId why) {
    const std::string& named = item.fileNames[kFinalFiles].empty() ? item.name : item.fileNames[kFinalFiles];
    leftOut_ += "\n" + named + MyLoadString(why);
}

SourceStruct* StoredSources::OpenSource(const StoredItem& item, LibraryList& list) {
    const auto leaveOut = [&](TextId why) -> SourceStruct* {
        LeaveOut(item, why);
        return nullptr;
    };
    const auto kind = static_cast<SourceKind>(item.kind);
    if (kind != SourceKind::Media && kind != SourceKind::Effect && kind != SourceKind::Transition &&
        kind != SourceKind::Bin) {
        return leaveOut(Text::LeftOutOfUnknownKind);
    }
    SourceRequest request{.names = item.fileNames,
                          .kind = static_cast<SourceKind>(item.kind),
                          .wanted = item.wanted,
                          .wantAudio = item.hasAudio,
                          .wantVideo = item.hasVideo,
                          .required = item.IsRendered()};
    if (item.IsRendered() && (request.kind != SourceKind::Media || !IsOwnRender(item)))
        return leaveOut(Text::LeftOutRenderElsewhere);
    std::string& name = request.names[kFinalFiles];
    if (request.kind == SourceKind::Bin) {
        if (!item.inBin) return nullptr;
        name = kBinMarkerName;
    } else if (request.kind == SourceKind::Effect || request.kind == SourceKind::Transition) {
        const std::string stated = name;
        name = TrustedModulePath(name, request.kind);
        if (name.empty()) return leaveOut(Text::LeftOutNoModule);
        // A module is run from a folder of the project's choosing only when the user picks it there.
        if (!media::EqualNoCase(name, stated)) request.statedPath = stated;
    } else {
        for (int quality = 0; quality < kQualityCount; ++quality) {
            // A clip saved offline whose file is back is tried again; the final file of the thumbnail
            // quality stays unwanted.
            const bool isBack =
                win::FileExists(request.names[quality]) &&
                (quality == kFinalFiles || request.names[quality] != request.names[kFinalFiles]);
            request.wanted[quality] = !request.names[quality].empty() && (request.wanted[quality] || isBack);
        }
    }
    return AddMediaItem(list, request);
}

SourceStruct* StoredSources::Open(const StoredItem& item, LibraryList& list) {
    const auto [entry, isNew] = opened_.try_emplace(IdentityOf(item));
    if (isNew) entry->second = OpenSource(item, list);
    return entry->second;
}

}  // namespace corvel
