// The board's own frame file: a 4,096-byte header, then one slot a frame.
#include <optional>

#include "plugins/board/formats/formats.h"
#include "plugins/board/lock_guard.h"
#include "plugins/board/sector_file.h"

namespace board {
namespace {

constexpr char kMagic[] = "Zarn";
// Written behind the magic and skipped when read back; the data offset alone says where the frames
// start.
constexpr uint32_t kRecordSize = 4152;
constexpr uint32_t kVersion = 2;
// Used for files written here. When reading, the offset comes from the header and may differ.
constexpr uint64_t kDataOffset = 4096;

// The header's fields, from its first sector.
struct NativeHeader {
    uint32_t dataOffset, frameBytes, slotBytes, interlaced;
    uint16_t tenBit;
    // A progressive picture has all its lines in field1Lines and 0 in field2Lines, so the height
    // is the sum in both cases.
    int32_t width, field1Lines, field2Lines, rate, scale;
};

// Reads the fields in the order in which BuildNativeHeader writes them; the skipped words are the
// record size, a reserved word and the padding behind tenBit.
std::optional<NativeHeader> ParseNativeHeader(media::ByteSpan sector) {
    media::ByteReader bytes(sector);
    if (media::AsText(bytes.Take(4)) != std::string_view(kMagic, 4)) return std::nullopt;
    bytes.Skip(4);
    if (bytes.U32() != kVersion) return std::nullopt;
    NativeHeader header{};
    header.dataOffset = bytes.U32();
    header.frameBytes = bytes.U32();
    header.slotBytes = bytes.U32();
    bytes.Skip(4);
    header.interlaced = bytes.U32();
    header.tenBit = bytes.U16();
    bytes.Skip(2);
    header.width = bytes.I32();
    header.field1Lines = bytes.I32();
    header.field2Lines = bytes.I32();
    header.rate = bytes.I32();
    header.scale = bytes.I32();
    // One Ok() after the last field covers all the reads before it. Offset and slot must be whole
    // sectors, because frames are read at sector positions, and the offset must leave the header's
    // own sector free. The upper limits let both sizes fit the int32_t fields of the frame info.
    const bool sound = bytes.Ok() && header.dataOffset % kSector == 0 && header.dataOffset >= kSector &&
                       header.frameBytes > 0 && header.slotBytes >= header.frameBytes &&
                       header.slotBytes % kSector == 0 && header.width > 0 && header.field1Lines > 0 &&
                       header.field2Lines >= 0 && header.frameBytes <= INT32_MAX &&
                       header.slotBytes <= INT32_MAX;
    return sound ? std::optional(header) : std::nullopt;
}

// Odd heights give the first field the extra line.
media::Bytes BuildNativeHeader(const ZarnFrameFileInfo& info) {
    // Field mode 2 stands for interlaced here, and OpenForReading turns the flag back into 2, or
    // into 1 when it is not set.
    const bool interlaced = info.FieldMode == 2;
    media::ByteWriter out;
    out.Write(media::AsBytes(kMagic, 4));
    for (const uint32_t word :
         {kRecordSize, kVersion, static_cast<uint32_t>(kDataOffset), static_cast<uint32_t>(info.FrameBytes),
          static_cast<uint32_t>(info.StoredFrameBytes), 0u, interlaced ? 1u : 0u}) {
        out.U32(word);
    }
    out.U16(info.BitDepth == 10 ? 1 : 0);
    out.U16(0);
    // 1035 interlaced lines are stored as 518 and 517, progressive ones as 1035 and 0.
    for (const int32_t word : {info.Width, interlaced ? (info.Height + 1) / 2 : info.Height,
                               interlaced ? info.Height / 2 : 0, info.Rate, info.Scale}) {
        out.I32(word);
    }
    // The fields end at byte 56, so 4,040 zeros bring the header to its full size.
    out.Zeros(kDataOffset - out.Size());
    return out.Take();
}

// The layout that the frame's size names; the header says only whether samples have 10 bits.
int32_t FamilyOf(const NativeHeader& header, int height) {
    const int32_t depth = header.tenBit ? 10 : 8;
    for (const int32_t family : {Family::kYuv422, Family::kBgr, Family::kBgra})
        if (FrameBytesOf(header.width, height, family, depth) == header.frameBytes) return family;
    return 0;
}

// Open, ReadFrame, WriteFrame and Close hold lock_ for the whole call, so the file cannot be
// closed in the middle of a transfer. The private open methods rely on the lock that Open has
// taken.
class ZarnNativeFile final : public ZarnFormatFile {
public:
    uint32_t Open(const std::string& path, uint32_t access, ZarnFrameFileInfo& info) override {
        const ZarnLockGuard guard(lock_);
        if (file_) return Result::kAlreadyOpen;
        return access == kReadAccess ? OpenForReading(path, info) : OpenForWriting(path, info);
    }

    uint32_t ReadFrame(uint8_t* slot, int32_t frame) override {
        const ZarnLockGuard guard(lock_);
        if (!file_ || writing_) return Result::kNotOpen;
        // Past the end, a native file reads its first frame.
        if (frame < 0 || frame >= frameCount_) frame = 0;
        // The frame is inside the clip or 0 by now, so the cast to unsigned keeps its value.
        const uint64_t position = dataOffset_ + uint64_t{static_cast<uint32_t>(frame)} * SlotBytes();
        return file_.ReadAt(position, {slot, SlotBytes()}) ? Result::kOk : Result::kFrameFailed;
    }

    uint32_t WriteFrame(const uint8_t* slot, int32_t frame) override {
        const ZarnLockGuard guard(lock_);
        if (!file_ || !writing_) return Result::kNotOpen;
        // kNextFrame appends, any other number names its slot and leaves the count alone. After
        // three appended frames, writing frame 1 replaces the second one and the next append still
        // goes to slot 3.
        const uint64_t index = frame == kNextFrame ? written_ : static_cast<uint32_t>(frame);
        if (!file_.WriteAt(kDataOffset + index * SlotBytes(), {slot, SlotBytes()}))
            return Result::kWriteFailed;
        if (frame == kNextFrame) ++written_;
        return Result::kOk;
    }

    // Nothing has to be written at the end: the header holds no frame count, which the next reader
    // works out from the file's size.
    uint32_t Close() override {
        const ZarnLockGuard guard(lock_);
        if (!file_) return Result::kNotOpen;
        writing_ = false;
        return file_.Close() ? Result::kOk : Result::kWriteFailed;
    }

    // While writing, only appended frames count, not those written by number.
    int32_t FrameCount() const override { return writing_ ? static_cast<int32_t>(written_) : frameCount_; }
    const ZarnFrameFileInfo& Info() const override { return info_; }

private:
    uint32_t OpenForReading(const std::string& path, ZarnFrameFileInfo& info) {
        file_ = SectorFile::OpenForReading(path);
        if (!file_) return Result::kCannotOpen;
        SectorBuffer sector(kSector);
        // A failed read and a header that does not parse both leave this empty and give the same
        // result.
        const auto header = file_.ReadAt(0, sector.Span()) ? ParseNativeHeader(sector.Span()) : std::nullopt;
        if (!header) return Result::kNotANativeFile;
        dataOffset_ = header->dataOffset;
        const uint64_t size = file_.Size();
        // The division drops an incomplete last slot: with slots of 699,904 bytes behind 4,096, a
        // file of 2,103,808 bytes has 3 frames, and one a sector shorter has 2. The comparison
        // keeps the unsigned difference from wrapping when the file ends at or before the offset.
        frameCount_ = size > dataOffset_ ? static_cast<int32_t>(std::min<uint64_t>(
                                               (size - dataOffset_) / header->slotBytes, INT32_MAX))
                                         : 0;
        info.FileKind = Kind::kNative;
        info.Width = header->width;
        info.Height = header->field1Lines + header->field2Lines;
        info.FieldMode = header->interlaced == 1 ? 2 : 1;
        info.Scale = header->scale;
        info.Rate = header->rate;
        info.FrameBytes = static_cast<int32_t>(header->frameBytes);
        info.StoredFrameBytes = static_cast<int32_t>(header->slotBytes);
        info.BitDepth = header->tenBit == 1 ? 10 : 8;
        info.PixelFamily = FamilyOf(*header, info.Height);
        info.FrameCount = frameCount_;
        info.LastFrame = frameCount_ - 1;
        info_ = info;
        return Result::kOk;
    }

    uint32_t OpenForWriting(const std::string& path, const ZarnFrameFileInfo& info) {
        // Comes before Create, so a refused layout leaves an existing file as it was.
        if (info.FrameBytes <= 0 || info.StoredFrameBytes < info.FrameBytes ||
            info.StoredFrameBytes % kSector != 0 || info.Width <= 0 || info.Height <= 0) {
            return Result::kUnsupported;
        }
        file_ = SectorFile::Create(path);
        if (!file_) return Result::kCannotCreate;
        info_ = info;
        info_.FileKind = Kind::kNative;
        writing_ = true;
        written_ = 0;
        SectorBuffer header(kDataOffset);
        std::ranges::copy(BuildNativeHeader(info_), header.data());
        // The header is complete from the start, as nothing in it depends on how many frames
        // follow.
        return file_.WriteAt(0, header.Span()) ? Result::kOk : Result::kWriteFailed;
    }

    ZarnCriticalSection lock_;
    SectorFile file_;
    ZarnFrameFileInfo info_;
    uint64_t dataOffset_ = kDataOffset;
    int32_t frameCount_ = 0;
    bool writing_ = false;
    uint64_t written_ = 0;
};

}  // namespace

std::unique_ptr<ZarnFormatFile> MakeNativeFile() {
    return std::make_unique<ZarnNativeFile>();
}

}  // namespace board
