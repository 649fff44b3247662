/*
 * Reads the header of a RIFF WAVE file into a layout, the position of its samples and a frame
 * count, and writes the header that goes before new samples. Parsing first walks the chunks and
 * notes their places, then checks the format chunk, and last lets the fact chunk shorten the frame
 * count. It never reads the samples themselves. The order of the checks decides which WaveError is
 * reported when several would fit.
 */
#include "libs/media/wave_file.h"

#include "libs/media/riff.h"

namespace media {
namespace {

constexpr uint32_t kWaveType = FourCc("WAVE");
constexpr uint32_t kFormatId = FourCc("fmt ");
constexpr uint32_t kFactId = FourCc("fact");
constexpr uint32_t kDataId = FourCc("data");
constexpr uint16_t kPcmTag = 1;
constexpr uint16_t kExtensibleTag = 0xFFFE;
constexpr size_t kFormatSize = 16;
constexpr size_t kExtensibleFormatSize = 40;
// The sub-format GUID of PCM behind its first word, the format tag, as stored.
constexpr uint8_t kGuidTail[] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Asks for no more than the chunk holds, so a short chunk gives fewer bytes and the ByteReader
// over them fails.
Bytes ReadStart(const ByteSource& file, const ChunkPlace& chunk, size_t size) {
    return file.ReadUpTo(chunk.position, static_cast<size_t>(std::min<uint64_t>(chunk.size, size)));
}

// The tag that the extensible header's sub-format stands for, or nothing when it is no such GUID.
std::optional<uint16_t> SubFormatTag(ByteReader reader) {
    const uint16_t tag = static_cast<uint16_t>(reader.U32());
    const ByteSpan tail = reader.Take(sizeof kGuidTail);
    if (!reader.Ok() || !std::ranges::equal(tail, kGuidTail)) return std::nullopt;
    return tag;
}

}  // namespace

bool PcmLayout::IsValid() const {
    // At most 32767 channels of 2 bytes make a block of 65534 bytes, which still fits the header's
    // 16-bit field. The byte rate is multiplied in 64 bits, so it cannot overflow before it is
    // compared.
    return (bitsPerSample == 8 || bitsPerSample == 16) && channels > 0 && channels <= INT16_MAX &&
           samplesPerSecond > 0 && int64_t{samplesPerSecond} * BlockAlign() <= INT32_MAX;
}

std::variant<WaveFile, WaveError> ParseWaveFile(const ByteSource& file) {
    const auto form = ChunkWalker(file).Next();
    if (!form || form->id != kRiffId || form->type != kWaveType) return WaveError::Damaged;

    std::optional<ChunkPlace> format, fact, data;
    ChunkWalker chunks(file, *form);
    // The first format and fact chunks count. The walk stops once format and data are known, so a
    // fact chunk behind that point is not seen.
    while (const auto chunk = chunks.Next()) {
        if (chunk->id == kFormatId && !format) format = chunk;
        if (chunk->id == kFactId && !fact) fact = chunk;
        if (chunk->id == kDataId) data = chunk;
        if (format && data) break;
    }
    if (!format) return WaveError::Damaged;

    const Bytes formatBytes = ReadStart(file, *format, kExtensibleFormatSize);
    ByteReader reader(formatBytes);
    PcmLayout layout;
    uint16_t tag = reader.U16();
    layout.channels = reader.U16();
    layout.samplesPerSecond = reader.I32();
    reader.Skip(sizeof(uint32_t));  // the byte rate follows from the rest
    const uint16_t blockAlign = reader.U16();
    layout.bitsPerSample = reader.U16();
    if (!reader.Ok()) return WaveError::Damaged;
    // What ffmpeg and sox write for more than two channels, deeper samples or high rates.
    if (tag == kExtensibleTag && formatBytes.size() == kExtensibleFormatSize) {
        reader.Skip(sizeof(uint16_t));  // the size of what follows
        const uint16_t validBits = reader.U16();
        reader.Skip(sizeof(uint32_t));  // the speakers
        // An unknown sub-format keeps the extensible tag and so ends as NotPlainPcm below.
        tag = SubFormatTag(reader).value_or(kExtensibleTag);
        // Fewer valid bits than stored ones are accepted, say 12 in 16.
        if (validBits > layout.bitsPerSample) return WaveError::Damaged;
    }
    if (tag != kPcmTag || (layout.bitsPerSample != 8 && layout.bitsPerSample != 16))
        return WaveError::NotPlainPcm;
    // Zero channels are left to IsValid, which makes them Damaged instead of Misaligned.
    if (layout.channels > 0 && blockAlign != layout.BlockAlign()) return WaveError::Misaligned;
    if (layout.channels > PcmLayout::kMostChannels) return WaveError::TooManyChannels;
    if (!layout.IsValid() || !data) return WaveError::Damaged;

    // IsValid has ruled out a block of 0 bytes. A partial last frame is dropped: 1002 bytes in
    // blocks of 4 give 250 frames.
    uint64_t frameCount = data->size / layout.BlockAlign();
    if (fact) {
        const Bytes factBytes = ReadStart(file, *fact, sizeof(uint32_t));
        ByteReader factReader(factBytes);
        const uint32_t stated = factReader.U32();
        if (!factReader.Ok()) return WaveError::Damaged;
        if (stated > frameCount) return WaveError::Compressed;
        frameCount = stated;
    }
    return WaveFile{layout, data->position, static_cast<int>(std::min<uint64_t>(frameCount, INT32_MAX))};
}

Bytes WaveHeader(const PcmLayout& layout, uint32_t dataBytes) {
    ByteWriter header;
    header.U32(kRiffId);
    // The size leaves out the RIFF chunk's own 8-byte header but counts the padding: 5 data bytes
    // give 44 - 8 + 5 + 1 = 42.
    header.U32(kWaveHeaderSize - kChunkHeaderSize + dataBytes + dataBytes % 2);
    header.U32(kWaveType);
    {
        const ChunkScope format(header, kFormatId);
        header.U16(kPcmTag);
        header.U16(static_cast<uint16_t>(layout.channels));
        header.I32(layout.samplesPerSecond);
        // Fits an int only for a layout that passes IsValid.
        header.I32(layout.samplesPerSecond * layout.BlockAlign());
        header.U16(static_cast<uint16_t>(layout.BlockAlign()));
        header.U16(static_cast<uint16_t>(layout.bitsPerSample));
    }
    header.U32(kDataId);
    header.U32(dataBytes);
    return header.Take();
}

}  // namespace media
