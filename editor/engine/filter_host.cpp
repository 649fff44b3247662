/*
 * Runs a plug-in filter over one frame in memory and reads filter names from their modules.
 * RunFilter puts the first input into the output, takes EffectExecuteMutex and lets a FilterRun
 * drive the entry point through Prepare, Start, repeated Continue and Finish. In those calls the
 * filter names the areas it wants in a shared record; each pass packs them from the frame and
 * copies the output area back. The item's parameter memory goes into the record for the run and
 * returns to the item afterwards.
 */
#include "editor/engine/filter_host.h"

#include <vfw.h>

#include <algorithm>
#include <cstdlib>

#include "callback/texts/common.h"
#include "editor/base/abort.h"
#include "editor/base/locks.h"
#include "editor/model/item.h"
#include "editor/settings/messages.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/drawing.h"
#include "libs/media/filter_name.h"
#include "libs/media/text.h"
#include "libs/render/pixels.h"
#include "libs/render/video_walk.h"
#include "libs/win/gdi.h"
#include "libs/win/module.h"
#include "pluginhost/include/filter_record.h"

namespace corvel {
namespace {

constexpr int32_t kBufferSpace = 1 << 20;
constexpr int16_t kAlphaPlane = 3;
// The filter counts planes as red, green, blue, alpha, while a frame pixel is stored blue first:
// plane 0 is byte 2, plane 2 is byte 0.
constexpr int kByteOfPlane[] = {2, 1, 0, 3};
constexpr DWORD kWaitStepMs = 500;

// A size of 0 is raised to one byte, because malloc(0) may return null and would then pass for a
// lack of memory. A negative size fails.
int16_t FilterBufferAllocate(int32_t size, void** buffer) {
    *buffer = size >= 0 ? std::malloc(std::max(size, 1)) : nullptr;
    return *buffer ? 0 : kFilterOutOfMemory;
}

int16_t FilterDisplayPixels(const FilterPixelMap* map, const FilterLongRect* area, int32_t row,
                            int32_t column, HDC dc) {
    if (!map || !area || !map->Base || map->ImageMode != kFilterModeRgb) return 0;
    const int top = std::max(area->Top, 0);
    const int left = std::max(area->Left, 0);
    const int bottom = std::min(area->Bottom, map->Bounds.Bottom);
    const int right = std::min({area->Right, map->Bounds.Right, map->RowBytes / 3});
    if (left >= right) return 0;

    const int width = right - left;
    BITMAPINFOHEADER header = win::DibInfo(width, 1, 24).bmiHeader;
    // DIB rows are padded to four bytes: 5 pixels take 15 bytes and get a 16-byte line.
    media::Bytes line((static_cast<size_t>(width) * 3 + 3) / 4 * 4);
    const win::ScopedLock lock(DrawDibMutex);
    for (int y = top; y < bottom; ++y) {
        const uint8_t* rgb = map->Base + ptrdiff_t{y} * map->RowBytes + left * 3;
        for (int x = 0; x < width * 3; x += 3) std::reverse_copy(rgb + x, rgb + x + 3, &line[x]);
        DrawDibDraw(DrawDibContext, dc, column, row + y - top, width, 1, &header, line.data(), 0, 0, width, 1,
                    DDF_HALFTONE | DDF_BACKGROUNDPAL);
    }
    return 0;
}

// Planes are counted inclusively: a width of 10 with planes 0 to 2 gives 30. Reversed edges or
// planes give 0.
int64_t RowBytesOf(const FilterArea& area) {
    return int64_t{std::max(area.Rect.Right - area.Rect.Left, 0)} *
           std::max(area.HighPlane - area.LowPlane + 1, 0);
}

int64_t BytesOf(const FilterArea& area) {
    return RowBytesOf(area) * std::max(area.Rect.Bottom - area.Rect.Top, 0);
}

bool IsFilterRectEmpty(const FilterRect& rect) {
    return rect.Top >= rect.Bottom || rect.Left >= rect.Right;
}

// One run of a filter over one frame, in place. The filter sees packed copies of the areas that it asks for.
class FilterRun : win::Pinned {
public:
    // The members are initialised in the order of their declaration and depend on it: maxSpace_
    // needs size_, and the buffers need frame_. Narrowing to 16 bits loses nothing because
    // RunFilter refuses longer sides.
    FilterRun(FilterEntry* entry, ItemStruct* item, VideoEffectStruct& effect)
        : entry_(entry),
          item_(item),
          format_(effect.OutputFormat),
          frame_{static_cast<uint8_t*>(effect.Output), format_.Width, format_.Height},
          size_{static_cast<int16_t>(format_.Height), static_cast<int16_t>(format_.Width)},
          maxSpace_(std::min<int64_t>(int64_t{12} * size_.H * size_.V + kBufferSpace, INT32_MAX)),
          in_(frame_.Pitch() * frame_.height),
          out_(in_.size()) {
        record_.IsAborted = IsAborted;
        record_.Progress = [](int32_t, int32_t) {};
        record_.Parameters = item->FilterParams;
        record_.ImageSize = record_.WholeSize = size_;
        record_.WholeRect = {0, 0, size_.V, size_.H};
        record_.InData = in_.data();
        record_.OutData = out_.data();
        record_.InRowBytes = record_.OutRowBytes = 3 * size_.H;
        record_.PlatformData = &MainWindow;
        record_.BufferProcs = &bufferProcs_;
        record_.ProcessEvent = [](void*) {};
        record_.DisplayPixels = FilterDisplayPixels;
        OfferSpace();
    }

    // Done after a refused start too, since the filter may have allocated or replaced the memory
    // in any call. Without this the next frame would begin with a stale handle.
    ~FilterRun() { item_->FilterParams = record_.Parameters; }

    // False when the filter would not start.
    bool Run() {
        if (!Call(FilterSelector::Prepare) || !Call(FilterSelector::Start)) return false;
        if (record_.ImageMode != kFilterModeRgb) return false;
        if (format_.Flags & ImageFlag::kAlphaInvalid)
            render::FillAlphaOpaque(frame_.data, frame_.width, frame_.height);
        // Unless aborted, at least one Continue is sent, even if Start left both areas empty;
        // after that the areas left by the last call decide.
        while (!AbortFlag && RunPass() && WantsMore()) {
        }
        Call(FilterSelector::Finish);
        return true;
    }

    int LastResult() const { return result_; }

private:
    bool Call(FilterSelector selector) {
        result_ = 0;
        entry_(selector, &record_, &data_, &result_);
        return result_ == 0;
    }

    void OfferSpace() {
        record_.MaxSpace = static_cast<int32_t>(maxSpace_);
        record_.BufferSpace = kBufferSpace;
    }

    bool WantsMore() const {
        return !IsFilterRectEmpty(record_.In.Rect) || !IsFilterRectEmpty(record_.Out.Rect);
    }

    bool RunPass() {
        OfferSpace();
        Offer(record_.In, in_, record_.InData, record_.InRowBytes);
        // The output buffer starts as a copy of the frame, so pixels that the filter leaves alone
        // return unchanged.
        Offer(record_.Out, out_, record_.OutData, record_.OutRowBytes);
        // Kept before the call, because during Continue the filter overwrites Out with the area
        // for its next pass.
        const FilterArea written = record_.Out;
        if (!Call(FilterSelector::Continue)) return false;
        ForEachByte(written, out_, [](uint8_t& inFrame, uint8_t packed) { inFrame = packed; });
        if (BytesOf(written) > 0 && written.LowPlane <= kAlphaPlane && written.HighPlane >= kAlphaPlane) {
            format_.Flags &= ~ImageFlag::kAlphaInvalid;
        }
        return true;
    }

    // The buffer has the shape that was asked for, with zeros outside the frame. An area that exceeds the
    // space on offer is cut down to the frame.
    void Offer(FilterArea& area, media::Bytes& buffer, uint8_t*& data, int32_t& rowBytes) const {
        // A row is checked as well as the whole, because an area without height counts 0 bytes
        // while its row length must still fit the 32-bit rowBytes. The record's own area is cut,
        // so the filter can see what it got.
        if (std::max(BytesOf(area), RowBytesOf(area)) > maxSpace_) area = InsideFrame(area);
        buffer.assign(static_cast<size_t>(BytesOf(area)), 0);
        ForEachByte(area, buffer, [](uint8_t inFrame, uint8_t& packed) { packed = inFrame; });
        data = buffer.empty() ? nullptr : buffer.data();
        rowBytes = static_cast<int32_t>(RowBytesOf(area));
    }

    // An area beyond the frame collapses to nothing: in a frame 640 wide, 700 to 800 becomes 640
    // to 640. Planes 4 to 6 become 4 to 3, which RowBytesOf counts as none.
    FilterArea InsideFrame(const FilterArea& area) const {
        const auto cut = [](int16_t value, int16_t last) { return std::clamp<int16_t>(value, 0, last); };
        const FilterRect& rect = area.Rect;
        return {{cut(rect.Top, size_.V), cut(rect.Left, size_.H), cut(rect.Bottom, size_.V),
                 cut(rect.Right, size_.H)},
                std::max<int16_t>(area.LowPlane, 0),
                std::min(area.HighPlane, kAlphaPlane)};
    }

    // Pairs the bytes of a packed area with those of the frame, where the frame has them.
    template <typename Visit>
    void ForEachByte(const FilterArea& area, media::Bytes& buffer, Visit visit) const {
        const FilterArea inside = InsideFrame(area);
        if (BytesOf(inside) == 0) return;
        const int planes = area.HighPlane - area.LowPlane + 1;
        const int width = inside.Rect.Right - inside.Rect.Left;
        for (int y = inside.Rect.Top; y < inside.Rect.Bottom; ++y) {
            // The filter counts rows from the top, the frame from the bottom: with 480 rows, y = 0
            // is frame row 479.
            uint8_t* const row = frame_.Row(frame_.height - 1 - y) + inside.Rect.Left * 4;
            // Skips the part outside the frame: with Left at -2 and three planes, the first shared
            // pixel lies 6 bytes into the row.
            uint8_t* const packed = buffer.data() + (y - area.Rect.Top) * RowBytesOf(area) +
                                    (inside.Rect.Left - area.Rect.Left) * planes;
            for (int plane = inside.LowPlane; plane <= inside.HighPlane; ++plane) {
                uint8_t* const channel = row + kByteOfPlane[plane];
                uint8_t* const packedChannel = packed + (plane - area.LowPlane);
                for (int x = 0; x < width; ++x) visit(channel[x * 4], packedChannel[x * planes]);
            }
        }
    }

    FilterEntry* const entry_;
    ItemStruct* const item_;
    ImageFormatStruct& format_;
    const render::Pixels frame_;
    const FilterPoint size_;
    const int64_t maxSpace_;
    media::Bytes in_;
    media::Bytes out_;
    FilterBufferProcs bufferProcs_{.Allocate = FilterBufferAllocate,
                                   .Lock = [](void* buffer, uint8_t) { return buffer; },
                                   .Unlock = [](void*) {},
                                   .Free = std::free,
                                   .Space = [] { return kBufferSpace; }};
    FilterRecord record_;
    intptr_t data_ = 0;
    int16_t result_ = 0;
};

enum class Outcome { Filtered, Declined, Failed };

Outcome RunPhotoshopFilter(ItemStruct* item, VideoEffectStruct& effect) {
    const win::Module module = win::LoadModule(item->Source->FileName[kFinalFiles]);
    const std::string name = media::Format("ENTRYPOINT%i", item->EffectNumber);
    FilterEntry* const entry = win::FindExport<FilterEntry>(module.Get(), name.c_str());
    if (!entry) return Outcome::Failed;
    FilterRun run(entry, item, effect);
    if (run.Run()) return Outcome::Filtered;
    // Negative codes are errors to report; other results, such as a positive code, count as a
    // refusal and stay silent.
    return run.LastResult() < 0 ? Outcome::Failed : Outcome::Declined;
}

// A filter that keeps failing is reported once, not for every frame. Under EffectExecuteMutex.
std::vector<const ItemStruct*> FailingItems;

// The span points into the loaded module and is valid only while that stays loaded. A missing
// resource gives an empty span.
media::ByteSpan ResourceBytes(HMODULE module, const char* type, int id) {
    const HRSRC resource = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    const void* const bytes = resource ? LockResource(LoadResource(module, resource)) : nullptr;
    if (!bytes) return {};
    return {static_cast<const uint8_t*>(bytes), SizeofResource(module, resource)};
}

}  // namespace

void ReadFilterName(ItemStruct* item) {
    const std::string& path = item->Source->FileName[kFinalFiles];
    const win::Module module = win::LoadModule(path);
    if (!module) return ShowMessage(Text::TroubleReadingFile, path);
    auto name = media::ParseFilterNameResource(ResourceBytes(module.Get(), "_8BFM", item->EffectNumber));
    if (!name) name = media::ParsePropertyListName(ResourceBytes(module.Get(), "PiPL", item->EffectNumber));
    if (name) item->Name = name->substr(0, kMaxItemNameLength);
}

// Waits for the lock so that no run is using the memory. Clearing the field prevents a second
// release, and forgetting the item keeps a later one at the same address from inheriting its
// failure.
void FreeFilterData(ItemStruct* item) {
    const win::ScopedLock lock(EffectExecuteMutex);
    const win::GlobalMemory parameters(std::exchange(item->FilterParams, nullptr));
    std::erase(FailingItems, item);
}

bool RunFilter(ItemStruct* item, VideoEffectStruct& record) {
    if (std::max(record.OutputFormat.Width, record.OutputFormat.Height) > INT16_MAX) return false;
    render::OutputFirstInput(record);
    {
        const win::ScopedLock lock(EffectExecuteMutex, kWaitStepMs, IsAborted);
        if (!lock) return false;
        const Outcome outcome = RunPhotoshopFilter(item, record);
        // Erasing and adding again keeps an item listed once, and success takes it off. Failing,
        // failing, succeeding and failing again shows the message at the first and the fourth run.
        const bool reported = std::erase(FailingItems, item) > 0;
        if (outcome == Outcome::Failed) FailingItems.push_back(item);
        if (outcome != Outcome::Failed || reported) return outcome == Outcome::Filtered;
    }
    // Shown after the lock's scope has closed, so other filters need not wait for the message.
    ShowMessage(Text::TroubleReadingFile, item->Source->FileName[kFinalFiles]);
    return false;
}

}  // namespace corvel
