/*
 * Translates between the bytes of AVI header chunks and the structs that describe them. Most
 * parsers take their reader by value, read the fields in stored order without testing each one,
 * and check once near the end whether the bytes sufficed. The writers put out the same fields in
 * the same order, so a change to one side has to be matched on the other. VideoHandlerOf
 * reconciles the two places that name a codec, the stream header and the bitmap format, into the
 * one code by which the layout is chosen.
 */
#include "libs/media/avi_headers.h"

#include <numeric>

#include "libs/media/riff.h"
#include "libs/media/text.h"

namespace media {
namespace {

constexpr uint16_t kPcmTag = 1;
constexpr uint16_t kExtensibleTag = 0xFFFE;
// In a WAVEFORMATEXTENSIBLE the sub-format GUID starts at byte 24, and its first two bytes hold
// the plain format tag.
constexpr size_t kSubFormatOffset = 24;

// "vprp" tells the field order by the lines on which the two fields start: their sum is at most this when the
// bottom field comes first.
struct Standard {
    uint32_t code;
    uint32_t firstLine, secondLine;
};
constexpr Standard kPal{1, 23, 336};
constexpr Standard kNtsc{2, 21, 284};

// The field's first line; nothing when its description is not believable.
std::optional<uint32_t> ReadFieldStart(ByteReader& bytes, uint32_t lastLine) {
    // All eight words are consumed before anything is judged, so the reader stands at the next
    // field's description even when this one is rejected.
    constexpr uint32_t kSideLimit = 4096;
    const uint32_t height = bytes.U32(), width = bytes.U32(), validHeight = bytes.U32(),
                   validWidth = bytes.U32();
    const uint32_t validLeft = bytes.U32();
    bytes.Skip(8);
    const uint32_t line = bytes.U32();
    if (!bytes.Ok() || std::max({height, width, validHeight, validWidth}) >= kSideLimit ||
        validLeft >= validWidth || line > lastLine) {
        return std::nullopt;
    }
    return line;
}

// Taking int64_t lets signed and unsigned fields share one list without narrowing. The cast keeps
// the low 32 bits, so a height of -480 is stored as 0xFFFFFE20.
void WriteWords(ByteWriter& out, std::initializer_list<int64_t> words) {
    for (const int64_t word : words) out.U32(static_cast<uint32_t>(word));
}

template <typename Value>
std::optional<Value> IfWhole(const ByteReader& bytes, const Value& value) {
    return bytes.Ok() ? std::optional(value) : std::nullopt;
}

}  // namespace

std::optional<AviMainHeader> ParseAviMainHeader(ByteReader bytes) {
    // Braced initializers are evaluated from left to right, which ties the reads to the file's
    // order. Reordering the members of AviMainHeader would change what is read into them.
    const AviMainHeader header{bytes.U32(), bytes.U32(), bytes.U32(), bytes.U32(), bytes.U32(),
                               bytes.U32(), bytes.U32(), bytes.U32(), bytes.I32(), bytes.I32()};
    return IfWhole(bytes, header);
}

std::optional<AviStreamHeader> ParseAviStreamHeader(ByteReader bytes) {
    AviStreamHeader header{.type = bytes.U32(), .handler = bytes.U32()};
    bytes.Skip(4);  // flags
    header.priority = bytes.U16();
    bytes.Skip(2);  // language
    header.initialFrames = bytes.U32();
    header.scale = bytes.U32();
    header.rate = bytes.U32();
    bytes.Skip(4);  // start
    header.length = bytes.U32();
    header.bufferSize = bytes.U32();
    header.quality = bytes.U32();
    return IfWhole(bytes, header);
}

std::optional<BitmapFormat> ParseBitmapFormat(ByteReader bytes) {
    BitmapFormat format{.headerSize = bytes.U32(), .width = bytes.I32(), .height = bytes.I32()};
    bytes.Skip(2);  // planes
    format.bitCount = bytes.U16();
    format.compression = bytes.U32();
    format.imageSize = bytes.U32();
    // Passes over the last four words, which are not kept, so that the check below covers the
    // whole 40-byte header.
    bytes.Seek(BitmapFormat::kSize);
    return IfWhole(bytes, format);
}

std::optional<PcmFormat> ParsePcmFormat(ByteReader bytes) {
    uint16_t tag = bytes.U16();
    PcmFormat format{.channels = bytes.U16(), .samplesPerSecond = bytes.U32()};
    bytes.Skip(6);  // byte rate and block size follow from the rest
    format.bitsPerSample = bytes.U16();
    // An extensible format hides the real tag in its sub-format. Once that is fetched, both forms
    // go through the same PCM test.
    if (tag == kExtensibleTag) {
        bytes.Seek(kSubFormatOffset);
        tag = bytes.U16();
    }
    // With at least one channel and 8 or 16 bits, FrameBytes() of an accepted format is at least
    // 1, so it can serve as a divisor.
    if (tag != kPcmTag || format.channels == 0 || format.samplesPerSecond == 0 ||
        format.samplesPerSecond > INT32_MAX || (format.bitsPerSample != 8 && format.bitsPerSample != 16)) {
        return std::nullopt;
    }
    return IfWhole(bytes, format);
}

bool WaveFormat::BlockAlignmentAgrees() const {
    // Bits are compared instead of dividing down to bytes, which would round: mono 12-bit sound in
    // 2-byte blocks gives 12 against 16 and disagrees. The uint32_t keeps the product of two
    // 16-bit values from overflowing int.
    return !IsPcm() || uint32_t{channels} * bitsPerSample == 8u * blockAlign;
}

Bytes WaveFormat::Stored() const {
    ByteWriter out;
    out.U16(formatTag);
    out.U16(channels);
    out.U32(samplesPerSecond);
    out.U32(averageBytesPerSecond);
    out.U16(blockAlign);
    out.U16(bitsPerSample);
    // The size word is written for PCM too, where ParseWaveFormat leaves `extra` empty: 18 bytes
    // in all.
    out.U16(static_cast<uint16_t>(extra.size()));
    out.Write(extra);
    return out.Take();
}

std::optional<WaveFormat> ParseWaveFormat(ByteReader bytes) {
    WaveFormat format{.formatTag = bytes.U16(),
                      .channels = bytes.U16(),
                      .samplesPerSecond = bytes.U32(),
                      .averageBytesPerSecond = bytes.U32(),
                      .blockAlign = bytes.U16(),
                      .bitsPerSample = bytes.U16()};
    // The fixed part is checked here because what follows is optional; a format that ends without
    // a size word is still accepted.
    if (!bytes.Ok() || format.blockAlign == 0 || format.channels == 0 || format.samplesPerSecond == 0)
        return std::nullopt;
    if (!format.IsPcm() && bytes.Remaining() >= 2) {
        const uint16_t extraSize = bytes.U16();
        // The stated size may exceed what is left: 22 stated with 10 remaining takes 10, and
        // Stored() then writes 10 as the size.
        const ByteSpan extra = bytes.Take(std::min<size_t>(extraSize, bytes.Remaining()));
        format.extra.assign(extra.begin(), extra.end());
    }
    return format;
}

std::optional<AviFieldInfo> ParseAviFieldInfo(ByteReader bytes) {
    bytes.Skip(4);  // format token
    // Any code other than that of kPal, 0 included, is judged by the lines of kNtsc.
    // WriteAviFieldInfo makes the same choice for unusual frame rates.
    const Standard& standard = bytes.U32() == kPal.code ? kPal : kNtsc;
    bytes.Skip(24);  // timing and size
    AviFieldInfo info{.fieldsPerFrame = bytes.U32()};
    if (info.fieldsPerFrame == 1) return info;
    if (info.fieldsPerFrame != 2) return std::nullopt;

    const auto first = ReadFieldStart(bytes, 310), second = ReadFieldStart(bytes, 625);
    if (first && second) info.topFirst = *first + *second > standard.firstLine + standard.secondLine;
    return info;
}

uint32_t UpperCaseCode(uint32_t code) {
    const std::string text = ToUpper(AsText(AsBytes(&code, sizeof code)));
    return ByteReader(AsBytes(text)).U32();
}

uint32_t VideoHandlerOf(const AviStreamHeader& header, const BitmapFormat& format) {
    // Run-length compression in the format outweighs whatever the stream header names.
    if (format.compression == BitmapFormat::kRle8) return avi::kRunLength;
    uint32_t handler = header.handler;
    // An empty or "DIB " handler tells nothing about the layout, so the format decides: "DIB "
    // with compression "YUY2" gives "YUY2", with compression 0 it gives "DIB ". Other codes keep
    // their case, which IsMotionJpeg relies on for "dmb1".
    if (handler == 0 || UpperCaseCode(handler) == avi::kUncompressed) handler = format.compression;
    const uint32_t upper = UpperCaseCode(handler);
    if (handler == 0 || upper == avi::kUncompressed) return avi::kUncompressed;
    return upper == FourCc("MSVC") || upper == FourCc("CRAM") ? FourCc("MSVC") : handler;
}

uint32_t MicrosecondsPerFrame(uint32_t rate, uint32_t scale) {
    // The product needs 64 bits: 1001 * 1,000,000 / 30000 gives 33366, rounded down. A rate of 0
    // counts as 1, and results too large for the field are capped.
    return static_cast<uint32_t>(
        std::min<uint64_t>(scale * uint64_t{1'000'000} / std::max(rate, 1u), UINT32_MAX));
}

Bytes StoreBitmapFormat(const BitmapFormat& format) {
    ByteWriter out;
    WriteWords(out, {format.headerSize, format.width, format.height});
    out.U16(1);
    out.U16(format.bitCount);
    WriteWords(out, {format.compression, format.imageSize, 0, 0, 0, 0});
    return out.Take();
}

Bytes StorePcmFormat(const PcmFormat& format) {
    ByteWriter out;
    out.U16(kPcmTag);
    out.U16(format.channels);
    WriteWords(out, {format.samplesPerSecond, format.samplesPerSecond * format.FrameBytes()});
    out.U16(static_cast<uint16_t>(format.FrameBytes()));
    out.U16(format.bitsPerSample);
    return out.Take();
}

void WriteAviMainHeader(ByteWriter& out, const AviMainHeader& h) {
    const ChunkScope chunk(out, avi::kMainHeader);
    WriteWords(out, {h.microsecondsPerFrame, h.maxBytesPerSecond, h.padding, h.flags, h.frameCount,
                     h.initialFrames, h.streamCount, h.bufferSize, h.width, h.height, 0, 0, 0, 0});
}

void WriteAviStream(ByteWriter& out, const AviStreamHeader& h, ByteSpan format) {
    {
        const ChunkScope chunk(out, avi::kStreamHeader);
        WriteWords(out, {h.type, h.handler, 0, h.priority, h.initialFrames, h.scale, h.rate, 0, h.length,
                         h.bufferSize, h.quality, 0, 0, 0, h.width, h.height});
    }
    WriteChunk(out, avi::kStreamFormat, format);
}

void WriteAviFieldInfo(ByteWriter& out, const AviStreamHeader& video, const AviFieldInfo& fields) {
    // Rounds to the nearest whole rate, so 30000/1001 becomes 30. Both the scale and
    // fieldsPerFrame are divisors here and must not be 0.
    const uint32_t perSecond = (video.rate + video.scale / 2) / video.scale;
    const Standard& standard = perSecond == 25 ? kPal : kNtsc;
    const int64_t width = video.width, height = video.height;
    const int64_t unit = std::max<int64_t>(std::gcd(width, height), 1);
    // The reduced ratio is packed as width in the high half and height in the low half: 720x576
    // has the divisor 144 and gives 5:4, or 0x00050004. A ratio that does not fit 16 bits is
    // written as 0.
    const int64_t aspect = std::max(width, height) / unit > 0xFFFF ? 0 : width / unit << 16 | height / unit;

    const ChunkScope chunk(out, avi::kVideoProperties);
    WriteWords(out,
               {0, perSecond == 25 || perSecond == 30 ? standard.code : 0, perSecond * fields.fieldsPerFrame,
                width, height, aspect, width, height, fields.fieldsPerFrame});
    const int64_t rows = height / fields.fieldsPerFrame;
    const auto writeField = [&](uint32_t line) {
        WriteWords(out, {rows, width, rows, width, 0, 0, 0, line});
    };
    if (fields.fieldsPerFrame == 1) return writeField(0);
    // Top first moves the first field down one line, which lifts the sum just over the limit that
    // ParseAviFieldInfo tests. An unknown order is written like bottom first and reads back as
    // such.
    writeField(standard.firstLine + fields.topFirst.value_or(false));
    writeField(standard.secondLine);
}

void WriteAviIndex(ByteWriter& out, std::span<const AviIndexEntry> entries) {
    const ChunkScope chunk(out, avi::kOldIndex);
    for (const AviIndexEntry& entry : entries)
        WriteWords(out, {entry.id, entry.flags, entry.offset, entry.size});
}

}  // namespace media
