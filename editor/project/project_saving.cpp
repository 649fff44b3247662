/*
 * Gathers the open project into a StoredProject, writes it to disk, and deletes the files of
 * renders that are no longer used. Items pass through StoreItem into one list: composition, bins,
 * then renders. Pointers between items become positions, so each group must be stored in the order
 * its Positions was built from. The whole body is in memory before a file is touched, so a failure
 * while gathering leaves the previous project file as it was. Separately, KeepRenders fills the
 * kept lists that DeleteFormerRenders later compares with the present renders.
 */
#include <tuple>
#include <unordered_map>

#include "callback/texts/common.h"
#include "callback/texts/engine.h"
#include "callback/texts/project.h"
#include "editor/engine/hooks.h"
#include "editor/engine/zones.h"
#include "editor/model/item_creation.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/markers.h"
#include "editor/model/source_opening.h"
#include "editor/project/body_codec.h"
#include "editor/project/project_file.h"
#include "editor/project/project_settings.h"
#include "editor/settings/messages.h"
#include "libs/media/path.h"
#include "libs/media/scope_exit.h"
#include "libs/win/file.h"
#include "libs/win/wait_cursor.h"

namespace corvel {
namespace {

// Where each item of a list stands in it.
class Positions {
public:
    // The size is read before the insertion, so three items get 0, 1 and 2. An item must occur
    // once: a repeat adds nothing, and later positions would fall behind.
    explicit Positions(const auto& items) {
        positions_.reserve(items.size());
        for (const ItemStruct* item : items) positions_.emplace(item, static_cast<int>(positions_.size()));
    }

    int Of(const ItemStruct* item, int absent) const {
        const auto found = positions_.find(item);
        return found == positions_.end() ? absent : found->second;
    }

    // An input outside the list gets the list's size, one past the last position: 5 among five
    // items. The other inputs so keep their places.
    std::vector<int> OfAll(const ItemList& items) const {
        std::vector<int> all;
        for (const ItemStruct* item : items) all.push_back(Of(item, static_cast<int>(positions_.size())));
        return all;
    }

private:
    std::unordered_map<const ItemStruct*, int> positions_;
};

// Needs an item with a source. Links, parameters and the rendered flags stay at their defaults for
// the callers to fill in.
StoredItem StoreItem(const ItemStruct& item) {
    const SourceStruct& source = *item.Source;
    StoredItem stored{.kind = static_cast<int>(source.Kind),
                      .fileNames = source.FileName,
                      .readerIds = source.ReaderDeviceID,
                      .wanted = source.Wanted,
                      .hasAudio = item.OnComposition ? item.IsAudio() : source.HasAudio,
                      // The loader takes an item with pictures for a video item.
                      .hasVideo = item.IsVideo(),
                      .hasWaveform = !source.Waveforms[0].empty(),
                      .tapeName = source.TapeName,
                      .hasTapeTimecode = source.HasTapeTimecode,
                      .toBeCaptured = source.TapeFlag2,
                      .dropFrame = source.DropFrame,
                      .tapeAudio = {source.TapeFlagB, source.TapeFlagA, source.TapeWord2, source.TapeWord1},
                      .tapeVideo = source.TapeFlagC,
                      .tapeStart = source.TapeStart,
                      .tapeLength = source.TapeLength,
                      .name = item.Name,
                      .notes = item.Notes,
                      .materialLength = item.MaterialLength,
                      .start = item.Start,
                      .in = item.In,
                      .out = item.Out,
                      .row = item.Row,
                      .speed = item.Speed,
                      .edgeMode = static_cast<int>(item.EdgeMode),
                      .cropH = item.CropH,
                      .cropV = item.CropV,
                      .pictureFlag = item.PictureFlag,
                      .stereoFlag = item.StereoFlag,
                      .graphsFlag = item.GraphsFlag,
                      .graphFlag = item.GraphFlag,
                      .graphOn = item.GraphOn,
                      .graphOn2 = item.GraphOn2,
                      .inBin = !item.OnComposition,
                      .binPath = item.BinPath,
                      .ownBinId = item.OwnBinId,
                      .dragOrder = item.DragOrder,
                      .thumbnailMode = item.ThumbnailMode,
                      .effectNumber = item.OnComposition && item.IsAudio() ? 0 : item.EffectNumber};
    for (const Graph& graph : item.Graphs) {
        if (graph.empty()) continue;
        std::vector<StoredNode>& nodes = stored.graphs.emplace_back();
        nodes.reserve(graph.size());
        for (const GraphNode& node : graph)
            nodes.push_back({node.Position, node.Value, node.Left, node.Right});
    }
    return stored;
}

media::Bytes CopyBlock(const void* block, size_t size) {
    const media::ByteSpan bytes = media::AsBytes(block, block ? size : 0);
    return {bytes.begin(), bytes.end()};
}

media::Bytes CopyGlobalBlock(HGLOBAL block, size_t mostBytes) {
    if (!block) return {};
    // The copy made in the return statement is complete before this guard unlocks the block.
    const media::ScopeExit unlock([=] { GlobalUnlock(block); });
    // GlobalSize can exceed the size asked for at allocation, so the caller's length caps it: a
    // block of 16 bytes with 10 in use yields 10.
    return CopyBlock(GlobalLock(block), std::min<size_t>(GlobalSize(block), mostBytes));
}

// False when the item's private data cannot be read.
bool StoreParameters(const ItemStruct& item, StoredItem& stored) {
    // A filter module without a block still gets an empty value; for other sources the field stays
    // unset.
    if (item.Source->IsFilterModule()) stored.filterParams = CopyGlobalBlock(item.FilterParams, SIZE_MAX);
    if (item.ParamBlock) {
        // ParamBlock is a global memory handle for some sources and a plain pointer for others, so
        // the source must be asked before it is read.
        stored.params = item.Source->UsesGlobalParamBlocks()
                            ? CopyGlobalBlock(item.ParamBlock, item.ParamBlockSize)
                            : CopyBlock(item.ParamBlock, item.ParamBlockSize);
    }
    if (item.PrivateDataFile.empty()) return true;
    stored.privateName = media::FileNameOf(item.PrivateDataFile);
    stored.privateData = win::ReadWholeFile(item.PrivateDataFile);
    // Data that was read lets the save go on. A file that exists but cannot be read fails it, so
    // that no project is written without that data. A file that is gone leads to the warning
    // below, and just its name is stored.
    if (stored.privateData || win::FileExists(item.PrivateDataFile)) return stored.privateData.has_value();
    // Data that is gone for good must not keep the rest of the work from ever being saved.
    ShowMessage(Text::TroubleReadingFile, item.PrivateDataFile);
    return true;
}

bool StoreComposition(std::vector<StoredItem>& items) {
    // Built from the full list first, since an input may stand later in it than the item that uses
    // it.
    const Positions positions(VideoItems);
    for (const ItemStruct* item : VideoItems) {
        StoredItem& stored = items.emplace_back(StoreItem(*item));
        if (!StoreParameters(*item, stored)) return false;
        if (!item->Source->IsEffectOrTransition()) continue;
        (item->InputCount < 2 ? stored.singleInputs : stored.inputsA) = positions.OfAll(item->InputsA);
        if (item->InputCount >= 2) stored.inputsB = positions.OfAll(item->InputsB);
    }
    for (const ItemStruct* item : AudioItems) {
        // The link is stored on the audio side only; the video item's record keeps no partner.
        items.emplace_back(StoreItem(*item)).partner = positions.Of(item->Partner, StoredItem::kNoPartner);
    }
    return true;
}

bool StoreBins(std::vector<StoredItem>& items) {
    const ItemList::Items binItems = BuildLibraryView(Library, {});
    const Positions positions(binItems);
    int written = 0;
    for (const ItemStruct* item : binItems) {
        StoredItem& stored = items.emplace_back(StoreItem(*item));
        if (!StoreParameters(*item, stored)) return false;
        const int partner = positions.Of(item->Partner, StoredItem::kNoPartner);
        // A partner is stored when it stands earlier or directly next. For a pair at 0 and 2, item
        // 0 skips it (2 > 1) and item 2 records 0 (0 <= 3); neighbours at 0 and 1 both record it.
        // No partner is -1, which passes and equals the default.
        if (partner <= ++written) stored.partner = partner;
    }
    return true;
}

// The hidden items are rendered afresh for every project that is opened.
bool BelongsToComposition(const SourceStruct* render) {
    // An empty list also gives true, so a render without items counts as belonging.
    return std::none_of(render->Items.begin(), render->Items.end(), IsHiddenItem);
}

void StoreRenders(const LibraryList& renders, bool StoredItem::*flag, std::vector<StoredItem>& items) {
    for (const SourceStruct* source : renders) {
        if (!BelongsToComposition(source)) continue;
        for (const ItemStruct* item : source->Items) items.emplace_back(StoreItem(*item)).*flag = true;
    }
}

std::optional<media::Bytes> BuildProjectBody() {
    StoredProject project{.settings = {StoreSettings(kFinalFiles), StoreSettings(kThumbnailFiles)}};
    for (const MarkerStruct& marker : Markers) project.markers.push_back({marker.Text, marker.Time});
    project.items.reserve(VideoItems.size() + AudioItems.size() + AllViewCount(Library));
    if (!StoreComposition(project.items) || !StoreBins(project.items)) return std::nullopt;
    StoreRenders(RenderedVideo, &StoredItem::renderedVideo, project.items);
    StoreRenders(RenderedAudio, &StoredItem::renderedAudio, project.items);
    return WriteProjectBody(project);
}

// Header and body go to a neighbouring file first, which then replaces the old one in a single
// move. Until that move succeeds, `path` still holds the previous project.
bool WriteProjectFile(const std::string& path, media::ByteSpan body) {
    const std::string beside = path + win::kWrittenBesideSuffix;
    if (win::WriteWholeFile(beside, WriteProjectHeader()) && EncodeProjectBody(beside, body) &&
        MoveFileExA(beside.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileA(beside.c_str());
    return false;
}

// Replaces the former content of `kept` with copies, so that the file names outlast changes to the
// live list.
void Keep(const LibraryList& renders, LibraryList& kept) {
    FreeLibraryList(kept, true);
    for (const SourceStruct* source : renders) {
        if (BelongsToComposition(source)) LibraryListAdd(kept, CopySource(source));
    }
}

void DeleteFormer(const LibraryList& kept, const LibraryList& renders) {
    for (const SourceStruct* source : kept) {
        // A present render with the same file names still needs those files.
        if (FindSourceByNames(renders, source->FileName)) continue;
        for (int quality = 0; quality < kQualityCount; ++quality) {
            if (source->Wanted[quality]) SourceFile(*source, quality).Delete();
        }
    }
}

}  // namespace

// Only running out of memory is caught; other exceptions reach the caller. Private data that
// cannot be read also ends in the message about a write error.
bool SaveProject(const std::string& path) try {
    const win::WaitCursor wait;
    const auto body = BuildProjectBody();
    if (body && WriteProjectFile(path, *body)) return true;
    ShowMessage(Text::ErrorWritingFile, path);
    return false;
} catch (const std::bad_alloc&) {
    ShowMessage(Text::CannotWriteFile, path);
    return false;
}

// The result can be dropped because SaveProject has already shown the failure.
void hooks::SaveProjectCopy(const std::string& path) {
    std::ignore = SaveProject(path);
}

// Must run while the lists still hold the old renders; afterwards it would record the new ones and
// leave DeleteFormerRenders nothing to delete.
void KeepRenders() {
    Keep(RenderedVideo, KeptVideoRenders);
    Keep(RenderedAudio, KeptAudioRenders);
}

void DeleteFormerRenders() {
    DeleteFormer(KeptVideoRenders, RenderedVideo);
    DeleteFormer(KeptAudioRenders, RenderedAudio);
}

}  // namespace corvel
