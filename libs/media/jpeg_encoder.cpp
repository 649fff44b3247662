/*
 * Turns a picture, or one field of it, into a baseline JPEG whose size is steered towards
 * targetBytes_. Encode checks the input and has Transform compute the coefficients once; EncodeAt
 * then quantises, codes and wraps those same coefficients anew for each coarseness tried. The
 * coarseness found stays in coarseness_ and is the first guess for the next picture. The returned
 * span views picture_, which the next call rewrites. LinkJpegFields works on finished pictures,
 * since encoding overwrites the field record.
 */
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "libs/media/jpeg.h"
#include "libs/media/jpeg_syntax.h"
#include "libs/media/pixel_rows.h"

namespace media {
namespace {

using namespace jpeg;

constexpr int kMaxSide = 0xFFFF;
constexpr int kUnitWidth = 16;  // a coding unit is two luma blocks, then one Cb and one Cr block
constexpr int kUnitBlocks = 4;
// Four bytes a coefficient is more than coding can use: the longest AC code has 16 bits and its
// value 10, so 256 coefficients take at most 832 of these 1024 bytes. The rest leaves room for
// BitWriter's eight-byte stores.
constexpr size_t kMaxUnitBytes = kUnitBlocks * kBlockSize * 4;
constexpr size_t kRecordPayload = 6;  // after the start marker and the record's marker and length

// At these two every quantiser is 1, or 255.
constexpr double kFinest = 1.0 / 128;
// The smallest table entry, 10, gives 260 here and is clamped to 255. At kFinest the largest, 121,
// gives 0.95 + 0.5, which truncates to 1.
constexpr double kCoarsest = 26;
// A picture between these fractions of the target size is accepted, so it may end up to 4% over.
constexpr double kLowestFill = 0.94;
constexpr double kHighestFill = 1.04;
// Used as an exponent: a picture 10% too large multiplies the coarseness by 1.1 to the power 1.6,
// about 1.17.
constexpr double kCoarsenessPerSize = 1.6;  // typical slope of log coarseness over log size
constexpr int kMaxPasses = 7;

// One dimension of the Arai-Agui-Nakajima cosine transform over eight rows, done for four
// independent columns at once. The results are in order of frequency but carry the factors of
// TransformScale, which BlockTransform divides out along with the gain.
[[gnu::always_inline]] inline void ForwardPass(__m128 (&d)[8]) {
    const __m128 sum0 = d[0] + d[7], sum1 = d[1] + d[6], sum2 = d[2] + d[5], sum3 = d[3] + d[4];
    const __m128 diff0 = d[0] - d[7], diff1 = d[1] - d[6], diff2 = d[2] - d[5], diff3 = d[3] - d[4];

    const __m128 outer = sum0 + sum3, inner = sum1 + sum2, spread = sum0 - sum3;
    const __m128 turned = (sum1 - sum2 + spread) * 0.707106781f;
    d[0] = outer + inner;
    d[4] = outer - inner;
    d[2] = spread + turned;
    d[6] = spread - turned;

    const __m128 low = diff3 + diff2, middle = (diff2 + diff1) * 0.707106781f, high = diff1 + diff0;
    const __m128 shared = (low - high) * 0.382683433f;
    const __m128 a = low * 0.541196100f + shared, b = high * 1.306562965f + shared;
    d[5] = diff0 - middle + a;
    d[3] = diff0 - middle - a;
    d[1] = diff0 + middle + b;
    d[7] = diff0 + middle - b;
}

// Takes blocks of video-range samples to full-range coefficients.
class BlockTransform {
public:
    explicit BlockTransform(const ChannelRange& range) : range_(range) {
        // The transform's further factor of 8 is left in, so coefficients come out at eight times
        // their JPEG value. BlockCoder's rounding and reciprocals count on that.
        for (int i = 0; i < kBlockSize; ++i) scales_[i] = range.gain / TransformScale(i);
    }

    void operator()(const uint8_t* samples, size_t pitch, int16_t* zigzag) const {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lowest = _mm_set1_epi8(static_cast<char>(range_.lowest));
        const __m128i highest = _mm_set1_epi8(static_cast<char>(range_.highest));
        Block block;
#pragma GCC unroll 8
        for (int y = 0; y < 8; ++y) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(samples + y * pitch));
            // Samples outside the video range are clamped first, so that the gain cannot take them
            // beyond the eight-bit full range.
            const __m128i words = _mm_unpacklo_epi8(_mm_min_epu8(_mm_max_epu8(bytes, lowest), highest), zero);
            block.left[y] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(words, zero));
            block.right[y] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(words, zero));
        }
        ForwardPass(block.left);
        ForwardPass(block.right);
        // There is no second transpose to turn the block back: kZigzag reads the transposed
        // layout, and the scales are the same for a place and its mirror.
        block.Transpose();
        ForwardPass(block.left);
        ForwardPass(block.right);
        // A constant offset affects only the first coefficient, which is still the plain sum of 64
        // samples here. Taking 64 centres from it once equals taking the centre from each sample.
        block.left[0] -= _mm_set_ss(kBlockSize * range_.centre);

        alignas(16) int16_t coefficients[kBlockSize];
#pragma GCC unroll 8
        for (int y = 0; y < 8; ++y) {
            const __m128i left = _mm_cvtps_epi32(block.left[y] * _mm_loadu_ps(scales_ + 8 * y));
            const __m128i right = _mm_cvtps_epi32(block.right[y] * _mm_loadu_ps(scales_ + 8 * y + 4));
            _mm_store_si128(reinterpret_cast<__m128i*>(coefficients + 8 * y), _mm_packs_epi32(left, right));
        }
#pragma GCC unroll 64
        for (int i = 0; i < kBlockSize; ++i) zigzag[i] = coefficients[kZigzag[i]];
    }

private:
    ChannelRange range_;
    float scales_[kBlockSize];
};

// The code is in the low `length` bits; a length of 0 marks a symbol that the table lacks.
struct Code {
    uint16_t bits, length;
};
using CodeTable = std::array<Code, 256>;

// Codes of one length are consecutive, and the next is doubled on moving to a longer length. For
// luma DC, symbol 0 gets 00, symbols 1 to 5 get 010 to 110, and symbol 6 gets 1110.
CodeTable BuildCodes(const HuffmanSpec& spec) {
    CodeTable table{};
    uint16_t bits = 0;
    size_t next = 0;
    for (uint16_t length = 1; length <= 16; ++length, bits <<= 1) {
        for (int i = 0; i < spec.counts[length - 1]; ++i) table[spec.symbols[next++]] = {bits++, length};
    }
    return table;
}

// Writes eight bytes at every step, so the buffer needs that much room past the last code.
struct BitWriter {
    uint8_t* next;
    uint64_t bits = 0;
    // How many low bits of `bits` do not yet fill a byte: 0 to 7 between calls.
    unsigned count = 0;

    // `value` must have no bits above `length`, as it is ORed in, and count + length must lie
    // between 1 and 64. The shift by 64 - count drops bits of bytes already passed. `next` moves
    // over whole bytes only, so a partial byte is stored again by the next call: 3 pending bits
    // and 7 new ones advance it by one byte and leave 2 pending.
    void Put(uint32_t value, unsigned length) {
        bits = bits << length | value;
        count += length;
        const uint64_t bigEndian = __builtin_bswap64(bits << (64 - count));
        std::memcpy(next, &bigEndian, 8);
        next += count / 8;
        count %= 8;
    }

    // The code for a run of zeros and the size of the value after them, then the value.
    void Put(const CodeTable& table, unsigned run, int value) {
        // The number of binary digits in the magnitude: 0 for 0, 3 for 5 or -5.
        const auto size = static_cast<unsigned>(std::bit_width(2u * std::abs(value) + 1) - 1);
        const Code code = table[run << 4 | size];
        // A negative value is sent as the low digits of value - 1, so 5 becomes 101 and -5 becomes
        // 010. The leading digit thus tells the sign.
        const uint32_t digits = static_cast<uint32_t>(value - (value < 0)) & ((1u << size) - 1);
        Put(static_cast<uint32_t>(code.bits) << size | digits, code.length + size);
    }
};

// Quantises and codes the blocks of luma or of chroma.
class BlockCoder {
public:
    BlockCoder(int kind, double coarseness)
        : dc_(BuildCodes(kStandardDc[kind])), ac_(BuildCodes(kStandardAc[kind])) {
        for (int i = 0; i < kBlockSize; ++i) {
            // Baseline tables hold one byte a step, and a step of 0 could not be divided by.
            const int step = std::clamp(static_cast<int>(kStandardQuant[kind][i] * coarseness + 0.5), 1, 255);
            steps_[i] = static_cast<uint8_t>(step);
            // Together these make (c + 4 * step) * (8192 / step) / 65536, which is c / 8 / step +
            // 0.5. For step 16 they are 64 and 512: a coefficient of 400, truly 50, gives 464 *
            // 512 >> 16 = 3.
            rounding_[i] = static_cast<int16_t>(4 * step);
            reciprocals_[i] = static_cast<int16_t>((8192 + step / 2) / step);
        }
    }

    std::span<const uint8_t> Steps() const { return steps_; }

    // Codes one block of zigzag coefficients. `lastDc` must be the channel's own and start at 0
    // for each picture, because the first level is sent as a difference from the channel's
    // previous block.
    [[gnu::always_inline]] void Write(const int16_t* coefficients, int& lastDc, BitWriter& writer) const {
        alignas(16) int16_t levels[kBlockSize];
        uint64_t zeros = 0;
#pragma GCC unroll 4
        for (int i = 0; i < kBlockSize; i += 16) {
            // Packing saturates magnitudes at 127 instead of wrapping, so a level of 256 is not
            // mistaken for zero. Bit i of `zeros` ends up standing for level i.
            const __m128i both =
                _mm_packs_epi16(Quantise(coefficients, i, levels), Quantise(coefficients, i + 8, levels));
            zeros |= static_cast<uint64_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(both, _mm_setzero_si128()))) << i;
        }
        writer.Put(dc_, 0, levels[0] - lastDc);
        lastDc = levels[0];

        unsigned last = 0;
        // Visits the nonzero levels from low to high; ORing 1 leaves out the DC level, which is
        // already written.
        for (uint64_t left = ~(zeros | 1); left; left &= left - 1) {
            const auto place = static_cast<unsigned>(std::countr_zero(left));
            unsigned run = place - last - 1;
            // A code can state at most 15 zeros. With 19 zeros before a level, one sixteen-zeros
            // code goes out and the level's own code states a run of 3.
            for (; run >= 16; run -= 16) writer.Put(ac_[kSixteenZeros].bits, ac_[kSixteenZeros].length);
            writer.Put(ac_, run, levels[place]);
            last = place;
        }
        // The end code stands for the remaining zeros, so a block whose last level is nonzero has
        // none.
        if (last != kBlockSize - 1) writer.Put(ac_[kEndOfBlock].bits, ac_[kEndOfBlock].length);
    }

private:
    // Stores eight levels and returns their magnitudes.
    __m128i Quantise(const int16_t* coefficients, int at, int16_t* levels) const {
        // Keeps AC values within the 10 digits that the AC tables cover, and DC differences within
        // 2046, which needs 11 digits, the largest DC symbol.
        constexpr short kMaxLevel = 1023;
        const auto load = [at](const int16_t* words) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(words + at));
        };
        const __m128i sign = _mm_srai_epi16(load(coefficients), 15);
        // With a sign of -1 this negates, with 0 it changes nothing. It first yields magnitudes,
        // so that rounding is symmetric about zero, and then puts the signs back.
        const auto flip = [sign](__m128i words) { return _mm_sub_epi16(_mm_xor_si128(words, sign), sign); };
        const __m128i rounded = _mm_add_epi16(flip(load(coefficients)), load(rounding_));
        const __m128i size =
            _mm_min_epi16(_mm_mulhi_epu16(rounded, load(reciprocals_)), _mm_set1_epi16(kMaxLevel));
        _mm_store_si128(reinterpret_cast<__m128i*>(levels + at), flip(size));
        return size;
    }

    CodeTable dc_, ac_;
    uint8_t steps_[kBlockSize];
    int16_t rounding_[kBlockSize];
    int16_t reciprocals_[kBlockSize];
};

void StoreBigEndian(std::span<uint8_t> bytes, size_t at, size_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Appends to a vector that it does not own and that must outlive it. Clearing keeps the capacity
// for the next pass.
class PictureWriter {
public:
    explicit PictureWriter(std::vector<uint8_t>& bytes) : bytes_(bytes) { bytes.clear(); }

    void Put(std::span<const uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
    // Only the low eight bits of each number are kept, which lets callers pass `height_ >> 8,
    // height_` for a 16-bit field.
    void Put(std::initializer_list<int> bytes) {
        for (const int byte : bytes) bytes_.push_back(static_cast<uint8_t>(byte));
    }

    // Writes a marker, a length and what `fill` puts; returns the marker's position.
    template <typename Fill>
    size_t Segment(Marker marker, Fill fill) {
        const size_t start = bytes_.size();
        Put({kMarkerPrefix, marker, 0, 0});
        fill();
        // The length counts its own two bytes but not the marker, and has to fit in 16 bits. It is
        // patched by index because `fill` may reallocate the vector.
        const size_t length = bytes_.size() - start - 2;
        bytes_[start + 2] = static_cast<uint8_t>(length >> 8);
        bytes_[start + 3] = static_cast<uint8_t>(length);
        return start;
    }

    // Reserves a zeroed payload of 14 or 40 bytes, which EncodeAt fills once the sizes and offsets
    // are known.
    void PutFieldRecord(JpegFieldRecord record) {
        const bool avi1 = record == JpegFieldRecord::Avi1;
        Segment(avi1 ? kApp0 : kApp1, [&] {
            avi1 ? Put({'A', 'V', 'I', '1'}) : Put({0, 0, 0, 0, 'm', 'j', 'p', 'g'});
            bytes_.resize(bytes_.size() + (avi1 ? 10 : 32));
        });
    }

    void PutHuffmanTable(int id, const HuffmanSpec& spec) {
        Put({id});
        Put(spec.counts);
        Put(spec.symbols);
    }

    // Follows every marker prefix in the codes with a zero.
    void PutStuffed(std::span<const uint8_t> codes) {
        // A decoder would otherwise take a prefix byte within the codes for the start of a marker.
        while (const void* prefix = std::memchr(codes.data(), kMarkerPrefix, codes.size())) {
            const auto length = static_cast<size_t>(static_cast<const uint8_t*>(prefix) - codes.data()) + 1;
            Put(codes.first(length));
            bytes_.push_back(0);
            codes = codes.subspan(length);
        }
        Put(codes);
    }

private:
    std::vector<uint8_t>& bytes_;
};

// Codes all units into `codes`, which only ever grows, and returns the part used. That view lasts
// until `codes` is next changed.
std::span<const uint8_t> CodeBlocks(std::span<const int16_t> coefficients, const BlockCoder (&coders)[2],
                                    std::vector<uint8_t>& codes) {
    codes.resize(std::max(codes.size(), 2 * kMaxUnitBytes));
    BitWriter writer{codes.data()};
    int lastDc[3] = {};
    for (size_t unit = 0; unit < coefficients.size(); unit += kUnitBlocks * kBlockSize) {
        const auto used = static_cast<size_t>(writer.next - codes.data());
        if (codes.size() - used < kMaxUnitBytes) {
            codes.resize(2 * codes.size());
            // Growing may move the buffer, so the write position is restored from its offset.
            writer.next = codes.data() + used;
        }
        for (int block = 0; block < kUnitBlocks; ++block) {
            // Blocks 0 and 1 are luma and share channel 0; blocks 2 and 3 are channels 1 and 2,
            // which share a coder but not a last DC.
            const int channel = std::max(block - 1, 0);
            coders[channel != 0].Write(&coefficients[unit + block * kBlockSize], lastDc[channel], writer);
        }
    }
    // Fills the last byte with ones. With 3 bits pending, five ones complete the byte and two are
    // dropped; with none pending, all seven are, since `next` does not move.
    writer.Put(0x7F, 7);
    return {codes.data(), writer.next};
}

}  // namespace

// Both pictures must come from Encode with the same kind of record. Byte 3 tells the kind, as the
// record directly follows the start marker.
void LinkJpegFields(std::span<uint8_t> first, std::span<uint8_t> second, bool topFirst) {
    if (first[3] == kApp0) {
        first[kRecordPayload + kAvi1Polarity] = topFirst ? 1 : 2;
        second[kRecordPayload + kAvi1Polarity] = topFirst ? 2 : 1;
    } else {
        // The distance from the first field to the second is the first's size, so the second must
        // be stored right behind it.
        StoreBigEndian(first, kRecordPayload + kMjpgNextField, first.size());
    }
}

// Returns an empty span if the shape is unacceptable, a side does not fit the header's 16 bits, or
// the source is too short.
std::span<const uint8_t> JpegEncoder::Encode(const PictureShape& from, std::span<const uint8_t> source,
                                             JpegRows rows) {
    if (!IsSanePictureSize(from.width, from.height) || from.width > kMaxSide || from.height > kMaxSide ||
        source.size() < from.Bytes()) {
        return {};
    }
    Transform(from, source.data(), rows);

    // The size falls as the coarseness grows; each pass narrows the range in which the target lies.
    double tooFine = 0, tooCoarse = HUGE_VAL;
    for (int pass = 1;; ++pass) {
        const double tried = coarseness_;
        EncodeAt(tried);
        const double fill = static_cast<double>(picture_.size()) / std::max<double>(targetBytes_, 1);
        (fill > 1 ? tooFine : tooCoarse) = tried;
        coarseness_ = std::clamp(tried * std::pow(fill, kCoarsenessPerSize), kFinest, kCoarsest);
        // An unchanged coarseness means that a limit is reached, and another pass would give the
        // same picture. On success coarseness_ has already moved on to a better guess for the next
        // picture.
        if ((fill >= kLowestFill && fill <= kHighestFill) || coarseness_ == tried) break;
        if (pass >= kMaxPasses) {
            // Out of passes with a picture still too large: falls back to the finest coarseness
            // known to fit, or to the coarsest if none has fitted.
            if (fill > 1) EncodeAt(coarseness_ = std::min(tooCoarse, kCoarsest));
            break;
        }
        // A guess outside the range already narrowed down is replaced by the geometric mean of its
        // ends: 2 for a range of 1 to 4.
        if (coarseness_ <= tooFine || coarseness_ >= tooCoarse) coarseness_ = std::sqrt(tooFine * tooCoarse);
    }
    return picture_;
}

void JpegEncoder::Transform(const PictureShape& from, const uint8_t* source, JpegRows rows) {
    const RowRange set = SelectRows(rows, from.height);
    width_ = from.width;
    // Both fields of a frame must be of one height: the shorter repeats its last row.
    height_ = (from.height + set.step - 1) / set.step;
    const size_t units = static_cast<size_t>(width_ + kUnitWidth - 1) / kUnitWidth;
    coefficients_.resize(units * ((height_ + 7) / 8) * kUnitBlocks * kBlockSize);

    const size_t paddedWidth = units * kUnitWidth;
    const size_t pitch = paddedWidth + PixelRow::kBlock;
    std::vector<uint8_t> strip(3 * 8 * pitch);
    uint8_t *const y = strip.data(), *const u = y + 8 * pitch, *const v = u + 8 * pitch;
    const BlockTransform luma(kRanges[0]), chroma(kRanges[1]);
    PixelRow row(width_);
    int16_t* block = coefficients_.data();
    for (int top = 0; top < height_; top += 8) {
        for (int line = 0; line < 8; ++line) {
            // Rows past the end repeat the selection's last row. The bottom field of a one-row
            // picture has no rows, which gives 1 - 2 = -1, raised to row 0.
            const int pictureRow = std::max(set.first + std::min(top + line, set.count - 1) * set.step, 0);
            row.Load(from, source, StoredRow(from, pictureRow));
            const PixelRow::Planes planes = row.AsYuv();
            for (uint8_t* plane : {planes.y, planes.u, planes.v}) {
                // Repeats the last pixel up to a whole unit, before the chroma is halved, so that
                // the halved rows are padded as well.
                std::memset(plane + width_, plane[width_ - 1], paddedWidth - width_);
            }
            std::memcpy(y + line * pitch, planes.y, paddedWidth);
            HalveSamples(planes.u, u + line * pitch, static_cast<int>(paddedWidth / 2));
            HalveSamples(planes.v, v + line * pitch, static_cast<int>(paddedWidth / 2));
        }
        // The order of blocks in a unit, two luma and one of each chroma, is the one CodeBlocks
        // expects.
        for (size_t x = 0; x < paddedWidth; x += kUnitWidth, block += kUnitBlocks * kBlockSize) {
            luma(y + x, pitch, block);
            luma(y + x + 8, pitch, block + kBlockSize);
            chroma(u + x / 2, pitch, block + 2 * kBlockSize);
            chroma(v + x / 2, pitch, block + 3 * kBlockSize);
        }
    }
}

// Rebuilds picture_ from the start and leaves coefficients_ alone, so it can run repeatedly. The
// field record must stay the first segment, because kRecordPayload assumes its place.
void JpegEncoder::EncodeAt(double coarseness) {
    const BlockCoder coders[2] = {{0, coarseness}, {1, coarseness}};
    PictureWriter out(picture_);
    out.Put({kMarkerPrefix, kStartOfImage});
    out.PutFieldRecord(record_);
    const size_t quantAt = out.Segment(kQuantTables, [&] {
        for (int kind = 0; kind < 2; ++kind) {
            out.Put({kind});
            out.Put(coders[kind].Steps());
        }
    });
    const size_t huffmanAt = out.Segment(kHuffmanTables, [&] {
        for (int kind = 0; kind < 2; ++kind) {
            out.PutHuffmanTable(kind, kStandardDc[kind]);
            out.PutHuffmanTable(0x10 | kind, kStandardAc[kind]);
        }
    });
    const size_t frameAt = out.Segment(kBaselineFrame, [&] {
        // Sampling 0x21 means two luma blocks across and one down for each chroma block, matching
        // kUnitBlocks.
        out.Put({8, height_ >> 8, height_, width_ >> 8, width_, 3});
        out.Put({1, 0x21, 0, 2, 0x11, 1, 3, 0x11, 1});  // each channel's id, sampling and quantiser
    });
    const size_t scanAt = out.Segment(kStartOfScan, [&] {
        out.Put({3, 1, 0x00, 2, 0x11, 3, 0x11});  // each channel's id and Huffman tables
        out.Put({0, kBlockSize - 1, 0});
    });
    const size_t dataAt = picture_.size();
    out.PutStuffed(CodeBlocks(coefficients_, coders, codes_));
    out.Put({kMarkerPrefix, kEndOfImage});

    const size_t size = picture_.size();
    const auto fillRecord = [&](size_t at, std::initializer_list<size_t> values) {
        for (const size_t value : values)
            StoreBigEndian(picture_, kRecordPayload + std::exchange(at, at + 4), value);
    };
    if (record_ == JpegFieldRecord::Avi1) {
        fillRecord(kAvi1FieldSize, {size, size});
    } else {
        // The zero lies at kMjpgNextField, where LinkJpegFields later stores the distance to the
        // second field.
        fillRecord(kMjpgFieldSize, {size, size, 0, quantAt, huffmanAt, frameAt, scanAt, dataAt});
    }
}

}  // namespace media
