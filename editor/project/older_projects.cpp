/*
 * Reworks a freshly loaded IncomingItems whose captured clips hold picture and sound in one
 * source. RelinkProjectMedia asks first, then for each such clip opens a sound source, puts the
 * clip's audio items on it, and finally adds a bin item for media sources that have items but none
 * in a bin. New items go through IncomingItems::Add, so they stay apart from the project until the
 * caller commits, though the project's name may change before that. GraphValueFromPercent stands
 * apart and serves the reading of graphs.
 */
#include "editor/project/older_projects.h"

#include <algorithm>

#include "callback/texts/project.h"
#include "editor/model/file_search.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/settings/messages.h"
#include "libs/media/path.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

bool IsCapturedWithSound(const SourceStruct& source) {
    return source.IsMedia() && source.HasTapeTimecode && source.TapeFlagC && source.HasTapeAudio();
}

// False when the project has that name already, or the folder is no project's.
bool TakeNameOfFolder(const std::string& path) {
    const std::string_view folder = media::FolderOf(path);
    const std::string name(media::FileNameOf(folder));
    // A folder without a backslash in its path gives no name.
    if (folder.find('\\') == folder.npos || !IsValidProjectName(name) ||
        media::EqualNoCase(name, ProjectName))
        return false;
    ProjectName = name;
    CheckProjectDevices();
    return true;
}

SourceStruct* OpenSoundOf(const SourceStruct& clip, LibraryList& library) {
    const std::string_view fileName = media::FileNameOf(clip.FileName[kFinalFiles]);
    // Cut at the first dot, so take.1.avi gives take; a name without a dot stays whole.
    std::string name(fileName.substr(0, fileName.find('.')));
    // The general search would come upon the clip's own picture file first.
    DirectoryList folders = AudioDirectories[kFinalFiles];
    folders.emplace_back(media::FolderOf(clip.FileName[kFinalFiles]));
    // The first folder with a match wins, the configured sound folders before the clip's own. If
    // none has one, AddMediaItem gets the bare name.
    for (const std::string& folder : folders) {
        if (const auto found = FindWithWriter(media::JoinPath(folder, name), false)) {
            name = *found;
            break;
        }
    }
    return AddMediaItem(library, {.names = {name, ""}, .wantVideo = false});
}

// Makes the item on `sound` that stands for `old`. Only an item on the composition hands on its
// row and start; a bin item gets 0 for both.
ItemStruct* AddSoundItem(IncomingItems& incoming, SourceStruct* sound, const ItemStruct& old) {
    ItemStruct* const item = incoming.Add(sound, {.inBin = !old.OnComposition,
                                                  .videoRow = -1,
                                                  .audioRow = old.OnComposition ? old.Row : 0,
                                                  .start = old.OnComposition ? old.Start : 0,
                                                  .in = old.In,
                                                  .out = old.Out,
                                                  .name = old.Name,
                                                  .thumbnailMode = old.ThumbnailMode,
                                                  .binPath = old.BinPath});
    if (!item) return nullptr;
    item->EdgeMode = old.EdgeMode;
    item->Notes = old.Notes;
    // Copies just the TapeInfo base; the rest of the sound source stays as it was opened.
    static_cast<TapeInfo&>(*item->Source) = *old.Source;
    return item;
}

void ReplaceAudioItem(IncomingItems& incoming, ItemStruct* old, ItemStruct* item) {
    item->GraphFlag = old->GraphFlag;
    item->GraphOn = old->GraphOn;
    item->GraphOn2 = old->GraphOn2;
    item->StereoFlag = old->StereoFlag;
    item->Graphs = old->Graphs;
    // The sound file may have another length than the clip, so the copied graphs are cut to the
    // new material.
    for (Graph& graph : item->Graphs) TruncateGraph(graph, item->MaterialLength);
    // Read before FreeItem, since `old` is gone by the time the new item is linked.
    ItemStruct* const partner = old->Partner;
    ItemListRemove(incoming.audio, old);
    FreeItem(old);
    LinkPartner(partner, item);
}

void MoveToSoundFile(IncomingItems& incoming, const SourceStruct& clip, SourceStruct* sound) {
    for (ItemStruct* old : ItemList(clip.Items)) {
        if (old->OnComposition) continue;
        ItemStruct* const item = AddSoundItem(incoming, sound, *old);
        // A failed Add ends the work without a message; items moved so far stay moved.
        if (!item) return;
        LinkPartner(old, item);
    }
    // The clip's audio items lie on the other half of its file.
    for (ItemStruct* old : ItemList(incoming.audio)) {
        if (old->Source == sound || old->Source->FileName != clip.FileName ||
            old->Source->TapeStart != clip.TapeStart)
            continue;
        ItemStruct* const item = AddSoundItem(incoming, sound, *old);
        if (!item) return;
        ReplaceAudioItem(incoming, old, item);
    }
}

void SplitSoundFromPictures(IncomingItems& incoming, bool mayRename) {
    // A copy again: OpenSoundOf adds sources to this very library.
    for (const SourceStruct* clip : LibraryList(incoming.library)) {
        if (!IsCapturedWithSound(*clip) || !clip->HasVideo) continue;
        // The first clip whose folder gives a new name settles it; later clips no longer rename
        // the project.
        if (mayRename && TakeNameOfFolder(clip->FileName[kFinalFiles])) mayRename = false;
        SourceStruct* const sound = OpenSoundOf(*clip, incoming.library);
        if (!sound) return;
        MoveToSoundFile(incoming, *clip, sound);
    }
}

void AddMissingBinItems(IncomingItems& incoming) {
    for (SourceStruct* source : LibraryList(incoming.library)) {
        // A source without items is passed over, since the new item's speed, effect number and
        // name come from the first one.
        if (!source->IsMedia() || source->Items.empty() || CountBinItems(source->Items) != 0) continue;
        const ItemStruct& first = *source->Items[0];
        if (!incoming.Add(source, {.inBin = true,
                                   .speed = first.Speed,
                                   .effectNumber = first.EffectNumber,
                                   .name = first.Name}))
            return;
    }
}

}  // namespace

// Video and volume graphs run the other way from the percentage. A volume of 0 percent becomes
// kGraphMax, 50 becomes unity gain and 100 becomes 0; 25 percent is level 75, halfway between
// unity and kGraphMax. The two halves have different slopes unless unity lies in the middle. The
// other audio graphs keep their direction.
int GraphValueFromPercent(int percent, TrackKind track, int graph) {
    const auto share = [](int part, int whole, int range) { return part * range / whole; };
    int value = share(percent, 100, kGraphMax);
    if (track == TrackKind::Video) {
        value = kGraphMax - value;
    } else if (graph <= kRightVolumeGraph) {
        const int unity = UnityGainValue();
        const int level = 100 - percent;
        value = level > 50 ? unity + share(level - 50, 50, kGraphMax - unity) : share(level, 50, unity);
    }
    // ParseGraph lets values up to 255 through, so a percentage can exceed 100; for video that
    // gives a negative value, which becomes 0 here.
    return std::clamp(value, 0, kGraphMax);
}

bool RelinkProjectMedia(IncomingItems& incoming, bool mayRename) {
    if (FindSource(incoming.library, IsCapturedWithSound)) {
        if (AskMessage(Text::AudioMustBeSplit, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return false;
        SplitSoundFromPictures(incoming, mayRename);
    }
    AddMissingBinItems(incoming);
    return true;
}

}  // namespace corvel
