/*
 * Turns the logged media of a bin into records for batch capture. Sources are gathered and counted
 * first; only then does HandOver settle file names, drop track marks and close readers. A picture
 * and its sound from the same stretch of tape share one record, so there can be fewer records than
 * sources.
 */
#include <algorithm>

#include "callback/texts/capture.h"
#include "editor/capture/capture.h"
#include "editor/capture/clip_names.h"
#include "editor/model/item.h"
#include "editor/model/source_opening.h"
#include "editor/model/tape_sources.h"
#include "editor/model/undo.h"
#include "editor/settings/messages.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

constexpr size_t kMostBatchClips = 599;

SourceStruct* OtherHalfOf(const SourceStruct& source) {
    return FindSourceByTape(Library, source.TapeName, source.TapeStart, source.TapeLength, source.HasVideo);
}

// Gives a closed source a file name that no other has. Answers whether there was a clash.
bool SettleNameClash(SourceStruct* source, std::string_view suffix) {
    // A source open in either quality keeps its name despite the clash. A closed one tries the
    // suffix, and if that name is taken too, its file names are emptied. The answer is true in all
    // these cases.
    if (!FindSameFile(Library, source)) return false;
    if (!source->Open[kFinalFiles] && !source->Open[kThumbnailFiles]) {
        SplitSequenceName(source, suffix);
        if (FindSameFile(Library, source)) source->FileName = {};
    }
    return true;
}

bool IsOnlyLogged(const SourceStruct* source) {
    return source->Items.size() == 1 && !source->Open[CurrentQuality];
}

// Prefers the notes of the first item that is not on the composition, else those of the last item.
// The source must have at least one item.
const std::string& NotesOf(const SourceStruct& source) {
    const auto inBin = std::ranges::find(source.Items, false, &ItemStruct::OnComposition);
    return (inBin != source.Items.end() ? *inBin : source.Items[source.Items.size() - 1])->Notes;
}

BatchCaptureRecord RecordOf(const SourceStruct& source) {
    BatchCaptureRecord record{
        .AudioTracks = {source.TapeWord1, source.TapeWord2, source.TapeFlagA, source.TapeFlagB},
        .VideoTrack = source.TapeFlagC,
        .FileStart = source.TapeStart != 0 ? source.TapeStart : kOpenEnd,
        .ClipIn = source.TapeStart,
        .ClipOut = source.TapeLength,
        .FileEnd = source.TapeLength != kOpenEnd ? source.TapeLength : 0,
        .TapeFlag2 = source.TapeFlag2,
        .DropFrame = source.DropFrame};
    const std::string& path = source.FileName[CurrentQuality];
    // Only a name with a folder is passed on; a bare one leaves the record's file name empty.
    if (path.find('\\') != std::string::npos) media::CopyText(record.FileName, BareNameOf(path));
    media::CopyText(record.TapeName, source.TapeName);
    media::CopyText(record.Notes, NotesOf(source));
    return record;
}

// Nothing for the picture of a clip whose sound's record stands for both.
std::optional<BatchCaptureRecord> HandOver(SourceStruct* source) {
    SourceStruct* partner = nullptr;
    if (source->HasVideo && !source->HasAudio && source->HasTapeAudio()) {
        // Skipped here, because the record of the sound half covers it.
        if (OtherHalfOf(*source)) return std::nullopt;
        if (SettleNameClash(source, "_v")) {
            source->TapeFlagA = source->TapeFlagB = source->TapeWord1 = source->TapeWord2 = false;
        }
    } else if (source->HasAudio && !source->HasVideo && source->TapeFlagC) {
        partner = OtherHalfOf(*source);
        if (!partner) {
            SettleNameClash(source, "_a");
            source->TapeFlagC = false;
        }
    }

    BatchCaptureRecord record = RecordOf(*source);
    // Worked out before the loop below closes any reader, since it depends on which halves are
    // open. Both halves must be merely logged.
    record.Flags = IsOnlyLogged(source) && (!partner || IsOnlyLogged(partner));
    for (SourceStruct* half : {source, partner}) {
        if (!half || !half->Open[CurrentQuality]) continue;
        CloseSourceReaders(half, CurrentQuality);
        record.Captured = 1;
    }
    return record;
}

}  // namespace

std::optional<std::vector<BatchCaptureRecord>> BuildBatchCaptureList(const BinRef& bin) {
    ClearUndo();
    std::vector<SourceStruct*> logged;
    for (SourceStruct* source : Library) {
        if (source->IsMedia() && source->HasTapeTimecode && MatchesBatchFilter(source, bin.path, bin.recurse))
            logged.push_back(source);
    }
    // Checked before any source is altered: 599 clips pass, 600 end the call with a message. No
    // clips at all give an empty list, not nullopt.
    if (logged.size() > kMostBatchClips) {
        ShowMessage(Text::TooManyBatchClips);
        return std::nullopt;
    }
    std::vector<BatchCaptureRecord> records;
    for (SourceStruct* source : logged) {
        if (const auto record = HandOver(source)) records.push_back(*record);
    }
    return records;
}

}  // namespace corvel
