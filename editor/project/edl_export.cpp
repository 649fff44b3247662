/*
 * Turns the items of the composition into an array of records and hands it to Export_EDL, which
 * runs with the application's windows disabled. The video items come first and in their own order,
 * so a position in VideoItems is also a position in the records, and the input lists of effects
 * rely on that. An audio item with a partner gets no record of its own, as the partner's record
 * carries its channels. The input lists are kept beside the records, which only point to them, so
 * both must outlive the call.
 */
#include <algorithm>
#include <deque>

#include "callback/texts/project.h"
#include "editor/model/item.h"
#include "editor/project/edl.h"
#include "editor/project/edl_records.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/messages.h"
#include "editor/settings/preferences.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

// Tracks 0 and 2 follow the left volume graph, 1 and 3 the right one. With the left graph off, 0
// and 2 stay clear whatever the tape has. TapeOf in the import reads the same order.
void SetAudioTracks(_EDLItem& record, const SourceStruct& source, const ItemStruct& sound) {
    const TapeInfo tape = source.HasTapeTimecode ? TapeInfo(source) : TapeInfo();
    const bool left = sound.GraphOn[kLeftVolumeGraph], right = sound.GraphOn[kRightVolumeGraph];
    record.AudioTracks[0] = tape.TapeFlagB && left;
    record.AudioTracks[1] = tape.TapeFlagA && right;
    record.AudioTracks[2] = tape.TapeWord2 && left;
    record.AudioTracks[3] = tape.TapeWord1 && right;
}

_EDLItem RecordOf(const ItemStruct& item) {
    const SourceStruct& source = *item.Source;
    // Zeroed, so a cut keeps an empty EventCode, by which the import knows it, and the input lists
    // start as null.
    _EDLItem record{};
    media::CopyText(record.FileName, source.FileName[kFinalFiles]);
    source.ReaderDeviceID[kFinalFiles].copy(record.FileType, sizeof record.FileType);
    media::CopyText(record.TapeName, source.TapeName);
    if (source.IsEffectOrTransition())
        media::CopyText(record.EventCode, source.Kind == SourceKind::Effect ? kEdlKeyCode : kEdlDissolveCode);
    record.VideoTrack = item.IsVideo();
    if (const ItemStruct* sound = item.IsAudio() ? &item : item.Partner)
        SetAudioTracks(record, source, *sound);

    // At the project's rate, whatever the file's own: any other length would read as a change of speed.
    const double speed = item.IsVideo() ? item.Speed : 1.0;
    // In and Out count at the item's speed, so the source frames are multiplied by it. In 10 and
    // Out 60 at speed 2 give 50 record frames and source frames 20 to 120 after TapeStart. A still
    // always uses one source frame.
    const int in = MsToFrames(item.In), length = MsToFrames(item.Out) - in;
    record.RecordIn = MsToFrames(item.Start + TimelineOffset);
    record.RecordOut = record.RecordIn + length;
    record.SourceIn = source.TapeStart + (source.IsStill ? 0 : RoundHalfAway(in * speed));
    record.SourceOut = record.SourceIn + (source.IsStill ? 1 : RoundHalfAway(length * speed));
    record.TapeStart = source.TapeStart;
    record.TapeLength = source.TapeLength;
    record.DropFrame = source.DropFrame;
    record.Row = item.Row;
    return record;
}

// The positions of the inputs that lie under the effect, kept in `store`; null for none.
int32_t* InputList(const ItemStruct& effect, const ItemList& inputs,
                   std::deque<std::vector<int32_t>>& store) {
    std::vector<int32_t> list;
    for (const ItemStruct* input : inputs) {
        // Strict on both sides: an input that ends just where the effect starts does not count.
        if (input->Start < effect.End() && effect.Start < input->End())
            list.push_back(ItemListIndexOf(VideoItems, input));
    }
    if (list.empty()) return nullptr;
    list.push_back(kEdlEndOfInputs);
    // A deque does not move its elements as it grows, so the pointers already in records stay
    // good.
    return store.emplace_back(std::move(list)).data();
}

}  // namespace

bool ExportEdl(HWND owner) {
    if (VideoItems.empty() && AudioItems.empty()) {
        ShowMessage(Text::NoEditsToExport);
        return false;
    }
    std::vector<_EDLItem> records;
    std::deque<std::vector<int32_t>> inputLists;
    for (const ItemStruct* item : VideoItems) {
        // The reference holds only until the next emplace_back.
        _EDLItem& record = records.emplace_back(RecordOf(*item));
        record.InputsA = InputList(*item, item->InputsA, inputLists);
        if (item->InputCount > 1) record.InputsB = InputList(*item, item->InputsB, inputLists);
    }
    for (const ItemStruct* item : AudioItems) {
        if (!item->Partner) records.push_back(RecordOf(*item));
    }
    DisableAppWindows();
    const media::ScopeExit enable(EnableAppWindows);
    return Export_EDL(owner, std::ssize(records), records.data(), EdlFrameRate(), GlobalisDropFrame) != 0;
}

}  // namespace corvel
