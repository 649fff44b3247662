// The clip rows of the tape window: what each row holds, and the list operations that need no window.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "pluginhost/include/tape.h"

namespace tape {

// Grid columns. The last three differ between a batch capture and a print to tape.
inline constexpr int kNumberColumn = 0;
inline constexpr int kCheckColumn = 1;
inline constexpr int kTapeColumn = 2;
inline constexpr int kInColumn = 3;
inline constexpr int kOutColumn = 4;
inline constexpr int kFileColumn = 5;
inline constexpr int kCellCount = 10;
// A cell's control id is its column plus this.
inline constexpr int kCellIdBase = 50;

struct Columns {
    int audio1;
    int audio2;  // -1 in a batch capture, which has one audio toggle
    int video;
    int notes;
};
inline constexpr Columns kBatchColumns{6, -1, 7, 8};
inline constexpr Columns kPrintColumns{6, 7, 8, 9};
inline const Columns& ColumnsOf(bool batch) {
    return batch ? kBatchColumns : kPrintColumns;
}

// One logged clip. Positions are frames of tape timecode. The texts follow the row's edit controls.
struct ClipRow {
    HWND window = nullptr;
    std::array<HWND, kCellCount> cells{};

    std::string tape;
    std::string file;
    std::string notes;
    int captureStart = 0;
    int in = 0;
    int out = 0;
    int captureEnd = 0;
    bool selected = false;
    int checked = 0;
    int video = 0;
    std::array<int, 4> tracks{};  // a print to tape uses the first two as its audio channels
    int audio = 0;                // the one audio toggle of a batch capture
    int captured = 0;             // its file was captured before
    bool added = false;           // logged in this window, not loaded from the editor
    bool running = false;
    bool waiting = false;
    int dropFrame = 0;
    bool removal = false;
    int editorValue = 0;  // carried back to the editor unchanged
    bool locked = false;  // its tape, points, file and tracks may not be changed
};

ClipRow RowFromRecord(const BatchCaptureRecord& record);
BatchCaptureRecord RecordFromRow(const ClipRow& row);

// Tape name (its first 63 characters), in, out.
int CompareClipRows(const ClipRow& a, const ClipRow& b);

// Called for each row before it goes, to offer its captured files for deletion.
using RowRemoval = std::function<void(const ClipRow&)>;

// Drops the rows that carry the removal mark, in order.
void RemoveMarkedRows(std::vector<ClipRow>& rows, const RowRemoval& removing);

// Drops the rows without points, sorts the rest by tape, in and out, and merges rows equal in all three
// when at least one of them was not captured before: the uncaptured one goes, the other keeps the union
// of both rows' tracks. The windows of the rows are the caller's to rebuild.
void SortClipRows(std::vector<ClipRow>& rows, const RowRemoval& removing);

// The highest number that ends a row's file name of the same stem as `name`, or -1.
int HighestNameNumber(const std::vector<ClipRow>& rows, const char* name);

}  // namespace tape
