// cutlist.dll: writes and reads edit decision lists, with its own file dialogs and messages.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef cutlist_EXPORTS
#define CUTLIST_API extern "C" __declspec(dllexport)
#else
#define CUTLIST_API extern "C"
#endif

inline constexpr char kEdlKeyCode[] = "K   ";
inline constexpr char kEdlDissolveCode[] = "D   ";
inline constexpr int32_t kEdlEndOfInputs = -1;

// A clip, effect or transition. Times are frames at the project's rate; out points are exclusive.
struct _EDLItem {
    char FileName[1000];  // empty for an offline clip
    char FileType[4];     // not terminated when full
    char EventCode[64];   // empty for a clip
    char TapeName[256];
    uint32_t AudioTracks[4];
    uint32_t VideoTrack;
    int32_t RecordIn;
    int32_t RecordOut;
    int32_t TapeStart;
    int32_t SourceIn;  // on the tape
    int32_t SourceOut;
    int32_t TapeLength;  // the tape position of the material's end; 0 when unknown
    uint32_t DropFrame;
    int32_t* InputsA;  // record indices up to kEdlEndOfInputs; null for none
    int32_t* InputsB;
    int32_t Row;
    int32_t Partner;  // 1 + the record index of the other half of a clip whose sound ends before its pictures
    uint32_t Reserved;
    void* Slot;  // the caller's own
};
static_assert(offsetof(_EDLItem, DropFrame) == 1368 && (sizeof(void*) != 4 || sizeof(_EDLItem) == 1396));

// `timecodeMode` is nonzero for drop-frame record times. Answers 0 when no list was written.
CUTLIST_API long Export_EDL(void* parentWindow, long count, _EDLItem* items, double framesPerSecond,
                            int timecodeMode);

// Reads the file `name`, or with null the one that the user chooses. Answers 0 when nothing was imported;
// otherwise FreeEDL releases the items.
CUTLIST_API long ImportEDL(void* parentWindow, long* count, _EDLItem** items, double framesPerSecond,
                           char* name, int* timecodeMode);
CUTLIST_API void FreeEDL(void* parentWindow, long* count, _EDLItem** items);
