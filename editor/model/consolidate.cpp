// Cutting the tape sources down to what the project uses: RelinkSources of tape_sources.h.
#include <algorithm>

#include "callback/texts/bins.h"
#include "callback/texts/model.h"
#include "editor/model/bins.h"
#include "editor/model/item_creation.h"
#include "editor/model/item_lifecycle.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/model/tape_sources.h"
#include "editor/model/thumbnails.h"
#include "editor/model/undo.h"
#include "editor/settings/messages.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

// A stretch of tape, in frames, and the items that play from it.
struct Stretch {
    // Both are positions on the tape, as TapeStart and TapeLength are, not offsets into the
    // source.
    int start = 0;
    int end = 0;
    ItemList::Items items{};
    int number = 0;  // for its file's name
};

bool IsOffline(const SourceStruct& source) {
    return !source.Open[kFinalFiles] && !source.Open[kThumbnailFiles];
}

int FramesToItemMs(const ItemStruct* item, int frames) {
    return SourceUnitsToMs(item, frames, SourceUnit::Frames, SpeedMode::Apply);
}

// Takes the bin item that comes last by start, or null when all items are on the composition.
ItemStruct* LastBinItem(const SourceStruct& source) {
    const ItemList::Items items = ItemsByStart(source.Items);
    const auto found = std::find_if(items.rbegin(), items.rend(),
                                    [](const ItemStruct* item) { return !item->OnComposition; });
    return found == items.rend() ? nullptr : *found;
}

// Keeps the item on the same pictures although its source now starts elsewhere. If the old source
// starts at frame 1000 and the target at 1200, In and Out go back by the time of 200 frames at the
// item's speed. The offset needs the old source's TapeStart, so it is worked out before
// item->Source changes. The clamp keeps In from falling below 0.
void MoveItemToStretch(ItemStruct* item, SourceStruct* target) {
    const int offsetMs = FramesToItemMs(item, target->TapeStart - item->Source->TapeStart);
    item->In = std::max(item->In - offsetMs, 0);
    item->Out -= offsetMs;
    item->MaterialLength = FramesToItemMs(item, target->TapeLength - target->TapeStart);
    for (Graph& graph : item->Graphs) ShiftGraph(graph, -offsetMs, item->MaterialLength);
    InvalidateItemIndexes(item);

    // Both item lists and the item's Source change together, so that each item is listed by the
    // source it points to.
    ItemListRemove(item->Source->Items, item);
    item->Source = target;
    ItemListAdd(target->Items, item);
}

// Replaces each tape source by one new source per stretch in use. New sources gather in
// newSources_ and files to delete in retired_, and both are dealt with after all sources have been
// handled. An object serves for one Run.
class Consolidation {
public:
    explicit Consolidation(const ConsolidateOptions& options) : options_(options) {}

    void Run() {
        // A copy of the list, since Consolidate removes sources from Library.
        for (SourceStruct* source : LibraryList::Sources(Library.begin(), Library.end())) {
            if (source->IsMedia() && source->HasTapeTimecode) Consolidate(source);
        }
        MergeLibrary(Library, newSources_);
        RenumberBinItems(Library);
        // Deletion comes after the merge, because DeleteRetiredFiles searches Library for sources
        // that still read a file.
        if (!DeleteRetiredFiles())
            ShowMessage(Text::SomeFilesNotDeleted, MyLoadString(Text::ConsolidateCaption));
    }

private:
    void Consolidate(SourceStruct* source) {
        const std::vector<Stretch> stretches = UsedStretches(*source);
        // The stretch covers the whole source, so there is nothing to cut. The source itself
        // stays, and its files are retired only if originals go and unchanged ones are not to be
        // kept.
        if (!stretches.empty() && stretches[0].start == source->TapeStart &&
            stretches[0].end == source->TapeLength) {
            if (!options_.deleteOriginals || options_.keepUnchanged) return;
            RetireFiles(source);
            source->TapeFlag2 = true;
            RefreshItemsIcons(source);
            for (const ItemStruct* item : source->Items) {
                if (item->OnComposition) RefreshItemSpan(item);
            }
            return;
        }

        // Settled before the loop, because moving items away changes source->Items. If bin items
        // do not count as use, they are in no stretch, so each new source gets a bin item of its
        // own. A source with no stretch at all passes both loops and is simply removed.
        const bool needsBinItems = HasCompositionItem(source->Items) && !options_.trimsInComp;
        for (const Stretch& stretch : stretches) {
            SourceStruct* const target = NewSourceFor(*source, stretch, &stretch == &stretches[0]);
            if (needsBinItems) AddBinItem(*source, target, stretch);
            for (ItemStruct* item : stretch.items) MoveItemToStretch(item, target);
            RefreshItemsIcons(target);
        }
        // Only now does no segment that is built anew read from the old source.
        for (const Stretch& stretch : stretches) {
            for (const ItemStruct* item : stretch.items) {
                if (item->OnComposition) RefreshItemSpan(item);
            }
        }
        // RetireFiles reads the source's file names and closes its readers, so it must run before
        // the source is freed.
        if (options_.deleteOriginals) RetireFiles(source);
        LibraryListRemove(Library, source);
        FreeSource(source, false);
    }

    // Adds the leads and clamps to the source's range. With TapeStart 1000, an item that begins 10
    // frames in and a lead-in of 25 give 985, which becomes 1000.
    Stretch StretchOf(const ItemStruct* item) const {
        const SourceStruct& source = *item->Source;
        const auto onTape = [&](int ms, int lead) {
            const int frame =
                source.TapeStart + MsToSourceUnits(item, ms, SourceUnit::Frames, SpeedMode::Apply) + lead;
            return std::max(std::min(frame, source.TapeLength), source.TapeStart);
        };
        return {onTape(item->In, -options_.leadIn), onTape(item->Out, options_.leadOut)};
    }

    // In the order of their first items on the time line.
    std::vector<Stretch> UsedStretches(const SourceStruct& source) const {
        // Which trim option applies to the bin items depends on whether the source is used on the
        // composition. Items on the composition are included regardless.
        const bool withBinItems =
            HasCompositionItem(source.Items) ? options_.trimsInComp : options_.trimsNotInComp;
        const auto isIncluded = [=](const ItemStruct* item) { return item->OnComposition || withBinItems; };

        std::vector<Stretch> stretches;
        ItemList::Items waiting = ItemsByStart(source.Items);
        // visit also counts the items skipped here, so stretch numbers are distinct but may have
        // gaps.
        for (int visit = 0; !waiting.empty(); ++visit) {
            if (!isIncluded(waiting[0])) {
                waiting.erase(waiting.begin());
                continue;
            }
            Stretch& stretch = stretches.emplace_back(StretchOf(waiting[0]));
            stretch.number = visit;
            // Takes an item that overlaps or touches the stretch and widens the stretch to hold
            // it. From 100-200, 300-400 and 180-320 the first pass skips the second item and grows
            // to 100-320 with the third; the next pass then takes 300-400 as well.
            const auto absorb = [&](ItemStruct* item) {
                const Stretch own = StretchOf(item);
                const bool overlaps = own.start <= stretch.end && own.end >= stretch.start;
                // An empty stretch accepts the first included item without a test, so every round
                // removes at least one item and the outer loop ends.
                if (!isIncluded(item) || !(overlaps || stretch.items.empty())) return false;
                stretch.start = std::min(stretch.start, own.start);
                stretch.end = std::max(stretch.end, own.end);
                stretch.items.push_back(item);
                return true;
            };
            // An item that widens the stretch may bring it within reach of one already passed over.
            for (bool grew = true; grew;) grew = std::erase_if(waiting, absorb) != 0;
        }
        return stretches;
    }

    // Copies the tape data of the old source, then narrows it to the stretch. File names are
    // carried over only when the originals are to be deleted: the first stretch takes the old
    // name, later ones a name split with their number, such as "01" for number 1.
    SourceStruct* NewSourceFor(const SourceStruct& old, const Stretch& stretch, bool isFirst) {
        SourceStruct* const source =
            AddMediaItem(newSources_, {.wanted = {}, .wantAudio = old.HasAudio, .wantVideo = old.HasVideo});
        static_cast<TapeInfo&>(*source) = old;
        source->TapeStart = stretch.start;
        source->TapeLength = stretch.end;
        source->TapeFlag2 = true;
        if (!options_.deleteOriginals) return source;

        source->FileName = old.FileName;
        if (!isFirst) {
            SplitSequenceName(source, media::Format("0%i", stretch.number));
            if (FindSameFile(Library, source) && FindSameFile(newSources_, source)) source->FileName = {};
        }
        source->GivenName = source->FileName;
        return source;
    }

    void AddBinItem(const SourceStruct& old, SourceStruct* source, const Stretch& stretch) {
        const ItemStruct& first = *stretch.items[0];
        ItemStruct* const item = AddItemFromSource(newSources_, source,
                                                   {
                                                       .inBin = true,
                                                       .audioRow = old.HasVideo ? -1 : 0,
                                                       .out = FramesToMs(stretch.end - stretch.start),
                                                       .speed = first.Speed,
                                                       .name = first.Name,
                                                       .thumbnailMode = first.ThumbnailMode,
                                                       .privateFile = first.PrivateDataFile,
                                                   });
        if (!item) return;
        // The former bin item gives the notes and the place among the bins. Notes on the items in
        // the stretch override these, and the last that are not empty win.
        if (const ItemStruct* former = LastBinItem(old)) {
            item->Notes = former->Notes;
            item->BinPath = former->BinPath;
        }
        for (const ItemStruct* used : stretch.items) {
            if (!used->Notes.empty()) item->Notes = used->Notes;
        }
    }

    // Readers are closed at once, but the file is only noted for deletion. The pictures and the
    // sound of one file are separate sources, so a path may turn up twice and is listed once,
    // whatever its case.
    void RetireFiles(SourceStruct* source) {
        for (int quality = 0; quality < kQualityCount; ++quality) {
            if (!source->Open[quality]) continue;
            CloseSourceReaders(source, quality);
            const auto isIt = [&](const SourceFile& file) {
                return media::EqualNoCase(file.path, source->FileName[quality]);
            };
            if (std::none_of(retired_.begin(), retired_.end(), isIt)) retired_.emplace_back(*source, quality);
        }
    }

    // The other half of a file is a source of its own, which may have stayed.
    bool DeleteRetiredFiles() const {
        // One failure does not stop the rest from being deleted. A file that is still read stays
        // and does not count as a failure.
        bool allDeleted = true;
        for (const SourceFile& file : retired_) {
            const auto readsIt = [&](const SourceStruct& source) {
                return (source.Open[kFinalFiles] &&
                        media::EqualNoCase(source.FileName[kFinalFiles], file.path)) ||
                       (source.Open[kThumbnailFiles] &&
                        media::EqualNoCase(source.FileName[kThumbnailFiles], file.path));
            };
            if (!FindSource(Library, readsIt)) allDeleted &= file.Delete();
        }
        return allDeleted;
    }

    // A reference, so the options must outlive this object.
    const ConsolidateOptions& options_;
    LibraryList newSources_;
    std::vector<SourceFile> retired_;
};

// Keeps a half that will be captured alone from overwriting the file of its former other half.
void GiveOwnName(SourceStruct* source, std::string_view suffix) {
    // Only a source without open files is renamed, and only if another shares its file. If the new
    // name is taken as well, the file names are cleared and GivenName stays as it was.
    if (!IsOffline(*source) || !FindSameFile(Library, source)) return;
    SplitSequenceName(source, suffix);
    if (FindSameFile(Library, source)) {
        source->FileName = {};
    } else {
        source->GivenName = source->FileName;
    }
}

// Clears the tape flags of the half that is not there: TapeFlagC for the picture track, the other
// four for the sound tracks. A source with pictures keeps its sound flags unless another source
// shares its file.
void MakeLoneHalf(SourceStruct* source) {
    if (source->HasAudio && source->TapeFlagC) {
        GiveOwnName(source, "_a");
        source->TapeFlagC = false;
    } else if (source->HasVideo && source->HasTapeAudio() && FindSameFile(Library, source)) {
        GiveOwnName(source, "_v");
        source->TapeFlagA = source->TapeFlagB = source->TapeWord1 = source->TapeWord2 = false;
    }
}

// Prefers the first bin item; a source with items only on the composition gives its last one.
ItemStruct* LeadingItem(const SourceStruct& source) {
    const auto found = std::find_if(source.Items.begin(), source.Items.end(),
                                    [](const ItemStruct* item) { return !item->OnComposition; });
    return found != source.Items.end() ? *found : ItemListAt(source.Items, source.Items.size() - 1);
}

void PairHalves(SourceStruct& one, SourceStruct& other) {
    ItemStruct* const a = LeadingItem(one);
    ItemStruct* const b = LeadingItem(other);
    // Links only two free items of the same kind, both in bins or both on the composition. This
    // also ends the second visit to a pair, when the loop in PairTapeSources reaches the other
    // half.
    if (!a || !b || a->Partner || b->Partner || a->OnComposition != b->OnComposition) return;
    LinkPartner(a, b);
    // Both are captured under one name; a file that is in use keeps its own.
    for (int quality = 0; quality < kQualityCount; ++quality) {
        if (BaseNamesEqual(one.FileName[quality], other.FileName[quality])) continue;
        for (SourceStruct* source : {&one, &other}) {
            if (!source->Open[quality]) source->FileName[quality].clear();
        }
    }
}

void PairTapeSources() {
    for (SourceStruct* source : Library) {
        // Only a source with sound alone or pictures alone can be a half.
        if (!source->IsMedia() || !source->HasTapeTimecode || source->HasAudio == source->HasVideo) continue;
        // The last argument asks for the opposite kind: sound if this source has pictures, else
        // pictures.
        SourceStruct* const other = FindSourceByTape(Library, source->TapeName, source->TapeStart,
                                                     source->TapeLength, source->HasVideo);
        if (other) {
            PairHalves(*source, *other);
        } else {
            MakeLoneHalf(source);
        }
    }
}

}  // namespace

// Undo records are cleared first, as they hold items whose sources are about to be freed. Without
// trimsInComp the bin items may be new ones from AddBinItem, which links no partners, so the
// halves are then matched again by tape name and range.
void RelinkSources(const ConsolidateOptions& options) {
    ClearUndo();
    ProjectModified = true;
    Consolidation(options).Run();
    if (!options.trimsInComp) PairTapeSources();
}

}  // namespace corvel
