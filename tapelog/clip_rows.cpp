#include "tapelog/clip_rows.h"

#include <algorithm>
#include <cstring>

#include "callback/include/file_names.h"
#include "libs/media/text.h"
#include "pluginhost/include/record.h"

namespace tape {
namespace {

constexpr size_t kTapeKeyLength = 63;

std::string_view TapeKey(const ClipRow& row) {
    return std::string_view(row.tape).substr(0, kTapeKeyLength);
}

bool Equal(const ClipRow& a, const ClipRow& b) {
    return CompareClipRows(a, b) == 0;
}

// `into` keeps its place and takes what `from` adds.
void MergeTracks(ClipRow& into, const ClipRow& from) {
    into.video |= from.video;
    into.audio |= from.audio;
    for (size_t i = 0; i < into.tracks.size(); ++i) into.tracks[i] |= from.tracks[i];
}

// Marks one row of a mergeable equal pair; false when there is none.
bool MergeOnePair(std::vector<ClipRow>& rows) {
    for (size_t i = 1; i < rows.size(); ++i) {
        ClipRow& a = rows[i - 1];
        ClipRow& b = rows[i];
        if (!Equal(a, b)) continue;
        if (!a.captured) {
            a.removal = true;
            MergeTracks(b, a);
            return true;
        }
        if (!b.captured) {
            b.removal = true;
            MergeTracks(a, b);
            return true;
        }
    }
    return false;
}

}  // namespace

ClipRow RowFromRecord(const BatchCaptureRecord& record) {
    ClipRow row;
    row.file = media::FieldText(record.FileName);
    row.tape = media::FieldText(record.TapeName);
    row.notes = media::FieldText(record.Notes);
    for (size_t i = 0; i < row.tracks.size(); ++i) {
        row.tracks[i] = static_cast<int>(record.AudioTracks[i]);
        if (record.AudioTracks[i]) row.audio = 1;
    }
    row.video = static_cast<int>(record.VideoTrack);
    row.captureStart = record.FileStart;
    row.in = record.ClipIn;
    row.out = record.ClipOut;
    row.captureEnd = record.FileEnd;
    row.checked = static_cast<int>(record.TapeFlag2);
    row.captured = static_cast<int>(record.Captured);
    row.dropFrame = static_cast<int>(record.DropFrame);
    row.editorValue = static_cast<int>(record.Reserved);
    row.locked = (record.Flags & 1) == 0;
    return row;
}

BatchCaptureRecord RecordFromRow(const ClipRow& row) {
    BatchCaptureRecord record;
    media::CopyText(record.FileName, row.file);
    media::CopyText(record.TapeName, row.tape);
    media::CopyText(record.Notes, row.notes);
    record.AudioTracks[0] = record.AudioTracks[1] = row.audio ? 1 : 0;
    record.AudioTracks[2] = static_cast<uint32_t>(row.tracks[2]);
    record.AudioTracks[3] = static_cast<uint32_t>(row.tracks[3]);
    record.VideoTrack = static_cast<uint32_t>(row.video);
    record.FileStart = row.captureStart;
    record.ClipIn = row.in;
    record.ClipOut = row.out;
    record.FileEnd = row.captureEnd;
    record.TapeFlag2 = static_cast<uint32_t>(row.checked);
    record.Captured = static_cast<uint32_t>(row.captured);
    record.DropFrame = static_cast<uint32_t>(row.dropFrame);
    record.Reserved = static_cast<uint32_t>(row.editorValue);
    return record;
}

int CompareClipRows(const ClipRow& a, const ClipRow& b) {
    if (const int byTape = TapeKey(a).compare(TapeKey(b))) return byTape < 0 ? -1 : 1;
    if (a.in != b.in) return a.in < b.in ? -1 : 1;
    if (a.out != b.out) return a.out < b.out ? -1 : 1;
    return 0;
}

void RemoveMarkedRows(std::vector<ClipRow>& rows, const RowRemoval& removing) {
    std::vector<ClipRow> kept;
    kept.reserve(rows.size());
    for (ClipRow& row : rows) {
        if (!row.removal) {
            kept.push_back(std::move(row));
        } else if (removing) {
            removing(row);
        }
    }
    rows = std::move(kept);
}

void SortClipRows(std::vector<ClipRow>& rows, const RowRemoval& removing) {
    for (ClipRow& row : rows) row.removal = row.in == 0 && row.out == 0;
    do {
        RemoveMarkedRows(rows, removing);
        std::stable_sort(rows.begin(), rows.end(),
                         [](const ClipRow& a, const ClipRow& b) { return CompareClipRows(a, b) < 0; });
    } while (MergeOnePair(rows));
}

int HighestNameNumber(const std::vector<ClipRow>& rows, const char* name) {
    char stem[kPathLength] = {};
    GetNameNum(name, stem);
    int best = -1;
    for (const ClipRow& row : rows) {
        char bare[kPathLength] = {};
        BreakUpFileName(row.file.substr(0, 999).c_str(), nullptr, bare, nullptr);
        char rowStem[kPathLength] = {};
        const int number = GetNameNum(bare, rowStem);
        if (std::strcmp(rowStem, stem) == 0 && number > best) best = number;
    }
    return best;
}

}  // namespace tape
