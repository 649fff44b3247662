/*
 * Reads an edit decision list through ImportEDL and builds the sources, bin items and timeline
 * items of a composition from its records. Cuts are placed first and leave their item in the
 * record's Slot; effects follow, because they name their inputs by record position and look them
 * up there. New sources gather in a library of the importer's own, which joins the project's once
 * everything is placed. The timeline offset must be set before anything else, as every start time
 * and the test for length depend on it. The records belong to the list reader and are freed after
 * the run.
 */
#include <algorithm>
#include <span>

#include "callback/texts/project.h"
#include "editor/base/program.h"
#include "editor/model/item_creation.h"
#include "editor/model/source_opening.h"
#include "editor/model/undo.h"
#include "editor/project/edl.h"
#include "editor/project/edl_records.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "libs/media/path.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

// Any code but the key's becomes a dissolve, so an unfamiliar transition still gets an item.
SourceRequest EdlEffectForCode(std::string_view code) {
    const bool isKey = media::EqualNoCase(code, kEdlKeyCode);
    const std::string path = ProgramDirectory() + (isKey ? "EFFECTS\\key.vfx" : "TRANS\\dissolve.tra");
    return {.names = {path, path},
            .kind = isKey ? SourceKind::Effect : SourceKind::Transition,
            .wantAudio = false};
}

// Undoes the track order of the export's SetAudioTracks. A length of zero or less means the list
// gives none, and the stretch is left open.
TapeInfo TapeOf(const _EDLItem& record) {
    return {.HasTapeTimecode = true,
            .TapeFlag2 = true,
            .TapeFlagB = record.AudioTracks[0] != 0,
            .TapeFlagA = record.AudioTracks[1] != 0,
            .TapeWord2 = record.AudioTracks[2] != 0,
            .TapeWord1 = record.AudioTracks[3] != 0,
            .TapeFlagC = record.VideoTrack != 0,
            .TapeName = record.TapeName,
            .TapeStart = record.TapeStart,
            .TapeLength = record.TapeLength > 0 ? record.TapeLength : kOpenEnd,
            .DropFrame = record.DropFrame != 0};
}

// Relies on bin items standing ahead of placed ones in Items.
ItemStruct* BinItemOf(const SourceStruct& source) {
    return CountBinItems(source.Items) > 0 ? source.Items[0] : nullptr;
}

// Each side has two tracks and either switches it on: a record with only track 2 plays on the left
// and is silent on the right.
void SwitchChannels(ItemStruct& sound, const _EDLItem& record) {
    sound.GraphOn[kLeftVolumeGraph] = record.AudioTracks[0] || record.AudioTracks[2];
    sound.GraphOn[kRightVolumeGraph] = record.AudioTracks[1] || record.AudioTracks[3];
}

class Importer {
public:
    explicit Importer(std::span<_EDLItem> records) : records_(records), sounds_(records.size()) {}

    void Run() {
        ChooseTimelineOffset();
        // Later passes read a null Slot as "not placed", so nothing may be left in it from the
        // reader.
        for (_EDLItem& record : records_) record.Slot = nullptr;
        // Counts down without going below zero: the test comes before the decrement, so three
        // records give 2, 1, 0 and an empty list gives nothing.
        for (size_t i = records_.size(); i-- > 0;) {
            if (!records_[i].EventCode[0] && Fits(records_[i])) AddCut(records_[i]);
        }
        LinkSeparatedHalves();
        // Goes forward, so an effect can find an earlier effect as its input as well as any cut.
        for (_EDLItem& record : records_) {
            if (record.EventCode[0] && record.VideoTrack && Fits(record)) AddEffect(record);
        }
        MergeLibrary(Library, library_);
        ClearUndo();
        // Records that end too late were skipped one by one above; the rest stay, and one message
        // covers them all.
        if (!std::all_of(records_.begin(), records_.end(), Fits)) ShowMessage(Text::EdlTooLong);
    }

private:
    // At 25 frames a second and an offset of one hour, record frame 90025 is 3601000 ms and lands
    // at 1000.
    static int TimeOf(int recordFrame) { return SnapToFrame(FramesToMs(recordFrame) - TimelineOffset); }
    static bool Fits(const _EDLItem& record) { return TimeOf(record.RecordOut) < kOpenEnd; }

    // Lists start at an hour or ten of timecode. The first event begins the composition, so that an export
    // begins with it, and the ruler reads the list's timecodes.
    void ChooseTimelineOffset() const {
        const auto first =
            std::min_element(records_.begin(), records_.end(),
                             [](const auto& a, const auto& b) { return a.RecordIn < b.RecordIn; });
        // An empty list leaves the offset alone, and a negative first frame counts as 0.
        if (first != records_.end()) TimelineOffset = FramesToMs(std::max(first->RecordIn, 0));
    }

    // Without a file name, a source is known by its stretch of tape and its tracks. All the flags
    // must agree, so records that use different tracks of one tape get separate sources.
    SourceStruct* FindOffline(const TapeInfo& tape, bool video) const {
        return FindSource(library_, [&](const SourceStruct& source) {
            return source.IsMedia() && source.FileName[kFinalFiles].empty() && source.HasVideo == video &&
                   source.IsStretchOf(tape.TapeName, tape.TapeStart, tape.TapeLength) &&
                   source.TapeFlagB == tape.TapeFlagB && source.TapeFlagA == tape.TapeFlagA &&
                   source.TapeWord2 == tape.TapeWord2 && source.TapeWord1 == tape.TapeWord1 &&
                   source.TapeFlagC == tape.TapeFlagC;
        });
    }

    // The source of one half of a cut. A file is looked for only once for each half.
    SourceStruct* SourceOf(const _EDLItem& record, bool video) {
        const std::string file = record.FileName;
        const auto isThatHalf = [&](const SourceStruct& source) {
            return source.IsMedia() && (video ? source.HasVideo : source.HasAudio) &&
                   media::EqualNoCase(source.GivenName[kFinalFiles], file);
        };
        // The picture and sound halves are looked up separately, so one file can give two sources.
        if (SourceStruct* known =
                file.empty() ? FindOffline(TapeOf(record), video) : FindSource(library_, isThatHalf))
            return known;
        return AddMediaItem(library_, {.names = {file, file},
                                       .wanted = {!file.empty(), false},
                                       .wantAudio = !video,
                                       .wantVideo = video});
    }

    // Where the list does not say at what time a file begins, the file does; a missing one begins at the
    // hour.
    void SetTape(SourceStruct& source, const _EDLItem& record) const {
        TapeInfo tape = TapeOf(record);
        if (record.FileName[0]) {
            // Gathers over all records of the file, since this runs once for a source: the
            // earliest frame used, and each track that some record uses.
            int firstUsed = record.SourceIn;
            for (const _EDLItem& other : records_) {
                if (!media::EqualNoCase(other.FileName, record.FileName)) continue;
                firstUsed = std::min(firstUsed, other.SourceIn);
                tape.TapeFlagB |= other.AudioTracks[0] != 0;
                tape.TapeFlagA |= other.AudioTracks[1] != 0;
                tape.TapeWord2 |= other.AudioTracks[2] != 0;
                tape.TapeWord1 |= other.AudioTracks[3] != 0;
                tape.TapeFlagC |= other.VideoTrack != 0;
            }
            // The file's own timecode is taken only if it begins no later than the first frame
            // used; otherwise that frame would lie before the file's start.
            if (record.TapeLength == 0 && source.HasTapeTimecode && source.TapeStart <= firstUsed) {
                tape.TapeStart = source.TapeStart;
                tape.TapeLength = source.TapeLength;
            } else if (record.TapeLength == 0 && FramesToMs(firstUsed) >= kOpenEnd) {
                // Rounds down to a whole hour. At 25 frames a second without drop frame an hour is
                // 90000 frames, so a first use at 95000 gives a start of 90000 and an In of 5000
                // frames.
                const int rate = media::NominalFrameRate(EdlFrameRate());
                const int hour = media::TimecodeToFrame({.hours = 1}, rate, tape.DropFrame);
                tape.TapeStart = firstUsed / hour * hour;
            }
        }
        // Replaces just the tape part of the source.
        static_cast<TapeInfo&>(source) = tape;
    }

    // In and Out count at the item's speed.
    static ItemRequest RequestFor(const _EDLItem& record, const SourceStruct& source, bool video,
                                  double speed) {
        // The reverse of the export. With the tape at 90000, SourceIn 90100 and speed 2, In is
        // frame 50; a record of 50 frames then puts Out at 100. A SourceIn before the tape's start
        // counts as the start.
        const int in = RoundHalfAway(std::max(record.SourceIn - source.TapeStart, 0) / speed);
        // A row of -1 asks for no item of that kind. Sound that comes with pictures goes to audio
        // row 0, since Row is then the pictures' row. The sum for Out is made in double, so it
        // cannot overflow an int on the way.
        return {.videoRow = video ? record.Row : -1,
                .audioRow = video               ? -1
                            : record.VideoTrack ? 0
                                                : record.Row,
                .in = FramesToMs(in),
                .out = FramesToMs(media::TruncateToInt(1.0 * in + record.RecordOut - record.RecordIn)),
                .speed = speed};
    }

    ItemStruct* BinItemFor(const _EDLItem& record, bool video) {
        SourceStruct* source = SourceOf(record, video);
        if (!source) return nullptr;
        // Only before the source has items, because their In and Out are counted from TapeStart
        // and would be off if it moved later.
        if (source->Items.empty()) SetTape(*source, record);
        ItemStruct* const known = BinItemOf(*source);
        // Further cuts from the same source share its bin item. The first record to use it thus
        // decides its name, range and channels.
        if (known && known->IsVideo() == video) return known;

        ItemRequest request = RequestFor(record, *source, video, 1.0);
        request.inBin = true;
        (video ? request.videoRow : request.audioRow) = 0;
        // The number is the record's position counted from zero, so the fourth record gives "Clip
        // 3". `record` must be an element of records_, not a copy.
        request.name = record.FileName[0]
                           ? std::string(media::FileNameOf(record.FileName))
                           : media::Format("Clip %i", static_cast<int>(&record - records_.data()));
        ItemStruct* const item = AddItemFromSource(library_, source, request);
        if (item && !video) SwitchChannels(*item, record);
        return item;
    }

    ItemStruct* Place(const ItemStruct& binItem, const _EDLItem& record, ItemRequest request) {
        request.place = true;
        // The offset is the earliest RecordIn, so only a negative RecordIn can fall below zero
        // here.
        request.start = std::max(TimeOf(record.RecordIn), 0);
        request.effectNumber = binItem.EffectNumber;
        request.name = binItem.Name;
        return AddItemFromSource(library_, binItem.Source, request);
    }

    void AddCut(_EDLItem& record) {
        ItemStruct* const pictures = record.VideoTrack ? BinItemFor(record, true) : nullptr;
        // A record without any audio track makes no sound half.
        ItemStruct* const sound = TapeOf(record).HasTapeAudio() ? BinItemFor(record, false) : nullptr;
        LinkPartner(pictures, sound);

        ItemStruct* const audio =
            sound ? Place(*sound, record, RequestFor(record, *sound->Source, false, 1.0)) : nullptr;
        if (audio) SwitchChannels(*audio, record);
        // Kept for LinkSeparatedHalves, as Slot holds the pictures only.
        sounds_[&record - records_.data()] = audio;
        if (!pictures) return;

        const int length = record.RecordOut - record.RecordIn, used = record.SourceOut - record.SourceIn;
        // Sound is placed at speed 1, so pictures placed with it keep that speed and both run
        // through the same source frames. A still uses one source frame whatever its length, so
        // its ratio says nothing. Otherwise 100 source frames over 50 record frames give speed 2.
        const bool keepsSpeed = audio || pictures->Source->IsStill || length <= 0 || used <= 0;
        const double speed = keepsSpeed ? 1.0 : static_cast<double>(used) / length;
        ItemStruct* const video =
            Place(*pictures, record, RequestFor(record, *pictures->Source, true, speed));
        record.Slot = video;
        LinkPartner(video, audio);
    }

    // A clip whose pictures go on into a transition without its sound comes as two records; its halves
    // stay together as those of a plain cut do.
    void LinkSeparatedHalves() {
        for (size_t i = 0; i < records_.size(); ++i) {
            // Partner counts from one. Zero wraps round to the largest size_t, which the range
            // test below rejects, so it means no partner; 3 means the record at position 2.
            const size_t other = static_cast<size_t>(records_[i].Partner) - 1;
            if (other >= records_.size() || !records_[i].VideoTrack) continue;
            auto* const video = static_cast<ItemStruct*>(records_[i].Slot);
            ItemStruct* const audio = sounds_[other];
            // Leaves alone halves that were not placed or that already have a partner, so a pair
            // named by both its records is linked once.
            if (!video || !audio || video->Partner || audio->Partner) continue;
            LinkPartner(video, audio);
            LinkPartner(BinItemOf(*video->Source), BinItemOf(*audio->Source));
        }
    }

    void AddEffect(_EDLItem& record) {
        SourceStruct* const source = AddMediaItem(library_, EdlEffectForCode(record.EventCode));
        if (!source) return;
        // A second dissolve or key uses the bin item of the first if the source already has one.
        ItemStruct* binItem = BinItemOf(*source);
        if (!binItem)
            binItem = AddItemFromSource(library_, source, {.inBin = true, .audioRow = -1, .effectNumber = 1});
        if (!binItem) return;

        const int length = FramesToMs(record.SourceOut - record.SourceIn);
        ItemStruct* const effect =
            Place(*binItem, record, {.videoRow = record.Row, .audioRow = -1, .out = length});
        if (!effect) return;
        record.Slot = effect;

        // Placing it has wired it to whatever lay near.
        for (const ItemList& guessed : {effect->InputsA, effect->InputsB}) {
            // The braces above copy both lists, so UnlinkInput can change the effect's own while
            // this walks through the copy.
            for (ItemStruct* input : guessed) UnlinkInput(effect, input);
        }
        if (effect->InputCount < 2) return;
        LinkInputs(effect, InputSlot::A, record.InputsA);
        LinkInputs(effect, InputSlot::B, record.InputsB);
    }

    // The list ends at kEdlEndOfInputs, and a null list links nothing. An input whose record was
    // not placed is passed over.
    void LinkInputs(ItemStruct* effect, InputSlot slot, const int32_t* indices) const {
        for (; indices && *indices != kEdlEndOfInputs; ++indices) {
            if (void* input = records_[*indices].Slot)
                LinkInput(effect, slot, static_cast<ItemStruct*>(input));
        }
    }

    // Not owned: ImportEdl frees the records once Run is over.
    std::span<_EDLItem> records_;
    std::vector<ItemStruct*> sounds_;  // the sound placed for each record
    LibraryList library_;
};

}  // namespace

bool ImportEdl(HWND owner) {
    AskForMissingFiles = true;
    long count = 0;
    _EDLItem* records = nullptr;
    DisableAppWindows();
    // The drop-frame setting goes in by address, so the reader can set the project's from the
    // list.
    const long imported = ImportEDL(owner, &count, &records, EdlFrameRate(), nullptr, &GlobalisDropFrame);
    EnableAppWindows();
    if (!imported) return false;
    // Set up only after a successful read, and it frees the records even if the run throws.
    const media::ScopeExit release([&] { FreeEDL(owner, &count, &records); });
    Importer({records, static_cast<size_t>(count)}).Run();
    return true;
}

}  // namespace corvel
