/*
 * Reads a project file into a StoredProject, builds live items from it in an IncomingItems, and
 * commits them as the last step. ItemLoader works in two passes: the first opens each item's
 * source, creates the item and restores its stored state; the second links partners and effect
 * inputs, which the file gives as positions and which may point forward. Items that were left out
 * stay as null entries, so that the positions still fit. Settings are applied before the items are
 * loaded, markers only when nothing can fail any more.
 */
#include <cmath>
#include <map>
#include <unordered_set>

#include "callback/texts/common.h"
#include "callback/texts/project.h"
#include "editor/base/abort.h"
#include "editor/composition/status_help.h"
#include "editor/composition/waveform.h"
#include "editor/model/bins.h"
#include "editor/model/item_parameters.h"
#include "editor/model/markers.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/project/body_codec.h"
#include "editor/project/older_projects.h"
#include "editor/project/project_file.h"
#include "editor/project/project_settings.h"
#include "editor/project/stored_sources.h"
#include "editor/settings/directories.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/wait_cursor.h"

namespace corvel {
namespace {

std::optional<StoredProject> ReadProjectFile(const std::string& path) {
    std::optional<media::Bytes> bytes = win::ReadWholeFile(path);
    if (!bytes) return std::nullopt;
    const ProjectHeader header = ReadProjectHeader(*bytes);
    // Decoding can fail and leave `bytes` empty, hence the second test below.
    if (IsEncodedProject(header)) bytes = DecodeProjectBody(path, header.versionOffset);
    return bytes ? ParseProjectBody(*bytes, header.magic) : std::nullopt;
}

// False when a device had to be replaced.
bool ApplyHeaders(const StoredProject& project, const std::string& defaultName) {
    ShowStatusHelp(Help::Reading, MyLoadString(Text::ReadingHeaders));
    bool allFound = true;
    int quality = 0;
    // The &= does not stop early, so a missing device in the first settings does not keep the
    // second from being applied. The place in the file, from 0, is the quality number.
    for (const StoredSettings& settings : project.settings) allFound &= ApplySettings(settings, quality++);
    if (project.IsOlderThan(1.2f)) MasterGain = UseMasterGainInFileRender = 0;
    // The default counts only if there is still no name after the settings were applied.
    if (ProjectName.empty()) ProjectName = defaultName;
    CheckProjectDevices();
    return allFound;
}

// An item's private data as a file of its stored name, for as long as it takes the item to copy it.
class PrivateFile : win::Pinned {
public:
    explicit PrivateFile(const StoredItem& item) {
        if (!item.privateData || item.privateData->empty()) return;
        // The process id keeps two running instances from writing over each other's file.
        folder_ = win::TempFolder() + media::Format("corvel%lu", GetCurrentProcessId());
        // The folder may exist already, so the result is not looked at; if it cannot be made, the
        // write below fails.
        CreateDirectoryA(folder_.c_str(), nullptr);
        path_ = folder_ + '\\' + (item.privateName.empty() ? "private.dat" : item.privateName);
        // `path_` is set before the write, so the destructor also deletes a file that was written
        // only in part.
        failed_ = !win::WriteWholeFile(path_, *item.privateData);
    }
    ~PrivateFile() {
        if (path_.empty()) return;
        DeleteFileA(path_.c_str());
        RemoveDirectoryA(folder_.c_str());
    }

    bool Failed() const { return failed_; }
    const std::string& Path() const { return path_; }  // empty without data

private:
    std::string folder_;
    std::string path_;
    bool failed_ = false;
};

// On the composition a stored partner marks the audio half of a pair, even if the record claims
// video; in a bin the lack of video decides. ItemLoader::Run numbers the video items by this same
// test, so a change here shifts the positions that Link reads.
bool IsAudioItem(const StoredItem& item) {
    if (item.inBin) return !item.hasVideo;
    return item.partner != StoredItem::kNoPartner || (item.hasAudio && !item.hasVideo);
}

// The request points into `stored.params`, so `stored` must outlive it. The row that does not
// apply is -1. Load adds the path of the private file afterwards.
ItemRequest RequestFor(const StoredItem& stored) {
    const bool audio = IsAudioItem(stored);
    return {.inBin = stored.inBin && !stored.IsRendered(),
            .videoRow = audio ? -1 : stored.row,
            .audioRow = audio ? stored.row : -1,
            .start = stored.start,
            .in = stored.in,
            .out = std::min(stored.out, stored.materialLength),
            .speed = stored.speed,
            .effectNumber = stored.effectNumber,
            .name = stored.name,
            .params = stored.params ? stored.params->data() : nullptr,
            .paramsSize = stored.params ? static_cast<uint32_t>(stored.params->size()) : 0,
            .thumbnailMode = stored.thumbnailMode};
}

// Replaces the whole TapeInfo, so members not listed here go back to their defaults. When several
// items share a source, the last one in the file wins.
void RestoreSource(SourceStruct& source, const StoredItem& stored) {
    source.Wanted = stored.wanted;
    static_cast<TapeInfo&>(source) = {.HasTapeTimecode = stored.hasTapeTimecode,
                                      .TapeFlag2 = stored.toBeCaptured,
                                      .TapeFlagB = stored.tapeAudio[0],
                                      .TapeFlagA = stored.tapeAudio[1],
                                      .TapeWord2 = stored.tapeAudio[2],
                                      .TapeWord1 = stored.tapeAudio[3],
                                      .TapeFlagC = stored.tapeVideo,
                                      .TapeName = stored.tapeName,
                                      .TapeStart = stored.tapeStart,
                                      .TapeLength = stored.tapeLength,
                                      .DropFrame = stored.dropFrame};
}

void RestoreAttributes(ItemStruct& item, const StoredItem& stored) {
    constexpr int kCropOfFormerSwitch = 30;
    item.Name = stored.name;
    item.Notes = stored.notes;
    item.Speed = stored.speed;
    item.EdgeMode = static_cast<TrimMode>(stored.edgeMode);
    // A horizontal 1 with a vertical 0 is taken for the former switch and becomes 30; 1 with a
    // vertical 5 stays 1.
    item.CropH = stored.cropH == 1 && stored.cropV == 0 ? kCropOfFormerSwitch : stored.cropH;
    item.CropV = stored.cropV;
    item.PictureFlag = stored.pictureFlag;
    item.StereoFlag = stored.stereoFlag;
    item.GraphsFlag = stored.graphsFlag;
    item.GraphFlag = stored.graphFlag;
    item.GraphOn = stored.graphOn;
    // The two pan graphs are on whatever the file says. This has to follow the assignment above,
    // which would overwrite it.
    item.GraphOn[kLeftPanGraph] = item.GraphOn[kRightPanGraph] = true;
    item.GraphOn2 = stored.graphOn2;
    item.BinPath = stored.binPath;
    item.OwnBinId = stored.ownBinId;
    if (!item.OwnBinId.empty()) UpdateBinIdCounter(item.OwnBinId);
}

// True also when there is nothing to restore: no block, an empty one, or a source that is no
// filter module. False ends the whole load.
bool RestoreFilterParams(ItemStruct& item, const StoredItem& stored) {
    if (!stored.filterParams || stored.filterParams->empty() || !item.Source->IsFilterModule()) return true;
    // With GMEM_FIXED the handle is itself the address, so the bytes can be copied in without
    // GlobalLock.
    const win::GlobalMemory block(GlobalAlloc(GMEM_FIXED, stored.filterParams->size()));
    if (!block) return false;
    std::memcpy(block.Get(), stored.filterParams->data(), stored.filterParams->size());
    return CopyFilterParams(&item, block.Get());
}

// The stored graphs go, in their order, to the graphs that the new item has.
void RestoreGraphs(ItemStruct& item, const StoredItem& stored, bool inPercent) {
    auto nodes = stored.graphs.begin();
    for (int index = 0; index < kGraphCount; ++index) {
        Graph& graph = item.Graphs[index];
        // A graph that is empty in the new item uses up no stored graph.
        if (graph.empty()) continue;
        // The iterator moves on even past an empty stored graph, which keeps the later ones paired
        // correctly; the item then keeps its own graph.
        if (nodes != stored.graphs.end() && !(nodes++)->empty()) {
            const std::vector<StoredNode>& own = nodes[-1];
            // ParseGraph sorted the nodes, so the front one is the earliest. If it lies after 0,
            // the item's own first node is kept ahead of it.
            graph.resize(own.front().position > 0 ? 1 : 0);
            for (const StoredNode& node : own) {
                const int value =
                    inPercent ? GraphValueFromPercent(node.value, item.Track, index) : node.value;
                graph.push_back({node.position, value, node.left, node.right});
            }
            // Holds the last value to the end of the material. Stored nodes at 500 and 2000 in
            // material of 3000 become the item's own first node, 500, 2000, and a node at 3000
            // with the value of 2000. A single node at 0 gets a second one at the end.
            if (graph.back().Position < item.MaterialLength || graph.size() < 2)
                graph.push_back({item.MaterialLength, graph.back().Value});
        }
        TruncateGraph(graph, item.MaterialLength);
    }
}

// Two projects number their bins alike, and bins with one id would share their contents.
void RenumberBins(const LibraryList& library) {
    const ItemList::Items items = BuildLibraryView(library, {});
    std::map<std::string, std::string, std::less<>> newIds;
    for (ItemStruct* item : items) {
        if (!item->Source->IsBin()) continue;
        // Items that carry the same bin id get the same new one, because try_emplace keeps the
        // first entry. NewBinId is called even then, and its result is dropped.
        const std::string& id = newIds.try_emplace(item->OwnBinId, NewBinId()).first->second;
        item->OwnBinId = id;
    }
    for (ItemStruct* item : items) {
        std::string path = kRootBinPath;
        for (const std::string_view id : media::Split(item->BinPath, '\\')) {
            if (const auto renamed = newIds.find(id); !id.empty() && renamed != newIds.end())
                path += renamed->second + '\\';
        }
        item->BinPath = path;
    }
    MarkLibraryViewStale();
}

class ItemLoader {
public:
    // Keeps references to the project and the incoming items, so both must outlive the loader. It
    // is good for one Run, since the position lists are not cleared.
    ItemLoader(const StoredProject& project, bool merge, IncomingItems& incoming)
        : project_(project), merge_(merge), incoming_(incoming) {}

    bool Run() {
        for (const StoredItem& stored : project_.items) {
            ItemStruct* item = nullptr;
            // A stop by the user looks like a read failure to LoadProject, which shows the same
            // message for both.
            if (!Load(stored, item) || CheckUserAbort()) return false;
            // Null is pushed too, here and below, so that `loaded_` runs parallel to the project's
            // items.
            loaded_.push_back(item);
            // Rendered items take no part in the numbering that partners and inputs use.
            if (stored.IsRendered()) continue;
            if (stored.inBin) {
                binItems_.push_back(item);
            } else if (!IsAudioItem(stored)) {
                videoItems_.push_back(item);
            }
        }
        for (size_t index = 0; index < loaded_.size(); ++index) {
            if (loaded_[index] && !project_.items[index].IsRendered())
                Link(loaded_[index], project_.items[index]);
        }
        MarkLibraryViewStale();
        RenumberBinItems(incoming_.library);
        if (!sources_.LeftOut().empty())
            AppMessageBox(Text::ItemsLeftOut, {}, sources_.LeftOut(), kMessageNotice);
        return true;
    }

private:
    // `item` stays null for one that is left out. False when going on would lose some of the file's data.
    bool Load(const StoredItem& stored, ItemStruct*& item) {
        // The item stays null without a notice: a merge takes no rendered files, nor are they
        // taken from files before version 4.
        if (stored.IsRendered() && (merge_ || project_.IsOlderThan(4.0f))) return true;
        // exchange returns the former name, so a run of items with one name updates the status
        // line once.
        if (std::exchange(shownName_, stored.name) != stored.name) ShowStatusHelp(Help::Reading, stored.name);
        LibraryList& list = stored.renderedVideo   ? incoming_.renderedVideo
                            : stored.renderedAudio ? incoming_.renderedAudio
                                                   : incoming_.library;
        SourceStruct* const source = sources_.Open(stored, list);
        if (!source) return true;
        // In files this old a stored partner is proof enough that the source has sound. Set before
        // the item is made from the source.
        if (project_.IsOlderThan(2.1f) && stored.partner != StoredItem::kNoPartner && source->IsMedia())
            source->HasAudio = true;

        // Must live to the end of the function: both the item and the former bin item are created
        // from a request that holds its path.
        const PrivateFile privateFile(stored);
        if (privateFile.Failed()) return false;
        ItemRequest request = RequestFor(stored);
        request.privateFile = privateFile.Path();
        item = stored.IsRendered() ? AddUnlistedItem(list, source, request) : incoming_.Add(source, request);
        if (!item) return true;
        Restore(*item, stored);
        return RestoreFilterParams(*item, stored) && AddFormerBinItem(*item, request);
    }

    void Restore(ItemStruct& item, const StoredItem& stored) {
        RestoreSource(*item.Source, stored);
        RestoreAttributes(item, stored);
        // The request led to times worked out anew; at a changed speed the stored ones are put
        // back and snapped. A speed within 0.001 of 1, such as 1.0005, counts as unchanged.
        if (std::abs(stored.speed - 1) > 0.001 && !project_.IsNoNewerThan(1.2f)) {
            item.MaterialLength = stored.materialLength;
            item.In = stored.in;
            item.Out = stored.out;
            SnapItemTimes(&item);
        }
        // Comes after the times, because the graphs are fitted to MaterialLength.
        RestoreGraphs(item, stored, project_.IsOlderThan(4.0f));
        if (stored.hasWaveform) BuildWaveform(&item);

        // A new bin item has the next free number, and keeps it when its stored one is taken.
        const int number = project_.IsNoNewerThan(3.0f) ? item.DragOrder : stored.dragOrder;
        const bool isListed = stored.inBin && !stored.IsRendered();
        // If two bin items are stored with number 5, the first gets 5 and the second keeps the
        // number it was created with, which then counts as used. Items outside the bins take the
        // stored number unchecked.
        if (!isListed || !orderNumbers_.contains(number)) item.DragOrder = number;
        if (isListed) orderNumbers_.insert(item.DragOrder);
    }

    // Before version 2 the bins were not stored.
    bool AddFormerBinItem(const ItemStruct& item, ItemRequest request) {
        // Two items mean that the source has one besides this, perhaps the bin item added for an
        // earlier use, so a second use adds no further one.
        if (!project_.IsOlderThan(2.0f) || item.Source->Items.size() >= 2) return true;
        request.inBin = true;
        // The bin item runs from 0 to the open end, whatever cut the composition item has.
        request.start = request.in = 0;
        request.out = kOpenEnd;
        return incoming_.Add(item.Source, request) != nullptr;
    }

    // Whether a stored position names another item of the list. One whose item was left out does: that
    // item is named already.
    static bool NamesOther(const ItemList::Items& items, int position, const ItemStruct* own) {
        return position >= 0 && position < std::ssize(items) && items[position] != own;
    }

    // Runs once every item exists. A link that cannot be made is noted for the message at the end
    // of Run, and the load goes on.
    void Link(ItemStruct* item, const StoredItem& stored) {
        const ItemList::Items& partners = stored.inBin ? binItems_ : videoItems_;
        if (stored.partner != StoredItem::kNoPartner) {
            if (NamesOther(partners, stored.partner, item)) {
                LinkPartner(item, partners[stored.partner]);
            } else {
                sources_.LeaveOut(stored, Text::LeftOutStrayPartner);
            }
        }
        if (stored.inBin || !item->Source->IsEffectOrTransition()) return;
        if (stored.cutLinks) sources_.LeaveOut(stored, Text::LeftOutCutLinks);
        // Joined with & and not &&, so that a stray position in one list does not keep the other
        // lists from being linked. Single inputs go to slot A as well.
        const bool linked = LinkInputs(item, InputSlot::A, stored.inputsA) &
                            LinkInputs(item, InputSlot::B, stored.inputsB) &
                            LinkInputs(item, InputSlot::A, stored.singleInputs);
        if (!linked) sources_.LeaveOut(stored, Text::LeftOutStrayLinks);
    }

    // False when a position names no item.
    bool LinkInputs(ItemStruct* effect, InputSlot slot, const std::vector<int>& positions) {
        bool named = true;
        for (const int position : positions) {
            if (!NamesOther(videoItems_, position, effect)) {
                named = false;
                continue;
            }
            ItemStruct* const input = videoItems_[position];
            // If the effect is already among the input's descendants, the link would close a loop;
            // it is passed over and does not count as stray. A null input is one that was left
            // out.
            if (input && !ItemHasDescendant(input, effect)) LinkInput(effect, slot, input);
        }
        return named;
    }

    const StoredProject& project_;
    const bool merge_;
    IncomingItems& incoming_;
    StoredSources sources_;
    // By position in the file, with null for each item that was left out.
    ItemList::Items loaded_, videoItems_, binItems_;
    std::unordered_set<int> orderNumbers_;
    std::string shownName_;
};

}  // namespace

bool LoadProject(const std::string& path, ItemList& videoTarget, ItemList& audioTarget, bool merge,
                 std::string defaultName) {
    const win::WaitCursor wait;
    AskForMissingFiles = true;
    // A flag left over from an earlier stop would end this load at its first item. `finish` clears
    // it again on each way out.
    AbortFlag = false;
    const media::ScopeExit finish([] {
        AbortFlag = false;
        ShowStatusHelp(Help::None);
    });

    const std::optional<StoredProject> project = ReadProjectFile(path);
    // For a merge or an unreadable file ApplyHeaders does not run, and the devices count as found,
    // so no message about them follows.
    const bool devicesFound = !project || merge || ApplyHeaders(*project, defaultName);
    IncomingItems incoming;
    if (!project || !ItemLoader(*project, merge, incoming).Run()) {
        ShowMessage(Text::TroubleReadingFile, path);
        return false;
    }
    // Comes before RenumberBins, so that bin paths of the items added here are renumbered as well.
    // A refusal needs no message, since the user has just chosen it.
    if (project->IsOlderThan(3.5f) && !RelinkProjectMedia(incoming, !merge)) return false;

    if (merge) {
        RenumberBins(incoming.library);
    } else {
        // Markers go straight into the project's list and could not be taken back by `incoming`,
        // so they wait until here.
        for (const StoredMarker& marker : project->markers) AddMarker(Markers, marker.timeMs, marker.text);
    }
    incoming.Commit(videoTarget, audioTarget);
    if (!devicesFound) ShowMessage(Text::DevicesReplaced);
    return true;
}

}  // namespace corvel
