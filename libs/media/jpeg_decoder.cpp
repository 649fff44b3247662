/*
 * Locates the pictures of a Motion-JPEG frame and decodes one into a caller's frame buffer.
 * ReadHeaders gathers tables, channels and the start of the coded data; its spans point into the
 * input, which must outlive the decoding. From there ScanDecoder pulls restart intervals out of
 * IntervalSplitter and lets each ChannelDecoder decode a strip one coding unit high. DecodeJpeg
 * then asks for rows strictly from top to bottom, since each new strip overwrites the last.
 * Damaged input ends in false or nullopt, passed up through every level.
 */
#include <algorithm>
#include <cstring>
#include <numeric>

#include "libs/media/jpeg.h"
#include "libs/media/jpeg_syntax.h"
#include "libs/media/pixel_rows.h"

namespace media {
namespace {

using namespace jpeg;
using Bytes = std::span<const uint8_t>;

// Slot numbers come from four-bit fields, so a stream can name 0 to 15 and each one is checked
// against this before it indexes an array.
constexpr size_t kTableSlots = 4;
constexpr int kMaxSampling = 4;

int BigEndian16(Bytes bytes, size_t at) {
    return bytes[at] << 8 | bytes[at + 1];
}

size_t BigEndian32(Bytes bytes, size_t at) {
    return static_cast<size_t>(BigEndian16(bytes, at)) << 16 |
           static_cast<size_t>(BigEndian16(bytes, at + 2));
}

// The position of the next marker prefix that has a byte after it; the size when there is none.
size_t FindPrefix(Bytes bytes, size_t from) {
    // The last byte is left out of the search, so callers can read the byte after a found prefix
    // without checking again. This also covers an empty span and a `from` beyond the end.
    if (from + 1 >= bytes.size()) return bytes.size();
    const void* found = std::memchr(&bytes[from], kMarkerPrefix, bytes.size() - from - 1);
    return found ? static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes.data()) : bytes.size();
}

size_t FindStartOfImage(Bytes bytes, size_t from) {
    size_t at = FindPrefix(bytes, from);
    while (at < bytes.size() && bytes[at + 1] != kStartOfImage) at = FindPrefix(bytes, at + 1);
    return at;
}

// Starts with what the frame header says; the scan header fills in `dc` and `ac` later.
struct Channel {
    int id = 0;
    int across = 1, down = 1;  // blocks in a coding unit
    size_t quant = 0, dc = 0, ac = 0;
};

// Everything before a picture's coded data. The spans point into the picture.
struct Headers {
    int width = 0, height = 0;
    std::vector<Channel> channels;
    // Empty until the stream defines the slot, which ChannelDecoder::Prepare takes as a failure.
    Bytes quant[kTableSlots];  // 64 bytes, or 64 big-endian words
    // Motion-JPEG pictures may leave out their Huffman tables, so slots 0 and 1 begin with the
    // standard ones and a table in the stream replaces them. Slots 2 and 3 stay empty, and
    // HuffmanTable::Build refuses them.
    HuffmanSpec dc[kTableSlots] = {kStandardDc[0], kStandardDc[1]};
    HuffmanSpec ac[kTableSlots] = {kStandardAc[0], kStandardAc[1]};
    int restartInterval = 0;
    // Stays 0 without a record, which makes LocateJpegPictures search for the second picture.
    size_t nextField = 0;  // as a field record claims it, from the start of the picture
    size_t start = 0, dataStart = 0;
};

// One segment may hold several tables, each a byte with precision and slot, then the steps. A body
// of 65 bytes is one table of 8-bit steps; 129 bytes hold one of 16-bit steps.
bool ReadQuantTables(Bytes body, Headers& headers) {
    while (!body.empty()) {
        const size_t slot = body[0] & 15, bytes = body[0] >> 4 ? 2 * kBlockSize : kBlockSize;
        if (slot >= kTableSlots || body.size() <= bytes) return false;
        headers.quant[slot] = body.subspan(1, bytes);
        body = body.subspan(1 + bytes);
    }
    return true;
}

bool ReadHuffmanTables(Bytes body, Headers& headers) {
    while (body.size() > 16) {
        const size_t slot = body[0] & 15;
        const Bytes counts = body.subspan(1, 16);
        const size_t symbols = std::accumulate(counts.begin(), counts.end(), size_t{0});
        // Build later reads as many symbols as the counts add up to, so they must all be present
        // here.
        if (slot >= kTableSlots || body.size() < 17 + symbols) return false;
        HuffmanSpec& table = body[0] >> 4 ? headers.ac[slot] : headers.dc[slot];
        table = {counts, body.subspan(17, symbols)};
        body = body.subspan(17 + symbols);
    }
    return true;
}

bool ReadFrameHeader(Bytes body, Headers& headers) {
    // The only sample precision accepted is 8 bits.
    if (body.size() < 6 || body[0] != 8) return false;
    const size_t count = body[5];
    if ((count != 1 && count != 3) || body.size() < 6 + 3 * count) return false;
    headers.height = BigEndian16(body, 1);
    headers.width = BigEndian16(body, 3);
    // A repeated frame header replaces the channels of the earlier one instead of adding to them.
    headers.channels.clear();
    for (size_t at = 6; at < 6 + 3 * count; at += 3) {
        // The high half of the sampling byte counts blocks across, the low half blocks down: 0x21
        // gives 2 across and 1 down, as luma has in 4:2:2.
        Channel channel{body[at], body[at + 1] >> 4, body[at + 1] & 15, body[at + 2]};
        // With a single channel the coding unit is one block, whatever sampling the header
        // declares.
        if (count == 1) channel.across = channel.down = 1;
        if (channel.across < 1 || channel.across > kMaxSampling || channel.down < 1 ||
            channel.down > kMaxSampling || channel.quant >= kTableSlots) {
            return false;
        }
        headers.channels.push_back(channel);
    }
    return true;
}

// Only a scan of all channels together is understood.
bool ReadScanHeader(Bytes body, Headers& headers) {
    const size_t count = headers.channels.size();
    // Having no channels means that no accepted frame header came first, so the order of the
    // segments is enforced here.
    if (count == 0 || body.size() < 1 + 2 * count || body[0] != count) return false;
    for (size_t i = 0; i < count; ++i) {
        Channel& channel = headers.channels[i];
        channel.dc = body[2 + 2 * i] >> 4;
        channel.ac = body[2 + 2 * i] & 15;
        if (channel.dc >= kTableSlots || channel.ac >= kTableSlots) return false;
    }
    return true;
}

void ReadFieldRecord(Bytes body, size_t tagAt, const char* tag, size_t offsetAt, Headers& headers) {
    // A record too short for its offset or with another tag is ignored, not an error, because the
    // offset is only a hint.
    if (body.size() >= offsetAt + 4 && std::memcmp(&body[tagAt], tag, 4) == 0) {
        headers.nextField = BigEndian32(body, offsetAt);
    }
}

bool ReadSegment(uint8_t marker, Bytes body, Headers& headers) {
    switch (marker) {
        case kQuantTables: return ReadQuantTables(body, headers);
        case kHuffmanTables: return ReadHuffmanTables(body, headers);
        case kBaselineFrame:
        case kExtendedFrame: return ReadFrameHeader(body, headers);
        case kStartOfScan: return ReadScanHeader(body, headers);
        case kRestartInterval:
            if (body.size() < 2) return false;
            headers.restartInterval = BigEndian16(body, 0);
            return true;
        case kApp0: ReadFieldRecord(body, 0, "AVI1", kAvi1FieldSize, headers); return true;
        case kApp1: ReadFieldRecord(body, kMjpgTag, "mjpg", kMjpgNextField, headers); return true;
        // Other segments are skipped. A progressive frame header lands here too; it leaves no
        // channels, so the scan header that follows is refused.
        default: return true;
    }
}

std::optional<Headers> ReadHeaders(Bytes jpeg) {
    Headers headers;
    headers.start = FindStartOfImage(jpeg, 0);
    for (size_t at = headers.start + 2;;) {
        at = FindPrefix(jpeg, at);
        // A marker and its length take four bytes. When no image start or no further marker was
        // found, `at` is at or beyond the size and the search ends here too.
        if (at + 4 > jpeg.size()) return std::nullopt;
        const uint8_t marker = jpeg[at + 1];
        // A repeated prefix is fill before the real marker, and a prefix with a zero is no marker.
        // Moving on by one byte lets the second prefix of a pair be tried as the start of a
        // marker.
        if (marker == kMarkerPrefix || marker == 0) {
            ++at;
            continue;
        }
        // The length counts its own two bytes but not the marker: a length of 67 means a body of
        // 65 bytes, and anything below 2 is impossible.
        const auto length = static_cast<size_t>(BigEndian16(jpeg, at + 2));
        if (length < 2 || length > jpeg.size() - at - 2 ||
            !ReadSegment(marker, jpeg.subspan(at + 4, length - 2), headers)) {
            return std::nullopt;
        }
        at += 2 + length;
        if (marker == kStartOfScan) {
            headers.dataStart = at;
            return headers;
        }
    }
}

// Reads ahead without checking: its buffer has kOverrun bytes of padding, and the caller checks after each
// block.
struct BitReader {
    // A code and its digits take at most 16 + 15 bits, under 4 bytes, so the 64 values of a block
    // stay below 256 bytes. The other 32 cover what Refill loads ahead.
    static constexpr size_t kOverrun = kBlockSize * 4 + 32;

    const uint8_t* next = nullptr;
    const uint8_t* end = nullptr;
    uint64_t bits = 0;  // from the top
    unsigned count = 0;

    // Afterwards there are at least 56 bits.
    void Refill() {
        uint64_t bigEndian;
        std::memcpy(&bigEndian, next, 8);
        // Bits beyond the counted ones may already be in place. The next refill reads the same
        // bytes again, so OR leaves them unchanged.
        bits |= __builtin_bswap64(bigEndian) >> count;
        // Only whole bytes are counted. With 20 bits left, 5 bytes are taken and the count becomes
        // 60, which is also 20 | 56.
        next += (63 - count) / 8;
        count |= 56;
    }
    uint32_t Peek(unsigned length) const { return static_cast<uint32_t>(bits >> (64 - length)); }
    void Skip(unsigned length) {
        bits <<= length;
        count -= length;
    }
    // A value of 1 to 15 digits; a leading zero makes it negative.
    int Signed(unsigned size) {
        const int negative = static_cast<int>(bits >> 63) - 1;
        const auto digits = static_cast<int>(Peek(size));
        Skip(size);
        return digits - (negative & ((1 << size) - 1));
    }
    // Whole bytes that were loaded but not used are given back before comparing, so reading ahead
    // alone does not count as passing the end.
    bool PastEnd() const { return next - count / 8 > end; }
};

// Decodes codes of up to 10 bits with one lookup and longer ones by comparing against the limit of
// each length. It relies on JPEG's numbering, in which the codes of one length are consecutive and
// the next length continues from their end, doubled.
class HuffmanTable {
public:
    static constexpr int kInvalid = -1;

    // False when the lengths do not describe a prefix code.
    bool Build(const HuffmanSpec& spec) {
        if (spec.counts.empty()) return false;
        symbols_ = spec.symbols;
        uint32_t code = 0, next = 0;
        for (unsigned length = 1; length <= 16; ++length, code <<= 1) {
            const uint32_t count = spec.counts[length - 1];
            // More codes than the length has room for. Checking before the fill also keeps the
            // fill inside `quick_`.
            if (code + count > 1u << length) return false;
            for (uint32_t i = 0; length <= kQuickBits && i < count; ++i) {
                const unsigned spare = kQuickBits - length;
                // Every 10-bit pattern that begins with the code gets its entry: the three-bit
                // code 101 fills the 128 entries from 640 to 767.
                std::fill_n(&quick_[(code + i) << spare], 1u << spare,
                            Quick{static_cast<uint8_t>(length), symbols_[next + i]});
            }
            // May wrap below zero. After a single two-bit code, the three-bit codes start at 2 but
            // their symbols at index 1; the stored -1 turns code 2 into index 1 again.
            firstSymbol_[length] = next - code;
            next += count;
            code += count;
            limit_[length] = code;
        }
        return true;
    }

    [[gnu::always_inline]] int Read(BitReader& reader) const {
        // One refill is enough for the code and the digits after it, 31 bits at most, so Signed
        // does not refill.
        reader.Refill();
        const Quick quick = quick_[reader.Peek(kQuickBits)];
        // A length of 0 marks a pattern that belongs to a longer code or to none.
        if (quick.length) [[likely]] {
            reader.Skip(quick.length);
            return quick.symbol;
        }
        for (unsigned length = kQuickBits + 1; length <= 16; ++length) {
            const uint32_t code = reader.Peek(length);
            // Shorter codes have been ruled out by now, so a value below the limit must be a code
            // of exactly this length.
            if (code >= limit_[length]) continue;
            reader.Skip(length);
            return symbols_[firstSymbol_[length] + code];
        }
        return kInvalid;
    }

private:
    static constexpr unsigned kQuickBits = 10;
    struct Quick {
        uint8_t length, symbol;
    };

    Quick quick_[1 << kQuickBits] = {};
    uint32_t limit_[17] = {};        // the first code beyond those of each length
    uint32_t firstSymbol_[17] = {};  // added to a code, modulo 2^32, it gives the symbol's index
    Bytes symbols_;
};

// The Arai-Agui-Nakajima inverse DCT over four columns at once, with five multiplications. It
// leaves out the usual scaling of the inputs, which therefore has to be in the coefficients
// already; `scales_` brings it in through TransformScale.
[[gnu::always_inline]] inline void InversePass(__m128 (&d)[8]) {
    const __m128 sum = d[0] + d[4], diff = d[0] - d[4];
    const __m128 outer = d[2] + d[6], inner = (d[2] - d[6]) * 1.414213562f - outer;
    const __m128 even0 = sum + outer, even1 = diff + inner, even2 = diff - inner, even3 = sum - outer;

    const __m128 sum53 = d[5] + d[3], diff53 = d[5] - d[3], sum17 = d[1] + d[7], diff17 = d[1] - d[7];
    const __m128 shared = (diff53 + diff17) * 1.847759065f;
    const __m128 odd0 = sum17 + sum53;
    const __m128 odd1 = shared - diff53 * 2.613125930f - odd0;
    const __m128 odd2 = (sum17 - sum53) * 1.414213562f - odd1;
    const __m128 odd3 = shared - diff17 * 1.082392200f - odd2;

    d[0] = even0 + odd0;
    d[7] = even0 - odd0;
    d[1] = even1 + odd1;
    d[6] = even1 - odd1;
    d[2] = even2 + odd2;
    d[5] = even2 - odd2;
    d[3] = even3 + odd3;
    d[4] = even3 - odd3;
}

// Decodes one channel into a strip of video-range samples, one coding unit high.
class ChannelDecoder {
public:
    bool Prepare(const Headers& headers, size_t index, size_t unitsAcross) {
        channel_ = headers.channels[index];
        range_ = kRanges[index != 0];
        const Bytes steps = headers.quant[channel_.quant];
        if (steps.empty()) return false;
        for (size_t i = 0; i < kBlockSize; ++i) {
            const int step = steps.size() == kBlockSize ? steps[i] : BigEndian16(steps, 2 * i);
            // Dequantisation, the transform's own scaling and the change to video range become a
            // single factor, so none of them costs a separate step per sample.
            scales_[i] = static_cast<float>(step) * TransformScale(kZigzag[i]) / (8 * range_.gain);
        }
        pitch_ = unitsAcross * channel_.across * 8 + PixelRow::kBlock;
        strip_.resize(pitch_ * channel_.down * 8);
        return dc_.Build(headers.dc[channel_.dc]) && ac_.Build(headers.ac[channel_.ac]);
    }

    // The DC value is coded as a difference from the block before; each restart interval begins
    // again from 0.
    void Restart() { lastDc_ = 0; }

    bool DecodeUnit(BitReader& reader, size_t unit) {
        for (int y = 0; y < channel_.down; ++y) {
            for (int x = 0; x < channel_.across; ++x) {
                // Blocks lie 8 samples apart across and 8 strip rows apart down, which is why the
                // factor 8 also multiplies the pitch.
                if (!DecodeBlock(reader, &strip_[8 * (y * pitch_ + unit * channel_.across + x)]))
                    return false;
            }
        }
        return true;
    }

    // Row `line` of the strip at full resolution, given the blocks of the best-sampled channel.
    void CopyRow(int line, int unitAcross, int unitDown, uint8_t* plane, int width) const {
        const uint8_t* const samples = &strip_[line * channel_.down / unitDown * pitch_];
        if (channel_.across == unitAcross) {
            std::memcpy(plane, samples, width);
        } else if (2 * channel_.across == unitAcross) {
            // Half as many samples, as for 4:2:2 chroma. Rounding up gives an odd width its last
            // sample.
            DoubleSamples(samples, plane, (width + 1) / 2);
        } else {
            // Other ratios repeat the nearest sample to the left; at 1 to 4, pixels 0 to 3 all
            // take sample 0.
            for (int x = 0; x < width; ++x) plane[x] = samples[x * channel_.across / unitAcross];
        }
    }

private:
    bool DecodeBlock(BitReader& shared, uint8_t* samples) {
        BitReader reader = shared;  // a local copy stays in registers
        const int dcSize = dc_.Read(reader);
        if (dcSize < 0 || dcSize > 15) return false;
        // The cast makes the sum wrap to 16 bits, so damaged differences cannot make it grow
        // without bound.
        if (dcSize) lastDc_ = static_cast<int16_t>(lastDc_ + reader.Signed(dcSize));

        alignas(16) float coefficients[kBlockSize];
#pragma GCC unroll 16
        for (int i = 0; i < kBlockSize; i += 4) _mm_store_ps(coefficients + i, _mm_setzero_ps());
        // The DC term reaches all 64 samples equally, so adding the centre here shifts the whole
        // block at once.
        coefficients[0] = lastDc_ * scales_[0] + range_.centre;
        int place = 1;
        for (; place < kBlockSize; ++place) {
            const int symbol = ac_.Read(reader);
            if (symbol == kEndOfBlock) break;
            // The high half of the symbol is a run of zeros. Symbol 0xF0 has run 15 and no digits;
            // together with the loop's own step it passes 16 places.
            place += symbol >> 4;
            // Both checks must come before `place` is used: the run may lead beyond the block, and
            // an invalid symbol has moved it backwards.
            if (symbol == HuffmanTable::kInvalid || place >= kBlockSize) return false;
            if (const unsigned size = symbol & 15) {
                coefficients[kZigzag[place]] = static_cast<float>(reader.Signed(size)) * scales_[place];
            }
        }
        shared = reader;
        // The block ended before any AC value, so every sample equals the DC term and the
        // transform can be skipped.
        if (place == 1) {
            const __m128 level = _mm_set1_ps(coefficients[0]);
            for (int y = 0; y < 8; ++y) StoreRow(level, level, samples + y * pitch_);
        } else {
            InverseTransform(coefficients, samples);
        }
        return !reader.PastEnd();
    }

    void InverseTransform(const float* coefficients, uint8_t* samples) const {
        Block block;
#pragma GCC unroll 8
        for (int y = 0; y < 8; ++y) {
            block.left[y] = _mm_load_ps(coefficients + 8 * y);
            block.right[y] = _mm_load_ps(coefficients + 8 * y + 4);
        }
        InversePass(block.left);
        InversePass(block.right);
        // Turns rows into columns so that the same pass serves both directions. Nothing is
        // transposed back, so the picture's orientation depends on where kZigzag puts the
        // coefficients.
        block.Transpose();
        InversePass(block.left);
        InversePass(block.right);
        const size_t pitch = pitch_;
#pragma GCC unroll 8
        for (int y = 0; y < 8; ++y) StoreRow(block.left[y], block.right[y], samples + y * pitch);
    }

    void StoreRow(__m128 left, __m128 right, uint8_t* samples) const {
        // Both packing steps saturate, so an overshoot to 270 becomes 255 and -5 becomes 0 instead
        // of wrapping.
        const __m128i words = _mm_packs_epi32(_mm_cvtps_epi32(left), _mm_cvtps_epi32(right));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(samples), _mm_packus_epi16(words, words));
    }

    Channel channel_;
    ChannelRange range_{};
    HuffmanTable dc_, ac_;
    float scales_[kBlockSize] = {};  // zigzag order
    int16_t lastDc_ = 0;
    size_t pitch_ = 0;
    std::vector<uint8_t> strip_;
};

// Hands out the coded data one restart interval at a time, without the stuffed zeros.
class IntervalSplitter {
public:
    // The codes of an interval are never longer than the data, so with this reserve the buffer is
    // not reallocated later.
    explicit IntervalSplitter(Bytes data) : data_(data) { codes_.reserve(data.size() + BitReader::kOverrun); }

    // The returned reader points into `codes_`, so each call invalidates the reader before it.
    // Once the data is used up, an interval is empty and reading from it soon fails PastEnd.
    BitReader Next() {
        codes_.clear();
        while (at_ < data_.size()) {
            const size_t prefix = FindPrefix(data_, at_);
            codes_.insert(codes_.end(), data_.begin() + at_, data_.begin() + prefix);
            // Assumes the end of the data; only the fill, stuffing and restart cases below set it
            // back. Any other marker thus ends the scan for good.
            at_ = data_.size();
            if (prefix == data_.size()) break;
            const uint8_t marker = data_[prefix + 1];
            if (marker == kMarkerPrefix) {
                at_ = prefix + 1;
            } else if (marker == 0) {
                codes_.push_back(kMarkerPrefix);
                at_ = prefix + 2;
            } else if (marker >= kFirstRestart && marker <= kLastRestart) {
                at_ = prefix + 2;
                break;
            }
        }
        const size_t size = codes_.size();
        // The buffer was cleared first, so the padding is all zeros and holds nothing of an
        // earlier interval.
        codes_.resize(size + BitReader::kOverrun);
        return {codes_.data(), codes_.data() + size};
    }

private:
    Bytes data_;
    size_t at_ = 0;
    std::vector<uint8_t> codes_;
};

class ScanDecoder {
public:
    ScanDecoder(const Headers& headers, Bytes data)
        : headers_(headers),
          channels_(headers.channels.size()),
          intervals_(data),
          reader_(intervals_.Next()) {
        for (const Channel& channel : headers.channels) {
            unitAcross_ = std::max(unitAcross_, channel.across);
            unitDown_ = std::max(unitDown_, channel.down);
        }
        // Rounds up to whole coding units: a width of 100 with units of 16 gives 7. DecodeStrip
        // must read the partly visible last unit as well, to stay in step with the data.
        unitsAcross_ = static_cast<size_t>((headers.width + 8 * unitAcross_ - 1) / (8 * unitAcross_));
    }

    bool Prepare() {
        for (size_t i = 0; i < channels_.size(); ++i) {
            if (!channels_[i].Prepare(headers_, i, unitsAcross_)) return false;
        }
        return true;
    }

    // Rows must be read in order.
    bool ReadRow(int y, const PixelRow::Planes& planes, int width) {
        const int line = y % (8 * unitDown_);
        // The first line of a strip triggers its decoding, so leaving that line out would keep the
        // old strip and put all later rows out of step.
        if (line == 0 && !DecodeStrip()) return false;
        uint8_t* const targets[] = {planes.y, planes.u, planes.v};
        for (size_t i = 0; i < 3; ++i) {
            if (i < channels_.size()) {
                channels_[i].CopyRow(line, unitAcross_, unitDown_, targets[i], width);
                ClampToRange(targets[i], width, kRanges[i != 0]);
            } else {
                // Grey pictures have no chroma channels; 128 is neutral.
                std::memset(targets[i], 128, width);
            }
        }
        return true;
    }

private:
    static void ClampToRange(uint8_t* plane, int width, const ChannelRange& range) {
        const __m128i lowest = _mm_set1_epi8(static_cast<char>(range.lowest));
        const __m128i highest = _mm_set1_epi8(static_cast<char>(range.highest));
        // Works in blocks of 16 and may touch up to 15 bytes beyond the width, so the planes need
        // that much room.
        for (int x = 0; x < width; x += 16) {
            auto* const block = reinterpret_cast<__m128i*>(plane + x);
            _mm_storeu_si128(block, _mm_min_epu8(_mm_max_epu8(_mm_loadu_si128(block), lowest), highest));
        }
    }

    bool DecodeStrip() {
        for (size_t unit = 0; unit < unitsAcross_; ++unit, ++unitsInInterval_) {
            // The count is a member because an interval may end in the middle of a strip or run on
            // over several. Checking before a unit avoids asking for another interval after the
            // last one.
            if (headers_.restartInterval && unitsInInterval_ == headers_.restartInterval) {
                unitsInInterval_ = 0;
                reader_ = intervals_.Next();
                for (ChannelDecoder& channel : channels_) channel.Restart();
            }
            for (ChannelDecoder& channel : channels_) {
                if (!channel.DecodeUnit(reader_, unit)) return false;
            }
        }
        return true;
    }

    const Headers& headers_;
    std::vector<ChannelDecoder> channels_;
    IntervalSplitter intervals_;
    BitReader reader_;
    int unitAcross_ = 1, unitDown_ = 1;
    size_t unitsAcross_ = 0;
    int unitsInInterval_ = 0;
};

}  // namespace

std::optional<JpegFrameLayout> LocateJpegPictures(Bytes frame) {
    const std::optional<Headers> headers = ReadHeaders(frame);
    if (!headers) return std::nullopt;
    // The field record only saves the search, and only when it points at a picture.
    const size_t claimed = headers->start + std::min(headers->nextField, frame.size());
    size_t second = claimed >= headers->dataStart ? FindStartOfImage(frame, claimed) : frame.size();
    // The claim holds only if a start of image lies exactly there. Otherwise the search begins
    // behind the headers, where valid coded data cannot imitate a marker because a zero follows
    // each of its prefix bytes.
    if (second != claimed || second >= frame.size()) second = FindStartOfImage(frame, headers->dataStart);
    // A start marker alone is not enough; the headers behind it must be readable too, or the frame
    // counts as one picture.
    const bool isPicture = second < frame.size() && ReadHeaders(frame.subspan(second));
    return JpegFrameLayout{headers->start, isPicture ? second : 0};
}

bool DecodeJpeg(Bytes jpeg, const PictureShape& to, std::span<uint8_t> target, JpegRows rows) {
    if (!IsSanePictureSize(to.width, to.height) || target.size() < to.Bytes()) return false;
    // The rows of these would not be stored in the order that their shared chroma needs.
    if (to.layout == PixelLayout::Yv12 &&
        (rows != JpegRows::All || to.fields != FieldStorage::Woven || to.flipped)) {
        return false;
    }
    const RowRange set = SelectRows(rows, to.height);
    const std::optional<Headers> headers = ReadHeaders(jpeg);
    // The top field of an odd height may come one row short; that row then repeats the one before.
    if (!headers || headers->width < to.width || headers->height < std::max(to.height / set.step, 1))
        return false;

    ScanDecoder scan(*headers, jpeg.subspan(headers->dataStart));
    if (!scan.Prepare()) return false;
    PixelRow row(to.width);
    for (int y = 0; y < set.count; ++y) {
        // Beyond the picture's last row nothing new is read, and `row` still holds the previous
        // one for Store to repeat.
        if (y < headers->height && !scan.ReadRow(y, row.NewYuv(), to.width)) return false;
        row.Store(to, target.data(), StoredRow(to, set.first + y * set.step));
    }
    return true;
}

}  // namespace media
