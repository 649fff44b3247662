// The classic, buffer-based protocol of Photoshop-compatible filters, as far as the editor speaks it.
#pragma once

#include <windows.h>

#include "pluginhost/include/record.h"

// Describes the record that a host and a filter pass back and forth. The host fills a FilterRecord
// and calls the entry with a selector, the filter answers by changing In and Out, and the host
// supplies matching buffers before it calls again. The selectors run from 1 to 5 and travel as
// int16_t, so neither their order nor their width can change.
enum class FilterSelector : int16_t { Parameters = 1, Prepare, Start, Continue, Finish };

inline constexpr int16_t kFilterModeRgb = 3;
inline constexpr int16_t kFilterOutOfMemory = -108;

// Vertical comes first: a size 640 wide and 480 high is {480, 640}.
struct FilterPoint {
    int16_t V = 0, H = 0;
};

// Rows count from the top.
template <typename Coordinate>
struct FilterRectOf {
    Coordinate Top = 0, Left = 0, Bottom = 0, Right = 0;
};
using FilterRect = FilterRectOf<int16_t>;
using FilterLongRect = FilterRectOf<int32_t>;

// Planes 0 to 3 are red, green, blue and alpha.
struct FilterArea {
    FilterRect Rect;
    int16_t LowPlane = 0;
    int16_t HighPlane = 2;
};

// A sample lies at Base + row * RowBytes + column * ColumnBytes + plane * PlaneBytes. With
// interleaved RGB 640 wide the steps are 1920, 3 and 1, so row 2, column 5, green is at 3840 + 15
// + 1 = 3856.
struct FilterPixelMap {
    int32_t Version = 0;
    FilterLongRect Bounds;
    int32_t ImageMode = 0;
    int32_t RowBytes = 0;
    int32_t ColumnBytes = 0;
    int32_t PlaneBytes = 0;
    const uint8_t* Base = nullptr;
};

struct FilterBufferProcs {
    uint16_t Version = 2;
    // The number of function pointers below; it has to grow with them.
    uint16_t Count = 5;
    int16_t (*Allocate)(int32_t size, void** buffer) = nullptr;
    void* (*Lock)(void* buffer, uint8_t moveHigh) = nullptr;
    void (*Unlock)(void* buffer) = nullptr;
    void (*Free)(void* buffer) = nullptr;
    int32_t (*Space)() = nullptr;
};
CORVEL_RECORD_SIZE(FilterBufferProcs, 24);

struct FilterRecord {
    int32_t SerialNumber = 0;
    int (*IsAborted)() = nullptr;
    void (*Progress)(int32_t done, int32_t total) = nullptr;
    HGLOBAL Parameters = nullptr;
    FilterPoint ImageSize;
    int16_t Planes = 3;
    FilterRect WholeRect;
    uint16_t Background[3] = {};
    uint16_t Foreground[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    int32_t MaxSpace = 0;
    int32_t BufferSpace = 0;
    FilterArea In;  // the filter sets these two to what it wants next
    FilterArea Out;
    // These belong to the areas last asked for, so a changed In or Out needs new pointers and row
    // lengths before the next call.
    uint8_t* InData = nullptr;
    int32_t InRowBytes = 0;
    uint8_t* OutData = nullptr;
    int32_t OutRowBytes = 0;
    uint8_t IsFloating = 0;
    uint8_t HaveMask = 0;
    uint8_t AutoMask = 0;
    FilterRect MaskRect;
    void* MaskData = nullptr;
    int32_t MaskRowBytes = 0;
    // Background and Foreground again in 8 bits; set both forms together or they disagree.
    uint8_t BackColor[4] = {};
    uint8_t ForeColor[4] = {255, 255, 255, 255};
    char HostSignature[4] = {'V', 'X', 'I', 'L'};
    void* HostProcedure = nullptr;
    int16_t ImageMode = kFilterModeRgb;
    int32_t HorizontalResolution = 72 << 16;  // pixels an inch, in 16.16
    int32_t VerticalResolution = 72 << 16;
    FilterPoint FloatPosition;
    FilterPoint WholeSize;
    uint32_t Monitor[10] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    HWND* PlatformData = nullptr;
    FilterBufferProcs* BufferProcs = nullptr;
    void* ResourceProcs = nullptr;
    void (*ProcessEvent)(void* event) = nullptr;
    int16_t (*DisplayPixels)(const FilterPixelMap* map, const FilterLongRect* area, int32_t row,
                             int32_t column, HDC dc) = nullptr;
    void* HandleProcs = nullptr;
    // Null slots from offset 212 on: 60 pointers of 4 bytes bring the record to 452.
    void* NotOffered[60] = {};
};
CORVEL_RECORD_SIZE(FilterRecord, 452);
CORVEL_FIELD_AT(FilterRecord, MaxSpace, 44);
CORVEL_FIELD_AT(FilterRecord, InData, 76);
CORVEL_FIELD_AT(FilterRecord, HostSignature, 120);
CORVEL_FIELD_AT(FilterRecord, PlatformData, 188);

// The export "ENTRYPOINT<number>". `data` is the filter's for one run; a result of 0 is success.
using FilterEntry = void(FilterSelector selector, FilterRecord* record, intptr_t* data, int16_t* result);
