#include "libs/media/odml_writer.h"

#include <tuple>

#include "libs/media/riff.h"
#include "libs/media/timecode.h"

namespace media {
namespace {

constexpr size_t kMaxParts = 1024;
constexpr size_t kMaxFrameBytes = 1u << 30;
constexpr size_t kExtendedHeaderSize = 248;
// What a frame adds to the indexes at most, and what they need besides.
constexpr size_t kIndexBytesPerFrame = 12 + avi::kOldEntrySize;
constexpr size_t kIndexOverhead = 2 * kChunkHeaderSize + avi::kIndexHeaderSize;

void WriteTextChunk(ByteWriter& out, uint32_t id, const std::string& text) {
    if (!text.empty()) WriteChunk(out, id, AsBytes(text.c_str(), text.size() + 1));
}

// A list whose size is filled in later.
void OpenList(ByteWriter& out, uint32_t id, uint32_t type) {
    const ChunkScope list(out, id, type);
}

}  // namespace

OdmlWriter::OdmlWriter(ByteSink& sink, OdmlSettings settings)
    : sink_(sink),
      settings_(std::move(settings)),
      bitmap_(ParseBitmapFormat(settings_.format).value_or(BitmapFormat{})),
      chunkId_(bitmap_.compression == 0 ? FourCc("00db") : FourCc("00dc")) {
    std::tie(settings_.rate, settings_.scale) = ExactFrameRate(settings_.rate, settings_.scale);
}

bool OdmlWriter::WriteFrame(ByteSpan data, size_t secondFieldOffset) {
    if (data.size() > kMaxFrameBytes || secondFieldOffset > data.size()) return false;
    if (partOpen_ && !PartHasRoom(data.size()) && !EndPart()) return false;
    if (!partOpen_ && !BeginPart()) return false;

    const auto size = static_cast<uint32_t>(data.size());
    ByteWriter head;
    head.U32(chunkId_);
    head.U32(size);
    const uint64_t position = end_ + head.Size();
    constexpr uint8_t kPad[1] = {};
    if (!sink_.WriteAt(end_, head.View()) || !sink_.WriteAt(position, data) ||
        (size % 2 && !sink_.WriteAt(position + size, kPad))) {
        return false;
    }
    const auto offset = static_cast<uint32_t>(position - partStart_);
    entries_.push_back(
        {offset, size, offset + (secondFieldOffset ? static_cast<uint32_t>(secondFieldOffset) : size)});
    largestFrame_ = std::max(largestFrame_, size);
    end_ = position + size + size % 2;
    return true;
}

bool OdmlWriter::Finish() {
    return !partOpen_ || EndPart();
}

bool OdmlWriter::PartHasRoom(size_t frameBytes) const {
    const uint64_t indexes = kIndexOverhead + (entries_.size() + 1) * uint64_t{kIndexBytesPerFrame};
    return entries_.empty() ||
           end_ - partStart_ + kChunkHeaderSize + frameBytes + indexes < settings_.partLimit;
}

bool OdmlWriter::BeginPart() {
    if (parts_.size() == kMaxParts) return false;
    ByteWriter out;
    OpenList(out, kRiffId, parts_.empty() ? avi::kForm : avi::kLaterForm);
    if (parts_.empty()) out.Write(BuildHeaders());
    OpenList(out, kListId, avi::kMovieList);
    if (!sink_.WriteAt(end_, out.View())) return false;

    partStart_ = end_;
    end_ += out.Size();
    movieStart_ = end_ - avi::kListHeaderSize;
    partOpen_ = true;
    return true;
}

bool OdmlWriter::EndPart() {
    ByteWriter out;
    WritePartIndex(out);
    const Part part{end_, static_cast<uint32_t>(out.Size()), static_cast<uint32_t>(entries_.size())};
    if (parts_.empty()) {
        const auto base = static_cast<uint32_t>(movieStart_ + 2 * kChunkHeaderSize);
        std::vector<AviIndexEntry> old;
        for (const Entry& entry : entries_)
            old.push_back({chunkId_, avi::kKeyFrame, entry.offset - base, entry.size});
        WriteAviIndex(out, old);
    }
    const uint64_t movieEnd = end_ + part.indexSize, partEnd = end_ + out.Size();

    parts_.push_back(part);
    if (!sink_.WriteAt(end_, out.View()) || !Patch(movieStart_, movieEnd) || !Patch(partStart_, partEnd) ||
        !sink_.WriteAt(avi::kListHeaderSize, BuildHeaders())) {
        parts_.pop_back();
        return false;
    }
    entries_.clear();
    end_ = partEnd;
    partOpen_ = false;
    return true;
}

// Gives the list at `position` the size that makes it reach to `end`.
bool OdmlWriter::Patch(uint64_t position, uint64_t end) {
    ByteWriter size;
    size.U32(static_cast<uint32_t>(end - position - kChunkHeaderSize));
    return sink_.WriteAt(position + sizeof(uint32_t), size.View());
}

// Always of the same length.
Bytes OdmlWriter::BuildHeaders() const {
    AviStreamHeader video{.type = avi::kVideoStream,
                          .handler = bitmap_.compression ? bitmap_.compression : avi::kUncompressed,
                          .scale = settings_.scale,
                          .rate = settings_.rate,
                          .bufferSize = largestFrame_,
                          .quality = UINT32_MAX,
                          .width = bitmap_.width,
                          .height = bitmap_.height};
    for (const Part& part : parts_) video.length += part.frameCount;
    const uint64_t bytesPerSecond = uint64_t{largestFrame_} * video.rate / video.scale;

    ByteWriter out;
    {
        const ChunkScope headers(out, kListId, avi::kHeaderList);
        WriteAviMainHeader(
            out, {.microsecondsPerFrame = MicrosecondsPerFrame(video.rate, video.scale),
                  .maxBytesPerSecond = static_cast<uint32_t>(std::min<uint64_t>(bytesPerSecond, UINT32_MAX)),
                  .frameCount = parts_.empty() ? 0 : parts_.front().frameCount,
                  .bufferSize = largestFrame_,
                  .width = video.width,
                  .height = video.height});
        {
            const ChunkScope stream(out, kListId, avi::kStreamList);
            WriteAviStream(out, video, settings_.format);
            WriteSuperIndex(out);
            WriteAviFieldInfo(out, video, {settings_.fielded ? 2u : 1u, settings_.topFirst});
        }
        const ChunkScope extension(out, kListId, FourCc("odml"));
        const ChunkScope extendedHeader(out, FourCc("dmlh"));
        out.U32(video.length);
        out.Zeros(kExtendedHeaderSize - sizeof(uint32_t));
    }
    if (!settings_.timecode.empty() || !settings_.reelName.empty()) {
        const ChunkScope tape(out, kListId, FourCc("Tdat"));
        WriteTextChunk(out, avi::kTimecode, settings_.timecode);
        WriteTextChunk(out, avi::kReelName, settings_.reelName);
    }
    return out.Take();
}

void OdmlWriter::WriteIndexHeader(ByteWriter& out, int wordsPerEntry, uint8_t type, size_t entryCount,
                                  uint64_t base) const {
    out.U16(static_cast<uint16_t>(wordsPerEntry));
    out.U8(settings_.fielded ? avi::kIndexOfFields : 0);
    out.U8(type);
    out.U32(static_cast<uint32_t>(entryCount));
    out.U32(chunkId_);
    out.U64(base);
    out.U32(0);
}

void OdmlWriter::WriteSuperIndex(ByteWriter& out) const {
    const ChunkScope chunk(out, avi::kStreamIndex);
    WriteIndexHeader(out, 4, avi::kIndexOfIndexes, parts_.size(), 0);
    for (const Part& part : parts_) {
        out.U64(part.indexPosition);
        out.U32(part.indexSize);
        out.U32(part.frameCount);
    }
    out.Zeros((kMaxParts - parts_.size()) * avi::kSuperEntrySize);
}

void OdmlWriter::WritePartIndex(ByteWriter& out) const {
    const ChunkScope chunk(out, FourCc("ix00"));
    WriteIndexHeader(out, settings_.fielded ? 3 : 2, avi::kIndexOfChunks, entries_.size(), partStart_);
    for (const Entry& entry : entries_) {
        out.U32(entry.offset);
        out.U32(entry.size);
        if (settings_.fielded) out.U32(entry.secondField);
    }
}

}  // namespace media
