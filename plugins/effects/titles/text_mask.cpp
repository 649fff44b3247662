#include "plugins/effects/titles/text_mask.h"

#include <array>
#include <cmath>
#include <mutex>

#include "libs/media/text.h"
#include "libs/win/gdi.h"

namespace plugin::titles {
namespace {

// Text is drawn in a 1-bit bitmap with this many samples to a pixel each way. A cell is a byte by eight rows.
constexpr int kSamples = 8;
constexpr size_t kKeptMasks = 4;  // text and shadow, in two fields

constexpr auto kBitCounts = [] {
    std::array<uint8_t, 256> counts;
    for (unsigned byte = 0; byte < counts.size(); ++byte) counts[byte] = std::popcount(byte);
    return counts;
}();

SIZE MeasureLine(HDC dc, std::string_view line) {
    if (line.empty()) line = "A";
    const auto widths = [dc](unsigned char character) {
        ABC abc = {};
        GetCharABCWidthsA(dc, character, character, &abc);
        return abc;
    };
    SIZE size = win::TextSize(dc, line);
    size.cx -= std::min(widths(line.front()).abcA, 0) + std::min(widths(line.back()).abcC, 0);
    return size;
}

// In samples from the frame's top left.
RECT PlaceText(HDC dc, std::string_view text, const TextPlacement& placement, const Mask& frame) {
    double width = 0, height = 0;
    for (const std::string_view line : media::Split(text, '\n')) {
        const SIZE size = MeasureLine(dc, line.substr(0, line.find('\r')));
        width = std::max<double>(width, size.cx);
        height += size.cy;
    }
    const double left =
        kSamples * frame.width * (0.5 + placement.x / 100) - width * (0.5 + placement.anchorX / 100);
    const double top =
        kSamples * frame.height * (0.5 - placement.y / 100) - height * (0.51 - placement.anchorY / 100);
    return {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(left + width),
            static_cast<LONG>(top + height)};
}

// The pixels that the text may touch, counted from the top; slanted letters reach beyond their block.
RECT PixelsNear(const RECT& block, int fontHeight, const Mask& frame) {
    const int margin = fontHeight / 4 + 2 * kSamples;
    const RECT around = {(block.left - margin) / kSamples, (block.top - margin) / kSamples,
                         (block.right + margin) / kSamples, (block.bottom + margin) / kSamples};
    const RECT whole = {0, 0, frame.width, frame.height};
    RECT area;
    IntersectRect(&area, &around, &whole);
    return area;
}

UINT DrawFlags(uint32_t alignment) {
    return DT_NOCLIP | DT_NOPREFIX |
           (alignment == Alignment::kCentre  ? DT_CENTER
            : alignment == Alignment::kRight ? DT_RIGHT
                                             : DT_LEFT);
}

// A black top-down bitmap in which white samples are set bits.
class SampleBitmap {
public:
    SampleBitmap(int cellsAcross, int cellsDown)
        : cellsAcross_(cellsAcross), stride_((cellsAcross + 3) & ~3) {
        const struct {
            BITMAPINFOHEADER header;
            RGBQUAD colors[2];
        } info = {win::DibInfo(cellsAcross * kSamples, -cellsDown * kSamples, 1).bmiHeader,
                  {{0, 0, 0, 0}, {255, 255, 255, 0}}};
        bitmap_.Reset(CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                       &bits_, nullptr, 0));
    }

    HBITMAP Get() const { return bitmap_.Get(); }

    std::vector<uint8_t> CountsOfCellRow(int row) const {
        std::vector<uint8_t> counts(cellsAcross_);
        const uint8_t* line = static_cast<const uint8_t*>(bits_) + stride_ * kSamples * row;
        for (int sample = 0; sample < kSamples; ++sample, line += stride_) {
            for (size_t x = 0; x < counts.size(); ++x) counts[x] += kBitCounts[line[x]];
        }
        return counts;
    }

private:
    size_t cellsAcross_;
    size_t stride_;
    void* bits_ = nullptr;
    win::Bitmap bitmap_;
};

// The text's outlines are filled as a path, so that every build sets the same samples: Wine's glyph
// rasteriser cuts tall glyphs into bands whose height follows the word size, and edges them differently at
// each cut. Fonts without outlines leave the path empty and are drawn as text.
void DrawSamples(HDC dc, std::string_view text, const RECT& block, UINT flags) {
    constexpr COLORREF kSet = RGB(255, 255, 255);
    BeginPath(dc);
    win::DrawLabel(dc, text, block, kSet, flags);
    EndPath(dc);
    if (GetPath(dc, nullptr, nullptr, 0) > 0) {
        const win::Selection brush(dc, GetStockObject(WHITE_BRUSH));
        const int mode = SetPolyFillMode(dc, WINDING);
        FillPath(dc);
        SetPolyFillMode(dc, mode);
    } else {
        AbortPath(dc);
        win::DrawLabel(dc, text, block, kSet, flags);
    }
    GdiFlush();
}

// A pixel's window is 16 x 16 samples around its middle. With the cells lying half a pixel off, that is four
// whole cells.
bool DrawMask(const TitleTextRecord& title, const TextPlacement& placement, Mask& mask) {
    const int fontHeight = static_cast<int>(kSamples * mask.height * double{placement.size} / 100);
    if (fontHeight < 2 || title.text.empty()) return true;
    LOGFONTA description = title.font;
    description.lfHeight = -fontHeight;
    description.lfWidth = 0;
    description.lfOutPrecision = OUT_TT_PRECIS;
    const win::Font font(CreateFontIndirectA(&description));
    const win::MemoryDc dc(CreateCompatibleDC(nullptr));
    if (!font || !dc) return false;
    const win::Selection fontSelected(dc.Get(), font.Get());

    RECT block = PlaceText(dc.Get(), title.text, placement, mask);
    const RECT area = PixelsNear(block, fontHeight, mask);
    if (IsRectEmpty(&area)) return true;
    const SampleBitmap samples(win::Width(area) + 1, win::Height(area) + 1);
    if (!samples.Get()) return false;
    const win::Selection bitmapSelected(dc.Get(), samples.Get());
    OffsetRect(&block, kSamples / 2 - area.left * kSamples, kSamples / 2 - area.top * kSamples);
    DrawSamples(dc.Get(), title.text, block, DrawFlags(title.alignment));

    std::vector<uint8_t> below = samples.CountsOfCellRow(0);
    for (int y = 0; y < win::Height(area); ++y) {
        const std::vector<uint8_t> above = std::exchange(below, samples.CountsOfCellRow(y + 1));
        uint8_t* const row = mask.Row(mask.height - 1 - area.top - y) + area.left;
        for (int x = 0; x < win::Width(area); ++x)
            row[x] = static_cast<uint8_t>(std::max(above[x] + above[x + 1] + below[x] + below[x + 1] - 1, 0));
    }
    return true;
}

class RecentMasks {
public:
    struct Key {
        media::Bytes title;
        TextPlacement placement;
        int width;
        int height;

        bool operator==(const Key&) const = default;
    };

    std::shared_ptr<const Mask> Find(const Key& key) {
        const std::scoped_lock lock(mutex_);
        const auto found =
            std::find_if(kept_.begin(), kept_.end(), [&](const auto& entry) { return entry.first == key; });
        if (found == kept_.end()) return nullptr;
        std::rotate(found, found + 1, kept_.end());
        return kept_.back().second;
    }

    void Keep(Key key, std::shared_ptr<const Mask> mask) {
        const std::scoped_lock lock(mutex_);
        if (kept_.size() == kKeptMasks) kept_.erase(kept_.begin());
        kept_.emplace_back(std::move(key), std::move(mask));
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<Key, std::shared_ptr<const Mask>>> kept_;  // the last one used comes last
} recentMasks;

constexpr int kFullWeight = 63;

// Samples from 2 - reach to reach - 1 away count in full, and the next one on each side by `endWeight`.
void BlurLine(uint8_t* line, int count, ptrdiff_t step, int reach, int endWeight, std::vector<int>& sums) {
    sums.assign(count + 1, 0);
    for (int at = 0; at < count; ++at) sums[at + 1] = sums[at] + line[at * step];
    if (sums.back() == 0) return;
    const auto limited = [count](int at) { return std::clamp(at, 0, count); };
    for (int at = 0; at < count; ++at) {
        const int outerBegin = limited(at + 1 - reach), outerEnd = limited(at + reach + 1);
        const int innerBegin = limited(at + 2 - reach), innerEnd = limited(at + reach);
        const int sum = endWeight * (sums[outerEnd] - sums[outerBegin]) +
                        (kFullWeight - endWeight) * (sums[innerEnd] - sums[innerBegin]);
        const int weight =
            endWeight * (outerEnd - outerBegin) + (kFullWeight - endWeight) * (innerEnd - innerBegin);
        line[at * step] = sum == 0 ? 0 : static_cast<uint8_t>((sum + weight / 2) / weight);
    }
}

}  // namespace

std::shared_ptr<const Mask> TextMask(const TitleTextRecord& title, const TextPlacement& placement, int width,
                                     int height) {
    RecentMasks::Key key{WriteTitleText(title), placement, width, height};
    if (auto kept = recentMasks.Find(key)) return kept;
    const auto mask = std::make_shared<Mask>(width, height);
    if (!DrawMask(title, placement, *mask)) return nullptr;
    recentMasks.Keep(std::move(key), mask);
    return mask;
}

void BlurTitleShadow(Mask& mask, double radius) {
    // A radius of exactly 1 would make a window without any weight.
    if (radius <= 0.5 || radius == 1) return;
    const int reach = static_cast<int>(std::ceil(radius));
    const int endWeight = static_cast<int>((radius - std::floor(radius)) * kFullWeight + 0.5);
    std::vector<int> sums;
    for (int y = 0; y < mask.height; ++y) BlurLine(mask.Row(y), mask.width, 1, reach, endWeight, sums);
    for (int x = 0; x < mask.width; ++x)
        BlurLine(mask.Row(0) + x, mask.height, mask.width, reach, endWeight, sums);
}

}  // namespace plugin::titles
