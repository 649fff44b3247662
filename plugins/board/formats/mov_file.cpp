// The MOV data file: a 512-byte header of ours inside the media data, the frames in slots from byte 1024,
// and, once it is finished, a movie whose one track refers to every frame where it lies.
#include "libs/media/mov_atoms.h"
#include "plugins/board/formats/formats.h"
#include "plugins/board/sector_file.h"

namespace board {
namespace {

// Compared and written with its closing zero, so it takes 24 bytes, from 16 to 39. Finish writes
// it straight behind the media data header, which therefore has to fill exactly kSignatureAt bytes
// for OpenForReading to find it.
constexpr char kSignature[] = "ZARN QUICKTIME FILE 1.0";
constexpr size_t kSignatureAt = 16;
constexpr size_t kInfoAt = 64;
// Fourteen fields that OpenForReading takes back, and a last word that Finish writes as zero.
constexpr size_t kInfoWords = 15;
constexpr uint64_t kFirstFrame = 1024;
// With 100 time units a frame, a time scale is the frame rate times 100: 2500 for 25 frames a
// second.
constexpr uint32_t kSampleDuration = 100;

// A DV frame's size is taken from the caller and need only be whole sectors. Other families must
// give exactly the computed size and its rounding up: with 512-byte sectors, a frame of 699,840
// bytes is stored in 699,904.
bool IsAcceptedForWriting(const ZarnFrameFileInfo& info) {
    const bool sized = IsBoardSize(info.Width, info.Height) || (info.Width == 720 && info.Height == 480);
    if (!sized) return false;
    if (info.PixelFamily == Family::kDv)
        return info.StoredFrameBytes > 0 && info.StoredFrameBytes % kSector == 0;
    const int64_t bytes = FrameBytesOf(info.Width, info.Height, info.PixelFamily, info.BitDepth);
    return bytes > 0 && info.FrameBytes == bytes &&
           static_cast<uint64_t>(info.StoredFrameBytes) == RoundUpToSector(static_cast<uint64_t>(bytes));
}

// Each row is rate / scale * 100, rounded: 60000 / 1001 gives 5994 and 24000 / 1001 gives 2398.
// Pairs are compared as they stand, not reduced, and a pair outside the table gets 29.97 frames a
// second.
uint32_t TimeScaleOf(const ZarnFrameFileInfo& info) {
    struct Row {
        int32_t scale, rate;
        uint32_t timeScale;
    };
    constexpr Row kRows[] = {{1000, 30000, 3000}, {1000, 60000, 6000}, {1001, 60000, 5994},
                             {1000, 24000, 2400}, {1001, 24000, 2398}, {1000, 25000, 2500}};
    for (const Row& row : kRows)
        if (row.scale == info.Scale && row.rate == info.Rate) return row.timeScale;
    return 2997;
}

// Samples are FrameBytes long but StoredFrameBytes apart, so the padding at the end of a slot
// stays out of the picture data.
media::MovVideoTrack TrackOf(const ZarnFrameFileInfo& info, uint32_t frameCount) {
    media::MovVideoTrack track{.width = info.Width,
                               .height = info.Height,
                               .timeScale = TimeScaleOf(info),
                               .sampleDuration = kSampleDuration,
                               .sampleBytes = static_cast<uint32_t>(info.FrameBytes),
                               .firstOffset = kFirstFrame,
                               .stride = static_cast<uint64_t>(info.StoredFrameBytes),
                               .frameCount = frameCount};
    // Copies four characters and the closing zero into codec and vendor.
    const auto name = [&](const char(&codec)[5], const char* compressor, uint16_t depth) {
        std::copy_n(codec, 5, track.codec);
        std::copy_n("ZARN", 5, track.vendor);
        track.compressorName = compressor;
        track.depth = depth;
    };
    // Depth is tested before family, so a depth other than 8 takes this entry whatever the family
    // is.
    if (info.BitDepth != 8) {
        name("zry2", "ZARN YUV - 10bit", 24);
        // Has to follow name(), which sets the vendor in capitals.
        std::copy_n("zarn", 5, track.vendor);
    } else if (info.PixelFamily == Family::kDv) {
        name("dvc ", "DV - NTSC", 24);
    } else if (info.PixelFamily == Family::kRgba || info.PixelFamily == Family::kRgb) {
        name("zrrg", "ZARN RGB CODEC", info.PixelFamily == Family::kRgba ? 32 : 24);
    } else if (info.PixelFamily == Family::kBgra || info.PixelFamily == Family::kBgr) {
        name("zrbg", "ZARN BGR CODEC", info.PixelFamily == Family::kBgra ? 32 : 24);
    } else {
        name("zryv", "ZARN YUV CODEC", 16);
    }
    return track;
}

// One handle serves either reading or writing, and writing_ tells which. Written frames are
// appended and counted in written_; the signature, the fields and the movie come only with Finish,
// so a written file can be read back only after a Close that succeeded.
class ZarnMovFile final : public ZarnFormatFile {
public:
    uint32_t Open(const std::string& path, uint32_t access, ZarnFrameFileInfo& info) override {
        if (file_) return Result::kAlreadyOpen;
        return access == kReadAccess ? OpenForReading(path, info) : OpenForWriting(path, info);
    }

    uint32_t ReadFrame(uint8_t* slot, int32_t frame) override {
        if (!file_ || writing_) return Result::kNotOpen;
        // Leaves before the clamp, whose upper bound would be -1 for an empty clip.
        if (info_.FrameCount <= 0) return Result::kFrameFailed;
        // In a clip of 10 frames, frame 12 reads frame 9 and frame -1 reads frame 0.
        frame = std::clamp(frame, 0, info_.FrameCount - 1);
        const uint64_t position = kFirstFrame + uint64_t{static_cast<uint32_t>(frame)} * SlotBytes();
        return file_.ReadAt(position, {slot, SlotBytes()}) ? Result::kOk : Result::kFrameFailed;
    }

    // The frame number is ignored: frames go one behind the other. The count grows only after a
    // whole write, so the next call overwrites a slot that failed.
    uint32_t WriteFrame(const uint8_t* slot, int32_t) override {
        if (!file_ || !writing_) return Result::kNotOpen;
        if (!file_.WriteAt(FrameEnd(), {slot, SlotBytes()})) return Result::kWriteFailed;
        ++written_;
        return Result::kOk;
    }

    uint32_t Close() override {
        if (!file_) return Result::kNotOpen;
        // Finish needs the open file and the final count, so it runs before the close. Its result
        // is kept rather than returned at once, so that the file is closed and writing_ reset also
        // when it fails.
        const bool finished = !writing_ || written_ == 0 || Finish();
        const bool closed = file_.Close();
        writing_ = false;
        return finished && closed ? Result::kOk : Result::kWriteFailed;
    }

    int32_t FrameCount() const override { return writing_ ? 0 : info_.FrameCount; }
    const ZarnFrameFileInfo& Info() const override { return info_; }

private:
    // Where the next frame goes, and at the end where the movie starts. The count is widened
    // first, so positions beyond 4 GiB do not wrap.
    uint64_t FrameEnd() const { return kFirstFrame + uint64_t{written_} * SlotBytes(); }

    uint32_t OpenForReading(const std::string& path, ZarnFrameFileInfo& info) {
        file_ = SectorFile::OpenForReading(path);
        if (!file_) return Result::kCannotOpen;
        SectorBuffer header(kSector);
        if (!file_.ReadAt(0, header.Span()) ||
            media::AsText(header.Span(kSignatureAt).first(sizeof kSignature)) !=
                std::string_view(kSignature, sizeof kSignature)) {
            return Result::kNotAMovDataFile;
        }
        media::ByteReader words(header.Span(kInfoAt).first(kInfoWords * 4));
        ZarnFrameFileInfo stored;
        // The order of this list is the file's layout and has to stay the same as the list in
        // Finish.
        for (int32_t* field :
             {&stored.Reserved0, &stored.FileKind, &stored.Width, &stored.Height, &stored.FieldMode,
              &stored.Scale, &stored.Rate, &stored.FrameBytes, &stored.StoredFrameBytes, &stored.Reserved36,
              &stored.LastFrame, &stored.FrameCount, &stored.BitDepth, &stored.PixelFamily}) {
            *field = words.I32();
        }
        // The caller's info is untouched up to here, so a refused file changes nothing in it.
        if (!IsReadable(stored)) return Result::kNotAMovDataFile;
        info.FileKind = Kind::kMov;
        info.Width = stored.Width;
        info.Height = stored.Height;
        info.FieldMode = stored.FieldMode;
        info.Scale = stored.Scale;
        info.Rate = stored.Rate;
        // A rate stored as 23.98 is handed on as the exact fraction 24000 / 1001, the form that
        // TimeScaleOf knows.
        if (info.Scale == 1000 && info.Rate == 23980) {
            info.Scale = 1001;
            info.Rate = 24000;
        }
        info.FrameBytes = stored.FrameBytes;
        info.StoredFrameBytes = stored.StoredFrameBytes;
        info.Reserved36 = 0;
        // Derived from the count, not taken from the stored last frame; an empty clip gives -1.
        info.LastFrame = stored.FrameCount - 1;
        info.FrameCount = stored.FrameCount;
        info.BitDepth = stored.BitDepth;
        info.PixelFamily = stored.PixelFamily;
        info_ = info;
        return Result::kOk;
    }

    // Slots that the file holds and that hold a frame.
    bool IsReadable(const ZarnFrameFileInfo& stored) const {
        // The frames must end within the file, not at its end, as the movie follows them. The size
        // checks come first, so the product has no negative factor.
        return stored.Width > 0 && stored.Height > 0 && stored.FrameBytes > 0 &&
               stored.StoredFrameBytes >= stored.FrameBytes && stored.StoredFrameBytes % kSector == 0 &&
               stored.FrameCount >= 0 &&
               kFirstFrame + uint64_t{static_cast<uint32_t>(stored.FrameCount)} * stored.StoredFrameBytes <=
                   file_.Size();
    }

    uint32_t OpenForWriting(const std::string& path, ZarnFrameFileInfo& info) {
        // Checked before Create, so a refused request does not touch a file that is already there.
        if (!IsAcceptedForWriting(info)) return Result::kUnsupported;
        file_ = SectorFile::Create(path);
        if (!file_) return Result::kCannotCreate;
        info_ = info;
        info_.FileKind = Kind::kMov;
        writing_ = true;
        written_ = 0;
        path_ = path;
        // Takes up the 1,024 bytes before the first slot; Finish later writes the first sector
        // again with the real header.
        return file_.WriteAt(0, SectorBuffer(kFirstFrame).Span()) ? Result::kOk : Result::kWriteFailed;
    }

    bool Finish() {
        // Taken once and used twice: as the extent given to the media data header and as the
        // position of the movie, so that the movie follows directly.
        const uint64_t end = FrameEnd();
        SectorBuffer header(kSector);
        media::ByteWriter out;
        out.Write(media::MediaDataHeader(end));
        out.Write(media::AsBytes(kSignature, sizeof kSignature));
        // Fills from byte 40 to byte 64, where the fields begin.
        out.Zeros(kInfoAt - out.Size());
        ZarnFrameFileInfo stored = info_;
        stored.Reserved0 = 0;
        stored.Reserved36 = 0;
        // Ten written frames give last frame 9 and count 10, whatever counts the caller passed to
        // Open.
        stored.LastFrame = static_cast<int32_t>(written_) - 1;
        stored.FrameCount = static_cast<int32_t>(written_);
        for (const int32_t field :
             {stored.Reserved0, stored.FileKind, stored.Width, stored.Height, stored.FieldMode, stored.Scale,
              stored.Rate, stored.FrameBytes, stored.StoredFrameBytes, stored.Reserved36, stored.LastFrame,
              stored.FrameCount, stored.BitDepth, stored.PixelFamily, 0}) {
            out.I32(field);
        }
        std::ranges::copy(out.View(), header.data());
        if (!file_.WriteAt(0, header.Span())) return false;

        // The movie goes behind the frames through the cache, as its size is no whole number of sectors.
        const media::Bytes movie = media::BuildMovieAtom(TrackOf(info_, written_));
        // The handle used for the frames is closed first; the one opened next stays in file_ for
        // Close to shut.
        if (!file_.Close()) return false;
        file_ = SectorFile::OpenForUpdate(path_);
        return file_ && file_.WriteAt(end, movie);
    }

    SectorFile file_;
    ZarnFrameFileInfo info_;
    // Kept for Finish, which opens the file a second time.
    std::string path_;
    bool writing_ = false;
    uint32_t written_ = 0;
};

}  // namespace

std::unique_ptr<ZarnFormatFile> MakeMovFile() {
    return std::make_unique<ZarnMovFile>();
}

}  // namespace board
