/*
 * Points a source at another file while its items stay attached. A SourceChange becomes a
 * SourceRequest, and AddMediaItem does the opening. ChangeItemSource reopens a source or adds a
 * new one with a bin item. ReopenItemReaders goes further: it notes the former file and device,
 * switches back if the new file fails or lacks a half, and then fits the items to whatever is
 * open.
 */
#include "editor/model/source_change.h"

#include <algorithm>

#include "callback/texts/model.h"
#include "editor/model/hooks.h"
#include "editor/model/item_creation.h"
#include "editor/model/source_opening.h"
#include "editor/model/thumbnails.h"
#include "editor/settings/messages.h"
#include "libs/media/path.h"

namespace corvel {
namespace {

SourceRequest RequestFor(const SourceChange& change) {
    SourceRequest request{
        .wanted = {}, .wantAudio = change.hasAudio, .wantVideo = change.hasVideo, .reopen = change.existing};
    // The other quality stays as wanted as it was: closed only because its files are not opened now, it must
    // not go offline for good.
    if (change.existing) {
        request.names = change.existing->FileName;
        request.wanted = change.existing->Wanted;
    }
    request.names[CurrentQuality] = change.fileName;
    request.wanted[CurrentQuality] = change.named;
    return request;
}

SourceStruct* ReopenExisting(const SourceChange& change) {
    const SourceRequest request = RequestFor(change);
    SourceStruct* const source = AddMediaItem(Library, request);
    if (!source) return nullptr;
    // A file with both halves is cut down to those the change asks for. One with a single half
    // keeps what was found, which is how ReopenItemReaders notices a missing half.
    if (source->HasAudio && source->HasVideo) {
        source->HasAudio = change.hasAudio;
        source->HasVideo = change.hasVideo;
    }
    // FileName now holds the path where the file was found. With no quality wanted nothing was
    // searched for, and the earlier given name stays.
    if (request.wanted[kFinalFiles] || request.wanted[kThumbnailFiles]) source->GivenName = source->FileName;
    for (ItemStruct* item : source->Items) {
        LoadItemIcons(item);
        if (item->HasWindow()) hooks::RedrawItemWindow(item);
    }
    return source;
}

ChangedSource AddWithBinItem(const SourceChange& change) {
    SourceStruct* const source = AddMediaItem(Library, RequestFor(change));
    // AddMediaItem may return a source that Library already had. If that has items, it needs no
    // further bin item.
    if (!source || !source->Items.empty()) return {source};

    // Start 100 and length 50 end at frame 150. With the default length the sum lies past the open
    // end, and the outer min brings it back.
    const int endFrames =
        std::min(change.startFrames + std::min(change.lengthFrames, kOpenEnd), MsToFrames(kOpenEnd));
    ItemStruct* const item = AddItemFromSource(Library, source,
                                               {
                                                   .inBin = true,
                                                   .audioRow = source->HasAudio && source->HasVideo ? -1 : 0,
                                                   .in = FramesToMs(change.startFrames),
                                                   .out = FramesToMs(endFrames),
                                                   .name = std::string(media::StemOf(change.fileName)),
                                                   .binPath = change.binPath,
                                               });
    return {item ? source : nullptr, item};
}

bool SwitchFile(const SourceChange& change, const std::string& deviceId) {
    // Closing comes first, because the opener keeps an open reader whose file name is unchanged
    // and would not open it afresh.
    CloseSourceReaders(change.existing, CurrentQuality);
    change.existing->ReaderDeviceID[CurrentQuality] = deviceId;
    return ReopenExisting(change) != nullptr;
}

}  // namespace

ChangedSource ChangeItemSource(const SourceChange& change) {
    return change.existing ? ChangedSource{ReopenExisting(change)} : AddWithBinItem(change);
}

void ReopenItemReaders(ItemStruct* item, std::string deviceId, std::string fileName) {
    if (!item || !item->Source->IsMedia()) return;
    SourceStruct* const source = item->Source;
    // Copied before SwitchFile, which closes readers and clears these flags.
    const PerQuality<bool> wereOpen = source->Open;
    const std::string formerDevice = source->ReaderDeviceID[CurrentQuality];
    const SourceChange former{.fileName = source->FileName[CurrentQuality],
                              .named = wereOpen[CurrentQuality],
                              .hasAudio = source->HasAudio,
                              .hasVideo = source->HasVideo,
                              .existing = source};
    SourceChange change = former;
    change.fileName = fileName;
    change.named = !fileName.empty();

    const int shownBefore = ShownMessageCount;
    if (!SwitchFile(change, deviceId) || (former.hasAudio && !source->HasAudio) ||
        (former.hasVideo && !source->HasVideo)) {
        // A file that could not be read has said so already.
        const bool explained = ShownMessageCount != shownBefore;
        // A failure closes the other quality too; this has it opened again.
        source->Open = wereOpen;
        // The message is for a file that opened but lacks a half, and appears only once the former
        // file is back.
        if (SwitchFile(former, formerDevice) && !explained) ShowMessage(Text::NewFileLacksHalf);
    }
    for (ItemStruct* each : source->Items) {
        if (each->Name.empty()) each->Name = media::FileNameOf(fileName).substr(0, kMaxItemNameLength);
        FitItemToSource(each);
        if (each->OnComposition && each->HasWindow()) hooks::PlaceItemWindow(each);
    }
}

void FitItemToSource(ItemStruct* item) {
    // A still picture has no end of its own, so its material is open-ended and its item can be
    // stretched freely.
    const bool isStill = item->IsVideo() && item->Source->IsStill;
    item->MaterialLength = isStill ? kOpenEnd : SnapToFrame(SourceLength(item));
    SnapItemTimes(item);
    InvalidateItemIndexes(item);
}

}  // namespace corvel
