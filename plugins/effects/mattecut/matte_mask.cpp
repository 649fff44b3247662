/*
 * Fills the shapes into a monochrome GDI bitmap eight times the picture's size each way and lowers
 * a pixel's key by the white samples counted around it. RenderMatteMask makes the bitmap and runs
 * KeyPass once for a whole frame or once per field; a pass whitens, fills, reads the bits back and
 * gives them to SoftMaskRows. Samples are first summed in bands of four rows, so neighbouring
 * pixel rows share the sums. Both passes use one bitmap and one buffer, so a pass must finish
 * keying before the next begins.
 */
#include "plugins/effects/mattecut/matte_mask.h"

#include <algorithm>
#include <array>
#include <bit>

#include "libs/win/gdi.h"
#include "libs/win/handle.h"

namespace plugin::matte {
namespace {

// The white samples of a byte: all eight in bits 0-7, its left half (bits 4-7) in 8-15, its right half in
// 16-23. Sums of up to 32 bytes stay within their fields.
constexpr std::array<uint32_t, 256> kSampleCounts = [] {
    std::array<uint32_t, 256> counts{};
    for (unsigned value = 0; value < 256; ++value) {
        const unsigned right = std::popcount(value & 0x0Fu), left = std::popcount(value & 0xF0u);
        // For 0xF1 the left half has 4 and the right half 1, which packs as 5 | 4 << 8 | 1 << 16 =
        // 0x010405.
        counts[value] = (left + right) | left << 8 | right << 16;
    }
    return counts;
}();

constexpr uint32_t AllOf(uint32_t counts) {
    return counts & 0xFF;
}
constexpr uint32_t LeftOf(uint32_t counts) {
    return counts >> 8 & 0xFF;
}
constexpr uint32_t RightOf(uint32_t counts) {
    return counts >> 16 & 0xFF;
}

constexpr int kGroupRows = kSamplesPerPixel / 2;

// The counts of each column of `kGroupRows` sample rows, for every such band of rows from the top.
std::vector<uint32_t> BandCounts(const SampleRows& samples, int width, int height) {
    // A pixel is one byte wide and eight sample rows high, so it takes two bands, and `width`
    // counts bytes as well as pixels.
    const int bands = 2 * height;
    std::vector<uint32_t> counts(static_cast<size_t>(bands) * width);
    for (int band = 0; band < bands; ++band) {
        uint32_t* const sums = &counts[static_cast<size_t>(band) * width];
        for (int row = band * kGroupRows; row < (band + 1) * kGroupRows; ++row) {
            const uint8_t* const bytes = samples.bits.data() + row * samples.stride;
            for (int column = 0; column < width; ++column) sums[column] += kSampleCounts[bytes[column]];
        }
    }
    return counts;
}

// Where the picture ends, the edge row stands in for the four rows beyond it, each counted with its own
// halves in place of its neighbours'.
uint32_t EdgeCount(const uint8_t* row, int column) {
    return 4 * 2 * AllOf(kSampleCounts[row[column]]);
}

// A pixel row is counted over its own two bands and one band on either side. For fromTop 3 these
// are bands 5 to 8, sample rows 20 to 35. That is at most 16 bytes a column, or 128 samples, so
// the packed fields do not carry into each other.
void KeyPixelRow(const SampleRows& samples, std::span<const uint32_t> bands, int width, int height,
                 int fromTop, std::span<uint32_t> pixels) {
    const auto band = [&](int at) { return bands.subspan(static_cast<size_t>(at) * width, width); };
    std::vector<uint32_t> window(band(2 * fromTop).begin(), band(2 * fromTop).end());
    for (int column = 0; column < width; ++column) window[column] += band(2 * fromTop + 1)[column];
    std::vector<uint32_t> edges(width, 0);
    const auto add = [&](int at) {
        for (int column = 0; column < width; ++column) window[column] += band(at)[column];
    };
    const auto addEdge = [&](int sampleRow) {
        const uint8_t* const row = samples.bits.data() + sampleRow * samples.stride;
        for (int column = 0; column < width; ++column) edges[column] += EdgeCount(row, column);
    };
    // The first and the last pixel row have no band beyond them. A picture one row high takes the
    // edge count on both sides.
    fromTop > 0 ? add(2 * fromTop - 1) : addEdge(0);
    fromTop < height - 1 ? add(2 * fromTop + 2) : addEdge(kSamplesPerPixel * height - 1);

    for (int column = 0; column < width; ++column) {
        const uint32_t own = window[column];
        const uint32_t left = column > 0 ? LeftOf(window[column - 1]) : RightOf(own);
        const uint32_t right = column < width - 1 ? RightOf(window[column + 1]) : LeftOf(own);
        const uint32_t white = AllOf(own) + left + right + edges[column];
        // The comparison keeps the unsigned subtraction from wrapping when the white count reaches
        // or passes the maximum; the key is then 0.
        const uint32_t key = white < colorspace::kMaxValue ? colorspace::kMaxValue - white : 0;
        pixels[column] = media::WithAlpha(pixels[column], static_cast<int>(key));
    }
}

// A monochrome bitmap of the samples, selected into a DC of its own.
class SampleBitmap : win::Pinned {
public:
    // The stride rounds the bytes of a row up to an even number: 40 samples need 5 bytes and get
    // 6, while 48 samples need 6 and keep 6.
    SampleBitmap(int width, int height)
        : bitmap_(CreateBitmap(width, height, 1, 1, nullptr)),
          dc_(CreateCompatibleDC(nullptr)),
          width_(width),
          height_(height),
          stride_((width / 8 + 1) & ~size_t{1}) {
        if (*this) previous_ = SelectObject(dc_.Get(), bitmap_.Get());
    }
    ~SampleBitmap() {
        // The DC gets its first bitmap back before the members are destroyed, since GDI does not
        // delete a bitmap that is still selected.
        if (previous_) SelectObject(dc_.Get(), previous_);
    }

    explicit operator bool() const { return bitmap_ && dc_; }
    HDC Dc() const { return dc_.Get(); }
    void Whiten() const { PatBlt(dc_.Get(), 0, 0, width_, height_, WHITENESS); }

    // GDI pads a monochrome bitmap's rows to 16-bit words.
    std::optional<SampleRows> Read(std::vector<uint8_t>& buffer) const {
        buffer.resize(stride_ * height_);
        // GDI may still hold drawing calls in its batch; they must be carried out before the bits
        // are read.
        GdiFlush();
        const LONG wanted = static_cast<LONG>(buffer.size());
        if (GetBitmapBits(bitmap_.Get(), wanted, buffer.data()) != wanted) return std::nullopt;
        return SampleRows{buffer, stride_};
    }

private:
    win::Bitmap bitmap_;
    win::MemoryDc dc_;
    HGDIOBJ previous_ = nullptr;
    int width_, height_;
    size_t stride_;
};

bool KeyPass(const SampleBitmap& bitmap, const ShapeSet& shapes, const myimage& picture, media::RowSet rows,
             std::vector<uint8_t>& buffer) {
    // White is the state of a place that no shape covers. The second field reuses the bitmap, so
    // the first field's shapes have to be wiped here.
    bitmap.Whiten();
    FillShapes(bitmap.Dc(), shapes, kSamplesPerPixel * picture.Width(), kSamplesPerPixel * picture.Height());
    const auto samples = bitmap.Read(buffer);
    if (!samples) return false;
    SoftMaskRows(*samples, picture, rows);
    return true;
}

}  // namespace

std::vector<POINT> OutlinePoints(const MatteShape& shape, POINT origin, int width, int height) {
    const auto at = [&](Vec2 point) {
        return POINT{origin.x + PixelOf(point.x, width), origin.y + PixelOf(point.y, height)};
    };
    const auto& nodes = shape.nodes;
    std::vector<POINT> points;
    if (nodes.empty()) return points;
    // A closed triangle gives 1 + 2 * 3 + 3 = 10 points, the last equal to the first. An open
    // shape with one node gives a single point, which AddOutline refuses.
    points.push_back(at(nodes[0].anchor));
    for (size_t i = 0; i + 1 < nodes.size(); ++i) {
        points.insert(points.end(),
                      {at(nodes[i].handleB), at(nodes[i + 1].handleA), at(nodes[i + 1].anchor)});
    }
    if (shape.closed)
        points.insert(points.end(), {at(nodes.back().handleB), at(nodes[0].handleA), at(nodes[0].anchor)});
    return points;
}

bool AddOutline(HDC dc, const MatteShape& shape, POINT origin, int width, int height) {
    const std::vector<POINT> points = OutlinePoints(shape, origin, width, height);
    if (points.size() < 2) return false;
    // PolyBezierTo starts at the current position and wants three points a curve, so the first
    // anchor goes in by MoveToEx.
    MoveToEx(dc, points[0].x, points[0].y, nullptr);
    return PolyBezierTo(dc, points.data() + 1, static_cast<DWORD>(points.size() - 1));
}

bool FillShapes(HDC dc, const ShapeSet& set, int width, int height) {
    if (set.shapes.empty()) return false;
    const win::SavedDc saved(dc);
    SetPolyFillMode(dc, ALTERNATE);
    for (const MatteShape& shape : set.shapes) {
        const win::Brush grey(CreateSolidBrush(RGB(shape.level, shape.level, shape.level)));
        const win::Selection brush(dc, grey.Get());
        BeginPath(dc);
        const bool drawn = AddOutline(dc, shape, {0, 0}, width, height);
        EndPath(dc);
        // FillPath closes an open figure with a straight line, so a shape still being drawn is
        // filled too. A path left unfilled is dropped by the next BeginPath.
        if (drawn) FillPath(dc);
    }
    return true;
}

void SoftMaskRows(const SampleRows& samples, const myimage& picture, media::RowSet rows) {
    const int width = picture.Width(), height = picture.Height();
    const std::vector<uint32_t> bands = BandCounts(samples, width, height);
    // Picture rows run from the bottom and samples from the top: in a picture 480 rows high, row 0
    // is keyed from pixel row 479 of the samples.
    for (int row = media::FirstRow(rows); row < height; row += media::RowStep(rows))
        KeyPixelRow(samples, bands, width, height, height - 1 - row, picture.Row(row));
}

bool RenderMatteMask(const MatteDocument& matte, int frame, bool fielded, const myimage& picture) {
    const PixelScale scale{static_cast<double>(picture.Width()), static_cast<double>(picture.Height())};
    const std::optional<ShapeSet> shapes = matte.ShapesAt(frame, scale);
    if (!shapes) return false;
    const SampleBitmap bitmap(kSamplesPerPixel * picture.Width(), kSamplesPerPixel * picture.Height());
    if (!bitmap) return false;
    std::vector<uint8_t> buffer;
    if (!fielded) return KeyPass(bitmap, *shapes, picture, media::RowSet::All, buffer);
    // ShapesAt is empty only for a matte without key frames, which the test above has ruled out,
    // so the result can be dereferenced.
    const ShapeSet later = *matte.ShapesAt(frame, scale, true);
    return KeyPass(bitmap, later, picture, media::RowSet::Even, buffer) &&
           KeyPass(bitmap, *shapes, picture, media::RowSet::Odd, buffer);
}

}  // namespace plugin::matte
