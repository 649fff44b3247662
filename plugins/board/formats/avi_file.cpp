// OpenDML AVI files of the board's layouts: one video stream, one frame a slot of whole sectors.
#include <cmath>
#include <optional>
#include <vector>

#include "libs/media/avi_headers.h"
#include "libs/media/riff.h"
#include "libs/win/file.h"
#include "plugins/board/formats/formats.h"
#include "plugins/board/sector_file.h"

namespace board {
namespace {

using media::ByteReader;
using media::ByteWriter;
using media::FourCc;

constexpr uint32_t kChunkId = FourCc("00dc");
constexpr uint32_t kIndexId = FourCc("00ix");
constexpr uint32_t kJunk = FourCc("JUNK");
// BuildHeader emits exactly this many bytes: 12 of RIFF header, 16,852 of header list, 20 of JUNK
// and the 12 that open the movie list. The first frame slot starts right behind them.
constexpr size_t kHeaderBytes = 16'896;
// The movie list's id lies at 16,884, so its size field is four bytes further on.
constexpr uint64_t kFirstMovieSize = 16'888;
// The stream's index chunk has a body of 16,376 bytes; less 24 bytes of fixed fields, that holds
// 1022 entries of 16 bytes.
constexpr size_t kSuperIndexEntries = 1022;  // the room in the header
// A chunk of 16,384 bytes less 32 bytes of chunk header and fixed fields holds 2044 entries of 8
// bytes.
constexpr size_t kIndexEntries = 2044;       // the room in a standard index chunk
constexpr uint32_t kIndexChunkBytes = 16'384;
constexpr size_t kPartHeaderBytes = 512;
#ifdef BOARD_SMALL_INDEXES
// A build for tests, whose indexes and first part fill within a few frames.
constexpr size_t kSuperIndexLimit = 4;
constexpr size_t kIndexLimit = 4;
constexpr uint64_t kFirstPartLimit = uint64_t{4} << 20;
#else
constexpr size_t kSuperIndexLimit = kSuperIndexEntries;
constexpr size_t kIndexLimit = kIndexEntries;
constexpr uint64_t kFirstPartLimit = uint64_t{1} << 30;
#endif
constexpr uint64_t kPartLimit = uint64_t{1} << 31;
constexpr uint32_t kWasCaptureFile = 0x10000;
constexpr size_t kLargestHeaderList = 200'000;
// Counted in entries of 16 bytes, so at most 320,000 bytes of a legacy index are read.
constexpr size_t kLargestLegacyIndex = 20'000;

// Ties a pixel layout to the stream handler and bit count that go into the file. The code has a
// fifth byte for the terminating null of its literal.
struct Handler {
    int32_t family, bitDepth;
    char code[5];
    uint16_t bitCount;
};
constexpr Handler kHandlers[] = {{Family::kRgb, 8, "ZRRG", 24},    {Family::kRgba, 8, "ZRRG", 32},
                                 {Family::kBgr, 8, "ZRBG", 24},    {Family::kBgra, 8, "ZRBG", 32},
                                 {Family::kYuv422, 8, "ZRYV", 16}, {Family::kYuv422, 10, "ZRYV", 24},
                                 {Family::kRgb, 10, "ZRRG", 24},   {Family::kBgr, 10, "ZRBG", 24}};

// Gives null for a layout without an entry, which OpenForWriting turns into a refusal before it
// creates the file.
const Handler* HandlerFor(int32_t family, int32_t bitDepth) {
    for (const Handler& handler : kHandlers)
        if (handler.family == family && handler.bitDepth == bitDepth) return &handler;
    return nullptr;
}

bool IsAviSize(int width, int height) {
    return IsBoardSize(width, height) || (width == 720 && height == 480);
}

// What a file's handler and bit count say of its layout; nothing for a handler of another program.
std::optional<std::pair<int32_t, int32_t>> LayoutOf(uint32_t handler, uint16_t bitCount) {
    if (handler == FourCc("ZRRG")) return std::pair{bitCount == 24 ? Family::kRgb : Family::kRgba, 8};
    if (handler == FourCc("ZRBG")) return std::pair{bitCount == 24 ? Family::kBgr : Family::kBgra, 8};
    // Here the bit count carries the depth: 24 means 10-bit samples and any other value, such as
    // the 16 written for 8-bit, means 8.
    if (handler == FourCc("ZRYV")) return std::pair{Family::kYuv422, bitCount == 24 ? 10 : 8};
    // The two DV handlers can only be read: kHandlers has no entry for them, so OpenForWriting
    // refuses these families.
    if (handler == FourCc("dvsd")) return std::pair{Family::kDv, 8};
    if (handler == FourCc("dv50")) return std::pair{Family::kDv50, 8};
    return std::nullopt;
}

// One standard index chunk: where it starts, its whole size with the chunk header, and how many
// frames it lists.
struct SuperEntry {
    uint64_t position;
    uint32_t size;
    uint32_t frames;
};

struct FrameEntry {
    uint64_t position;  // of the frame's data
    uint32_t size;
};

// A size field that Close fills in: the position of the field and the end of what it covers.
struct SizeField {
    uint64_t position;
    // Zero means that nothing has covered the field yet; Close counts such a field as a failure
    // instead of writing a wrapped size.
    uint64_t end = 0;
};

// An object either reads or writes one file. Reading collects the indexes from the headers,
// flattens them into table_ and then serves frames by position. Writing appends slots at end_ and
// notes their offsets. When an index or a RIFF part is full, the index goes behind its frames and
// gets an entry in superIndex_. Close writes the last indexes, rewrites the header with the final
// counts and patches the size fields. Until then the file on disk has zero counts and sizes.
class ZarnAviFile final : public ZarnFormatFile {
public:
    ~ZarnAviFile() override {
        // Finishes a file that the caller left open, so that its header and sizes get written; the
        // result is lost here.
        if (writing_) Close();
    }

    uint32_t Open(const std::string& path, uint32_t access, ZarnFrameFileInfo& info) override {
        if (frames_ || writing_) return Result::kAlreadyOpen;
        return access == kReadAccess ? OpenForReading(path, info) : OpenForWriting(path, info);
    }

    uint32_t ReadFrame(uint8_t* slot, int32_t frame) override {
        // The empty test also keeps table_.size() - 1 below from wrapping.
        if (!frames_ || table_.empty()) return Result::kNotOpen;
        // Frame numbers out of range take the nearest end: in a table of 10 frames, -1 reads frame
        // 0 and 25 reads frame 9.
        const FrameEntry& entry = table_[std::clamp<size_t>(frame < 0 ? 0 : frame, 0, table_.size() - 1)];
        // The table points at pixels, while a slot may start with the chunk header. Stepping back
        // by PixelOffset reads the whole slot, and BuildFrameTable has made sure that this cannot
        // go below zero.
        return frames_.ReadAt(entry.position - PixelOffset(), {slot, slotBytes_}) ? Result::kOk
                                                                                  : Result::kFrameFailed;
    }

    uint32_t WriteFrame(const uint8_t* slot, int32_t) override;
    uint32_t Close() override;

    int32_t FrameCount() const override { return writing_ ? 0 : static_cast<int32_t>(table_.size()); }
    const ZarnFrameFileInfo& Info() const override { return info_; }
    // A slot with padding starts with the frame's chunk id and size, four bytes each; a frame that
    // fills its sectors exactly starts at the slot's first byte.
    size_t PixelOffset() const override { return headerAligned_ ? 8 : 0; }
    size_t SlotBytes() const override { return slotBytes_; }

private:
    uint32_t OpenForReading(const std::string& path, ZarnFrameFileInfo& info);
    bool ParseHeaderList(media::ByteSpan list);
    void ParseStreamList(media::ByteSpan list);
    void LoadLegacyIndex(media::ByteSpan index, uint64_t movieData);
    bool BuildFrameTable(const win::File& file);
    bool TakeStandardIndex(media::ByteSpan chunk, size_t limit);

    uint32_t OpenForWriting(const std::string& path, const ZarnFrameFileInfo& info);
    media::Bytes BuildHeader(bool final) const;
    void StartIndex();
    bool WriteIndex();
    bool CloseFirstPart(bool beforeNextFrame);
    bool CloseLaterPart();
    bool OpenPart();
    void KeepIndexedFrames();
    // What must happen before the next frame, while the current standard index holds frames.
    enum class IndexStep { Keep, WriteIndex, CloseFirstPart, CloseLaterPart };
    IndexStep NextIndexStep() const;
    bool Append(media::ByteSpan bytes);
    static void Cover(SizeField& field, uint64_t end) { field.end = end; }

    ZarnFrameFileInfo info_;
    std::string path_;
    size_t slotBytes_ = 0;
    bool headerAligned_ = false;

    // Reading.
    SectorFile frames_;
    uint64_t legacyBase_ = 0;
    media::AviMainHeader main_;
    // Counts the frames of all parts, while the main header counts only those of the first; the
    // larger of the two limits the table.
    uint32_t totalFrames_ = 0;  // of the extended header
    std::optional<media::AviStreamHeader> video_;
    uint16_t bitCount_ = 0;
    std::vector<SuperEntry> superIndex_;
    std::vector<FrameEntry> streamIndex_;  // a standard index in the stream's header list
    std::vector<FrameEntry> legacyIndex_;
    std::vector<FrameEntry> table_;

    // Writing.
    bool writing_ = false;
    // Once set, no more frames are taken, and Close keeps only the frames that the super index
    // reaches.
    bool failed_ = false;
    SectorFile out_;
    // Where the next Append goes. Rewriting the header at position 0 does not move it.
    uint64_t end_ = 0;
    uint32_t frameBytes_ = 0;
    media::AviStreamHeader stream_;
    const Handler* handler_ = nullptr;
    uint32_t written_ = 0;
    uint32_t firstPartFrames_ = 0;
    bool firstPartOpen_ = true;
    // File position of the current index's first slot. The index stores 32-bit offsets from it, so
    // frames can lie beyond 4 GiB.
    uint64_t indexBase_ = 0;
    std::vector<uint32_t> indexOffsets_;
    // File positions of the first part's slots, kept for its legacy index and dropped once that is
    // written.
    std::vector<uint64_t> legacySlots_;
    // Entry 0 is the first part. OpenPart adds one entry to both lists, so they stay equally long
    // and back() is the part being written.
    std::vector<SizeField> riffSizes_, movieSizes_;
};

// ---- Reading ----

uint32_t ZarnAviFile::OpenForReading(const std::string& path, ZarnFrameFileInfo& info) {
    const win::File file = win::File::OpenForReading(path);
    if (!file) return Result::kCannotOpen;
    media::ChunkWalker top(file);
    const auto form = top.Next();
    if (!form || form->id != media::kRiffId || form->type != media::avi::kForm) return Result::kNotOpen;

    bool headerSeen = false, movieSeen = false;
    media::ChunkWalker walker(file, *form);
    while (const auto chunk = walker.Next()) {
        if (chunk->id == media::kListId && chunk->type == media::avi::kHeaderList) {
            // The size is checked before the list is read into memory.
            if (movieSeen || chunk->size > kLargestHeaderList) return Result::kNotOpen;
            const media::Bytes list = file.ReadUpTo(chunk->position, static_cast<size_t>(chunk->size));
            if (list.size() != chunk->size || !ParseHeaderList(list)) return Result::kNotOpen;
            headerSeen = true;
        } else if (chunk->id == media::kListId && chunk->type == media::avi::kMovieList) {
            if (!headerSeen) return Result::kNotOpen;
            movieSeen = true;
            // The legacy index gives positions from the list's type, or from the file's start.
            legacyBase_ = chunk->position - 4;
        } else if (chunk->id == media::avi::kOldIndex) {
            if (!headerSeen || !movieSeen) return Result::kNotOpen;
            const size_t bytes =
                static_cast<size_t>(std::min<uint64_t>(chunk->size, kLargestLegacyIndex * 16));
            // An index that is too long is cut to its first entries, unlike an oversized header
            // list, which refuses the file. ParseHeaderList must have run, since its frame count
            // ends the loading.
            LoadLegacyIndex(file.ReadUpTo(chunk->position, bytes), legacyBase_);
        }
    }
    if (!headerSeen || !movieSeen || !video_) return Result::kNotOpen;
    const auto layout = LayoutOf(video_->handler, bitCount_);
    if (!layout) return Result::kNotOpen;

    frameBytes_ = main_.bufferSize;
    // With sectors of 512 bytes, a frame of 1,049,760 bytes gets a slot of 1,050,112. The two
    // differ, so the slot carries a chunk header.
    slotBytes_ = static_cast<size_t>(RoundUpToSector(video_->bufferSize));
    headerAligned_ = frameBytes_ != slotBytes_;
    // The slot size is tested first because BuildFrameTable divides by it. It must also fit the
    // signed 32-bit StoredFrameBytes.
    if (slotBytes_ == 0 || slotBytes_ > INT32_MAX || !BuildFrameTable(file)) return Result::kNotOpen;

    // Reads past the system's cache need positions on sector bounds, so a single frame off such a
    // bound moves the whole file to cached reads.
    const bool aligned = std::ranges::all_of(
        table_, [&](const FrameEntry& entry) { return (entry.position - PixelOffset()) % kSector == 0; });
    frames_ =
        SectorFile::OpenForReading(path, aligned ? SectorFile::Caching::Bypass : SectorFile::Caching::Use);
    if (!frames_) return Result::kCannotOpen;

    info.FileKind = Kind::kAvi;
    info.Width = main_.width;
    info.Height = main_.height;
    // The field mode travels in the stream header's quality field, where OpenForWriting puts it.
    info.FieldMode = static_cast<int32_t>(video_->quality);
    info.Scale = static_cast<int32_t>(video_->scale);
    info.Rate = static_cast<int32_t>(video_->rate);
    info.FrameBytes = static_cast<int32_t>(video_->bufferSize);
    info.StoredFrameBytes = static_cast<int32_t>(slotBytes_);
    info.Reserved36 = 0;
    info.FrameCount = static_cast<int32_t>(table_.size());
    info.LastFrame = info.FrameCount - 1;
    info.Words56[0] = static_cast<int32_t>(video_->handler);
    info.PixelFamily = layout->first;
    info.BitDepth = layout->second;
    info_ = info;
    return Result::kOk;
}

// The main header has to be the first chunk. Of the rest, only stream lists and the extended
// header are used; others are passed over.
bool ZarnAviFile::ParseHeaderList(media::ByteSpan list) {
    ByteReader reader(list);
    const auto first = media::NextChunk(reader);
    if (!first || first->id != media::avi::kMainHeader) return false;
    const auto main = media::ParseAviMainHeader(first->body);
    if (!main) return false;
    main_ = *main;
    while (const auto chunk = media::NextChunk(reader)) {
        if (chunk->IsList(media::avi::kStreamList)) {
            ParseStreamList(chunk->body);
        } else if (chunk->IsList(FourCc("odml"))) {
            if (const auto extended = media::FindChunk(chunk->body, FourCc("dmlh"));
                extended && extended->size() >= 4)
                totalFrames_ = ByteReader(*extended).U32();
        }
    }
    return true;
}

void ZarnAviFile::ParseStreamList(media::ByteSpan list) {
    ByteReader reader(list);
    bool isVideo = false;
    while (const auto chunk = media::NextChunk(reader)) {
        if (chunk->id == media::avi::kStreamHeader) {
            const auto header = media::ParseAviStreamHeader(chunk->body);
            // Takes the chunk right behind the stream header, which must be the format, or the
            // stream is ignored.
            const auto format = media::NextChunk(reader);
            if (!header || !format || format->id != media::avi::kStreamFormat) return;
            // Only the first video stream counts. For later streams this stays false, so their
            // indexes are ignored too.
            isVideo = header->type == media::avi::kVideoStream && !video_;
            if (isVideo) {
                video_ = *header;
                ByteReader bitmap(format->body);
                // The bit count follows the bitmap header's size, width and height of four bytes
                // each and two bytes of planes.
                bitmap.Skip(14);
                bitCount_ = bitmap.U16();
            }
        } else if (chunk->id == media::avi::kStreamIndex && isVideo) {
            ByteReader index(chunk->body);
            // The fourth byte tells an index of indexes from an index of frames; the entry width
            // and the subtype lie before it.
            index.Skip(3);
            const uint8_t type = index.U8();
            const uint32_t inUse = index.U32();
            index.Skip(4);
            if (type == media::avi::kIndexOfIndexes) {
                index.Skip(12);
                // A declared count that is too large stops at the header's room or at the end of
                // the chunk. The braces below read position, size and frames in that order, since
                // braced initializers are evaluated left to right.
                for (uint32_t i = 0; i < inUse && i < kSuperIndexEntries && index.Remaining() >= 16; ++i)
                    superIndex_.push_back({index.U64(), index.U32(), index.U32()});
            } else {
                TakeStandardIndex(chunk->body, kIndexEntries);
                // TakeStandardIndex appends to table_, so its entries are moved away here and
                // BuildFrameTable starts with an empty table.
                streamIndex_ = std::exchange(table_, {});
            }
        }
    }
}

// Key frames of the first video chunk id.
void ZarnAviFile::LoadLegacyIndex(media::ByteSpan index, uint64_t movieData) {
    ByteReader reader(index);
    std::optional<uint32_t> chosen;
    std::optional<uint64_t> base;
    while (reader.Remaining() >= 16) {
        const uint32_t id = reader.U32(), flags = reader.U32(), offset = reader.U32(), size = reader.U32();
        // The first entry settles the base for all. With the list's type at 16,892, a first offset
        // of 4 counts from there and one of 16,896 counts from the file's start; both give frame
        // data at 16,904.
        if (!base) base = offset < movieData ? movieData : 0;
        const bool key = flags & media::avi::kKeyFrame;
        // The upper half of the id holds its last two characters, so the stream number in front
        // does not matter when the first video chunk is looked for.
        const uint32_t kind = id >> 16;
        if (!chosen && key && (kind == FourCc("\0\0db") >> 16 || kind == FourCc("\0\0dc") >> 16)) chosen = id;
        // Entries point at the chunk, and its data starts eight bytes later.
        if (key && chosen == id) legacyIndex_.push_back({*base + offset + 8, size});
        if (legacyIndex_.size() >= main_.frameCount) break;
    }
}

// Appends to table_, so calls for successive index chunks join their frames in file order. The
// span starts behind the chunk's id and size.
bool ZarnAviFile::TakeStandardIndex(media::ByteSpan chunk, size_t limit) {
    ByteReader index(chunk);
    index.Skip(3);
    // An index of indexes where frames are expected adds nothing and is not an error.
    if (index.U8() == media::avi::kIndexOfIndexes) return true;
    const uint32_t inUse = index.U32();
    index.Skip(4);
    const uint64_t base = index.U64();
    index.Skip(4);
    for (uint32_t i = 0; i < inUse && i < limit && index.Remaining() >= 8; ++i) {
        const uint32_t offset = index.U32(), size = index.U32();
        if (size == 0) break;
        table_.push_back({base + offset, size});
    }
    return index.Ok();
}

// Needs slotBytes_ and headerAligned_ set. The limit takes the larger header count, but at most
// what fits: a file of 10,000,000 bytes with slots of 1,050,112 gives 9 + 1 = 10 frames.
bool ZarnAviFile::BuildFrameTable(const win::File& file) {
    // No more frames than the file has room for.
    const uint64_t most =
        std::min<uint64_t>(std::max(main_.frameCount, totalFrames_), file.Size() / slotBytes_ + 1);
    if (!superIndex_.empty()) {
        for (const SuperEntry& entry : superIndex_) {
            const media::Bytes chunk =
                file.ReadUpTo(entry.position, std::min<uint32_t>(entry.size, kIndexChunkBytes * 4));
            ByteReader reader(chunk);
            const uint32_t code = reader.U32();
            // Below 32 bytes the chunk lacks its fixed fields. Only the last two characters of the
            // id are compared, so any stream number passes.
            if (chunk.size() < 32 || (code >> 16) != (FourCc("\0\0ix") >> 16)) return false;
            // Passes the chunk's size field, so that the rest has the form TakeStandardIndex
            // expects.
            reader.Skip(4);
            if (!TakeStandardIndex(reader.Rest(), 2048)) return false;
            if (table_.size() >= most) break;
        }
    } else {
        // Without a super index, an index in the stream's header goes before the legacy one.
        table_ = !streamIndex_.empty() ? std::move(streamIndex_) : std::move(legacyIndex_);
    }
    // If both header counts are zero, as in the header that OpenForWriting puts down first, this
    // empties the table and the file is refused.
    if (table_.size() > most) table_.resize(static_cast<size_t>(most));
    const size_t offset = PixelOffset();
    return !table_.empty() &&
           std::ranges::all_of(table_, [&](const FrameEntry& e) { return e.position >= offset; });
}

// ---- Writing ----

uint32_t ZarnAviFile::OpenForWriting(const std::string& path, const ZarnFrameFileInfo& info) {
    if (!IsAviSize(info.Width, info.Height)) return Result::kUnsupported;
    handler_ = HandlerFor(info.PixelFamily, info.BitDepth);
    const int64_t bytes = FrameBytesOf(info.Width, info.Height, info.PixelFamily, info.BitDepth);
    if (!handler_ || info.FrameBytes != bytes ||
        static_cast<uint64_t>(info.StoredFrameBytes) != RoundUpToSector(static_cast<uint64_t>(bytes))) {
        return Result::kUnsupported;
    }
    frameBytes_ = static_cast<uint32_t>(info.FrameBytes);
    slotBytes_ = static_cast<size_t>(info.StoredFrameBytes);
    headerAligned_ = slotBytes_ != frameBytes_;
    // A slot's data and the chunk that pads it must fit.
    if (headerAligned_ && slotBytes_ - frameBytes_ < 16) return Result::kUnsupported;
    // BuildHeader divides by the scale and by the resulting frame rate.
    if (info.Scale <= 0 || info.Rate <= 0) return Result::kUnsupported;
    out_ = SectorFile::Create(path);
    if (!out_) return Result::kCannotCreate;

    info_ = info;
    path_ = path;
    // Set before the header is written, so that Close still runs and releases the file if that
    // write fails.
    writing_ = true;
    stream_ = {.type = media::avi::kVideoStream,
               .handler = FourCc(handler_->code),
               .scale = static_cast<uint32_t>(info.Scale),
               .rate = static_cast<uint32_t>(info.Rate),
               .bufferSize = frameBytes_,
               .quality = static_cast<uint32_t>(info.FieldMode),
               .width = info.Width,
               .height = info.Height};
    riffSizes_.push_back({4});
    movieSizes_.push_back({kFirstMovieSize});
    // This first header holds the place with zero counts. Close writes one of the same length over
    // it.
    SectorBuffer header(kHeaderBytes);
    std::ranges::copy(BuildHeader(false), header.data());
    end_ = kHeaderBytes;
    failed_ = !out_.WriteAt(0, header.Span());
    return failed_ ? Result::kWriteFailed : Result::kOk;
}

// The length is the same however many super index entries are in use, because the unused room is
// filled with zeros. That is what lets Close rewrite the header without moving a frame.
media::Bytes ZarnAviFile::BuildHeader(bool final) const {
    // A rate of 30,000 over a scale of 1001 gives about 29.97 frames a second: 33,366 microseconds
    // a frame, and a data rate of 30 frames, rounded up.
    const auto perSecond = static_cast<float>(static_cast<double>(stream_.rate) / stream_.scale);
    media::AviMainHeader main{
        .microsecondsPerFrame = static_cast<uint32_t>(1.0f / perSecond * 1'000'000.0f),
        .maxBytesPerSecond = static_cast<uint32_t>(static_cast<uint64_t>(std::ceil(perSecond)) * frameBytes_),
        .padding = kSector,
        .flags = media::avi::kHasIndex | kWasCaptureFile,
        .frameCount = final ? firstPartFrames_ : 0,
        .bufferSize = frameBytes_,
        .width = info_.Width,
        .height = info_.Height};
    ByteWriter out;
    out.U32(media::kRiffId);
    out.U32(0);
    out.U32(media::avi::kForm);
    out.U32(media::kListId);
    // The list's type takes 4 bytes, the main header 64, the stream list 16,508 and the extended
    // header's list 268.
    out.U32(16'844);
    out.U32(media::avi::kHeaderList);
    media::WriteAviMainHeader(out, main);
    out.U32(media::kListId);
    // The list's type takes 4 bytes, the stream header 64, the format 48 and the super index
    // 16,384.
    out.U32(16'500);
    out.U32(media::avi::kStreamList);
    out.U32(media::avi::kStreamHeader);
    out.U32(56);
    // Twelve words and the four 16-bit values below make up the 56 bytes declared above.
    for (const uint32_t word : {stream_.type, stream_.handler, 0u, 0u, 0u, stream_.scale, stream_.rate, 0u,
                                final ? written_ : 0u, stream_.bufferSize, stream_.quality, 0u}) {
        out.U32(word);
    }
    for (const int value : {0, 0, info_.Width, info_.Height}) out.U16(static_cast<uint16_t>(value));
    media::WriteChunk(out, media::avi::kStreamFormat,
                      media::StoreBitmapFormat({.width = info_.Width,
                                                .height = info_.Height,
                                                .bitCount = handler_->bitCount,
                                                .compression = stream_.handler,
                                                .imageSize = frameBytes_}));
    out.U32(media::avi::kStreamIndex);
    out.U32(16'376);
    // The entry width in 32-bit words: 64 bits of position, then size and frame count.
    out.U16(4);
    out.U8(0);
    out.U8(media::avi::kIndexOfIndexes);
    out.U32(static_cast<uint32_t>(superIndex_.size()));
    out.U32(kChunkId);
    out.Zeros(12);
    for (const SuperEntry& entry : superIndex_) {
        out.U64(entry.position);
        out.U32(entry.size);
        out.U32(entry.frames);
    }
    // Cannot wrap, since WriteIndex refuses to go beyond kSuperIndexLimit, which is no larger than
    // this room.
    out.Zeros((kSuperIndexEntries - superIndex_.size()) * 16);
    out.U32(media::kListId);
    out.U32(260);
    out.U32(FourCc("odml"));
    out.U32(FourCc("dmlh"));
    out.U32(248);
    out.U32(final ? written_ : 0);
    out.Zeros(244);
    // These 20 bytes push the movie list's 12-byte opening up to the end of the header, so that
    // the first slot starts at kHeaderBytes.
    out.U32(kJunk);
    out.U32(12);
    out.Zeros(12);
    out.U32(media::kListId);
    out.U32(0);
    out.U32(media::avi::kMovieList);
    return out.Take();
}

// end_ moves only on success, so after a failure the next attempt writes to the same place.
bool ZarnAviFile::Append(media::ByteSpan bytes) {
    if (!out_.WriteAt(end_, bytes)) return false;
    end_ += bytes.size();
    return true;
}

// Must run after any index or part header has been appended, as the next frame's position becomes
// the base of the offsets.
void ZarnAviFile::StartIndex() {
    indexBase_ = end_;
    indexOffsets_.clear();
}

// Writes the pending offsets as one chunk behind their frames and enters it in the super index
// only once it is in the file. The offsets stay until StartIndex clears them.
bool ZarnAviFile::WriteIndex() {
    if (superIndex_.size() >= kSuperIndexLimit) return false;
    SectorBuffer chunk(kIndexChunkBytes);
    ByteWriter out;
    out.U32(kIndexId);
    out.U32(kIndexChunkBytes - 8);
    out.U16(2);
    out.U8(0);
    out.U8(media::avi::kIndexOfChunks);
    out.U32(static_cast<uint32_t>(indexOffsets_.size()));
    out.U32(kChunkId);
    out.U64(indexBase_);
    out.U32(0);
    for (const uint32_t offset : indexOffsets_) {
        out.U32(offset);
        out.U32(frameBytes_);
    }
    std::ranges::copy(out.View(), chunk.data());
    // Taken before Append, which moves end_ past the chunk.
    const uint64_t position = end_;
    if (!Append(chunk.Span())) return false;
    superIndex_.push_back({position, kIndexChunkBytes, static_cast<uint32_t>(indexOffsets_.size())});
    return true;
}

// Starts a further RIFF part with exactly 512 bytes. The JUNK chunk fills them so that the movie
// list's opening ends on the bound and the frames stay aligned.
bool ZarnAviFile::OpenPart() {
    SectorBuffer header(kPartHeaderBytes);
    ByteWriter out;
    out.U32(media::kRiffId);
    const size_t riffSize = out.View().size();
    out.U32(0);
    out.U32(media::avi::kLaterForm);
    out.U32(kJunk);
    out.U32(480);
    out.Zeros(480);
    out.U32(media::kListId);
    const size_t movieSize = out.View().size();
    out.U32(0);
    out.U32(media::avi::kMovieList);
    std::ranges::copy(out.View(), header.data());
    const uint64_t start = end_;
    if (!Append(header.Span())) return false;
    // The fields are noted only after the header is written, so Close never patches a part that is
    // not there.
    riffSizes_.push_back({start + riffSize});
    movieSizes_.push_back({start + movieSize});
    return true;
}

// The standard index belongs to the movie list and the legacy index follows it, so the movie
// list's end is taken between the two writes. When the file is being finished, Close sets the end
// of the RIFF part instead.
bool ZarnAviFile::CloseFirstPart(bool beforeNextFrame) {
    if (!WriteIndex()) return false;
    firstPartFrames_ = written_;
    Cover(movieSizes_.front(), end_);
    const size_t entries = legacySlots_.size();
    // The extra byte makes room for both chunk headers, 16 bytes in all. With sectors of 512
    // bytes, 31 entries fill one sector with an empty JUNK chunk, and 32 entries take two sectors
    // with 496 bytes of JUNK.
    SectorBuffer index(RoundUpToSector(entries * 16 + 1));
    ByteWriter out;
    out.U32(media::avi::kOldIndex);
    out.U32(static_cast<uint32_t>(entries * 16));
    for (const uint64_t slot : legacySlots_) {
        out.U32(kChunkId);
        out.U32(media::avi::kKeyFrame);
        out.U32(static_cast<uint32_t>(slot));
        out.U32(frameBytes_);
    }
    out.U32(kJunk);
    out.U32(static_cast<uint32_t>(index.size() - entries * 16 - 16));
    std::ranges::copy(out.View(), index.data());
    if (!Append(index.Span())) return false;
    // Stays set if a write above fails; KeepIndexedFrames then ends the movie list itself.
    firstPartOpen_ = false;
    legacySlots_.clear();
    if (!beforeNextFrame) return true;
    Cover(riffSizes_.front(), end_);
    return OpenPart();
}

bool ZarnAviFile::CloseLaterPart() {
    if (!WriteIndex()) return false;
    Cover(riffSizes_.back(), end_);
    Cover(movieSizes_.back(), end_);
    return OpenPart();
}

// Looks at the last frame, so at least one must be pending. The part limits come before the count
// of entries because closing a part writes the index as well.
ZarnAviFile::IndexStep ZarnAviFile::NextIndexStep() const {
    if (firstPartOpen_ && legacySlots_.back() + slotBytes_ >= kFirstPartLimit)
        return IndexStep::CloseFirstPart;
    // The remainder makes later parts end where the file crosses a multiple of 2 GiB, not at 2 GiB
    // from their own start. An index based 100 MiB past such a multiple closes its part once its
    // frames reach 1948 MiB.
    if (!firstPartOpen_ &&
        uint64_t{indexOffsets_.back()} + slotBytes_ + indexBase_ % kPartLimit >= kPartLimit) {
        return IndexStep::CloseLaterPart;
    }
    return indexOffsets_.size() >= kIndexLimit ? IndexStep::WriteIndex : IndexStep::Keep;
}

// Frames are stored in the order of the calls, whatever number is passed. The slot must be
// writable memory of SlotBytes() bytes in spite of its const, because the chunk headers are put
// into it.
uint32_t ZarnAviFile::WriteFrame(const uint8_t* slot, int32_t) {
    if (!writing_) return Result::kNotOpen;
    if (failed_) return Result::kWriteFailed;
    if (indexOffsets_.empty()) {
        StartIndex();
    } else if (const IndexStep step = NextIndexStep(); step != IndexStep::Keep) {
        // The frames since the last index take the super index's last entry when the file is finished, so a
        // frame that would need one more is refused and the file stays whole.
        if (superIndex_.size() + 1 >= kSuperIndexLimit) return Result::kWriteFailed;
        const bool ready = step == IndexStep::CloseFirstPart   ? CloseFirstPart(true)
                           : step == IndexStep::CloseLaterPart ? CloseLaterPart()
                                                               : WriteIndex();
        StartIndex();
        // An index or part that could not be written leaves the file without a place for more frames.
        if (!ready) {
            failed_ = true;
            return Result::kWriteFailed;
        }
    }
    auto* bytes = const_cast<uint8_t*>(slot);
    if (headerAligned_) {
        ByteWriter head, tail;
        head.U32(kChunkId);
        head.U32(frameBytes_);
        std::ranges::copy(head.View(), bytes);
        tail.U32(kJunk);
        // A frame of 1,049,760 bytes in a slot of 1,050,112 leaves 352; less the two headers, the
        // JUNK body has 336.
        tail.U32(static_cast<uint32_t>(slotBytes_ - frameBytes_ - 16));
        std::ranges::copy(tail.View(), bytes + 8 + frameBytes_);
        // Whatever the caller's buffer held behind the frame would otherwise go into the file.
        std::fill(bytes + 16 + frameBytes_, bytes + slotBytes_, uint8_t{0});
    }
    const uint64_t position = end_;
    if (!Append({bytes, slotBytes_})) return Result::kWriteFailed;
    if (firstPartOpen_) legacySlots_.push_back(position);
    // Noted only after the write, so the index lists no frame that is missing. The offset points
    // at the pixels, past a chunk header if there is one.
    indexOffsets_.push_back(static_cast<uint32_t>(position - indexBase_ + PixelOffset()));
    ++written_;
    return Result::kOk;
}

// After a failed write the file ends with the frames of the standard indexes already in the super index;
// those since are left out, and a first part that could not be closed ends without its legacy index.
void ZarnAviFile::KeepIndexedFrames() {
    written_ = 0;
    // Frames written since the last index were counted too, so the total is rebuilt from the
    // indexes in the file.
    for (const SuperEntry& entry : superIndex_) written_ += entry.frames;
    if (firstPartOpen_) {
        firstPartFrames_ = written_;
        Cover(movieSizes_.front(), end_);
    }
}

// For a written file the order matters: indexes first, as the header lists them, then the header,
// and the size fields last, since the header has zeros in their places.
uint32_t ZarnAviFile::Close() {
    if (!writing_) {
        const bool open = static_cast<bool>(frames_);
        if (open && !frames_.Close()) return Result::kFrameFailed;
        table_.clear();
        return open ? Result::kOk : Result::kNotOpen;
    }
    // Cleared first, so that the destructor does not finish the file a second time.
    writing_ = false;
    bool ok = !failed_;
    if (ok && firstPartOpen_) {
        // Also runs when there are no frames, and then writes empty indexes.
        ok = CloseFirstPart(false);
    } else if (ok && !indexOffsets_.empty()) {
        ok = WriteIndex();
    }
    if (!ok) KeepIndexedFrames();
    Cover(riffSizes_.back(), end_);
    // With a single part, its movie list already ends before the legacy index and must not be
    // stretched over it.
    if (movieSizes_.size() > 1) Cover(movieSizes_.back(), end_);
    SectorBuffer header(kHeaderBytes);
    std::ranges::copy(BuildHeader(true), header.data());
    bool finished = out_.WriteAt(0, header.Span());
    // Close stands first so that it runs even after a failed write.
    finished = out_.Close() && finished;
    // The size fields are four bytes at places such as 4 and 16,888, not whole sectors, so they
    // are written through a second handle after the first is closed.
    SectorFile sizes = SectorFile::OpenForUpdate(path_);
    for (const auto* fields : {&movieSizes_, &riffSizes_}) {
        for (const SizeField& field : *fields) {
            ByteWriter word;
            // A size leaves out the id and the field itself: the RIFF field at 4 of a single part
            // ending at 10,000 gets 9,992.
            word.U32(static_cast<uint32_t>(field.end - field.position - 4));
            finished =
                finished && sizes && field.end > field.position && sizes.WriteAt(field.position, word.View());
        }
    }
    finished = sizes.Close() && finished;
    // A file finished without the frames that a failure cut off is still a failed write.
    return ok && finished ? Result::kOk : Result::kWriteFailed;
}

}  // namespace

std::unique_ptr<ZarnFormatFile> MakeAviFile() {
    return std::make_unique<ZarnAviFile>();
}

}  // namespace board
