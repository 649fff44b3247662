// Photoshop-compatible filters that invert what they are given, and differ in the areas they ask for. Built
// twice: the greedy file offers the second filter first, since the editor's bins make items of the first.
#include <cstring>
#include <vector>

#include "pluginhost/include/filter_record.h"

namespace {

void InvertAreas(const std::vector<FilterArea>& areas, FilterSelector selector, FilterRecord& record,
                 intptr_t& next) {
    if (selector == FilterSelector::Continue) {
        const FilterRect& rect = record.Out.Rect;
        for (int i = 0; i < (rect.Bottom - rect.Top) * record.OutRowBytes; ++i)
            record.OutData[i] = 255 - record.InData[i];
    } else if (selector != FilterSelector::Start) {
        return;
    }
    record.In = record.Out = next < std::ssize(areas) ? areas[next++] : FilterArea{};
}

}  // namespace

#ifdef GREEDY_FIRST
#define TIDY_ENTRY ENTRYPOINT2
#define GREEDY_ENTRY ENTRYPOINT1
#else
#define TIDY_ENTRY ENTRYPOINT1
#define GREEDY_ENTRY ENTRYPOINT2
#endif

// The top in one pass, the rest plane by plane.
CORVEL_EXPORT void TIDY_ENTRY(FilterSelector selector, FilterRecord* record, intptr_t* data, int16_t*) {
    const auto [height, width] = record->ImageSize;
    const FilterRect rest{7, 0, height, width};
    InvertAreas({{{0, 0, 7, width}, 0, 2}, {rest, 0, 0}, {rest, 1, 2}}, selector, *record, *data);
}

// Areas beside the frame, planes that do not exist, and at last far more than all of it.
CORVEL_EXPORT void GREEDY_ENTRY(FilterSelector selector, FilterRecord* record, intptr_t* data, int16_t*) {
    InvertAreas({{{-20, -20, -2, 300}, 0, 3},
                 {{400, 400, 500, 500}, 0, 2},
                 {{0, 0, 9, 9}, 4, 9},
                 {{-32000, -32000, 32000, 32000}, -5, 2}},
                selector, *record, *data);
}

// Red alone, in an area that overlaps the top left corner.
CORVEL_EXPORT void ENTRYPOINT3(FilterSelector selector, FilterRecord* record, intptr_t* data, int16_t*) {
    InvertAreas({{{-5, -9, 10, 20}, 0, 0}}, selector, *record, *data);
}

// Will not start.
CORVEL_EXPORT void ENTRYPOINT4(FilterSelector selector, FilterRecord*, intptr_t*, int16_t* result) {
    if (selector == FilterSelector::Start) *result = -128;
}

// Alpha alone, inverted in a buffer of the host's and shown as it goes. It leaves parameters for the next
// run.
CORVEL_EXPORT void ENTRYPOINT5(FilterSelector selector, FilterRecord* record, intptr_t* data, int16_t*) {
    const auto [height, width] = record->ImageSize;
    const FilterBufferProcs& procs = *record->BufferProcs;
    if (selector == FilterSelector::Start) {
        void* buffer = nullptr;
        if (procs.Allocate(width * height, &buffer) != 0 || procs.Space() < width * height) return;
        *data = reinterpret_cast<intptr_t>(buffer);
        record->In = record->Out = {{0, 0, height, width}, 3, 3};
    } else if (selector == FilterSelector::Continue) {
        auto* scratch = static_cast<uint8_t*>(procs.Lock(reinterpret_cast<void*>(*data), 0));
        for (int i = 0; i < width * height; ++i) scratch[i] = 255 - record->InData[i];
        std::memcpy(record->OutData, scratch, width * height);
        procs.Unlock(reinterpret_cast<void*>(*data));

        const uint8_t rgb[2 * 3] = {255, 0, 0, 0, 0, 255};
        const FilterPixelMap map{
            .Bounds = {0, 0, 1, 2}, .ImageMode = kFilterModeRgb, .RowBytes = 6, .Base = rgb};
        const FilterLongRect shown{0, 0, 1, 2};
        const HDC dc = GetDC(*static_cast<HWND*>(record->PlatformData));
        record->DisplayPixels(&map, &shown, 0, 0, dc);
        ReleaseDC(*static_cast<HWND*>(record->PlatformData), dc);
        record->In = record->Out = {};
    } else if (selector == FilterSelector::Finish) {
        procs.Free(reinterpret_cast<void*>(*data));
        if (!record->Parameters) record->Parameters = GlobalAlloc(GMEM_MOVEABLE, 16);
    }
}
