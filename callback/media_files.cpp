/*
 * Gives callers three heap objects behind abstract interfaces: a reader for a file's bytes, a
 * description of a file with its picture formats, and a writer for ODML video. The factories at
 * the end return null when a file cannot be opened or memory runs out, and Release ends an
 * object's life. The writer collects its settings first and starts the real output with the first
 * frame, so its calls have to come in the order BeginVideo, WriteFrame, Finish.
 */
#include "callback/include/media_files.h"

#include "libs/media/odml_writer.h"
#include "libs/media/text.h"
#include "libs/media/timecode.h"
#include "libs/win/file.h"
#include "pluginhost/include/format_shape.h"

namespace {

class MediaFile final : public CKSfile {
public:
    // The size is asked of file_, which is declared first and so already holds the moved handle.
    // It is read once, so Size() does not follow a file that grows later.
    explicit MediaFile(win::File file) : file_(std::move(file)), size_(file_.Size()) {}

    void Release() override { delete this; }
    FILETIME LastWriteTime() const override { return file_.LastWriteTime(); }
    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t position, media::MutableByteSpan target) const override {
        return file_.ReadAt(position, target);
    }

private:
    win::File file_;
    uint64_t size_;
};

// info_ points into this object's own path_ and formats_ arrays, so those pointers hold until
// Release and the object must not be copied or moved.
class FileDescription final : public ReadingFileInfoClass {
public:
    explicit FileDescription(const char* path) {
        media::CopyText(path_, path);
        info_.Path = path_;
        info_.ImageFormats = formats_;
    }

    void Release() override { delete this; }
    ReadingFileInfoStruct& Info() override { return info_; }

    // Has to run before AddImageFormat, which copies these values into the new entry. A later
    // Setup leaves the formats already added as they were.
    void Setup(const char* source, int width, int height, int rate, int scale) override {
        shared_ = {.Width = width, .Height = height, .Rate = rate, .Scale = scale};
        media::CopyText(shared_.Description, source);
    }

    ImageFormatStruct* AddImageFormat(const char* guid, uint32_t flags) override {
        // A full table gives null. The table is a fixed array, so pointers handed out earlier stay
        // valid as more formats are added.
        if (info_.ImageFormatCount == kMaxFormats) return nullptr;
        ImageFormatStruct& format = formats_[info_.ImageFormatCount++];
        BuildImageFormat(format, guid, shared_.Description, shared_.Width, shared_.Height, flags, 0);
        format.Rate = shared_.Rate;
        format.Scale = shared_.Scale;
        return &format;
    }

private:
    static constexpr int kMaxFormats = 24;

    ReadingFileInfoStruct info_;
    char path_[kPathLength] = {};
    ImageFormatStruct shared_;
    ImageFormatStruct formats_[kMaxFormats];
};

// Gives an empty text for a start at or before zero. At 25 frames per second a start of 61000 ms
// is frame 1525, which reads 00:01:01:00.
std::string StartTimecode(const OpenFileForWriteStruct& request, double framesPerSecond) {
    if (request.StartMs <= 0) return {};
    // Drop-frame counting needs both the caller's flag and a rate that has it. The mark before the
    // frames then becomes a semicolon.
    const bool dropFrame =
        (request.Flags & OpenWriteFlag::kDropFrame) && media::IsDropFrameRate(framesPerSecond);
    const media::Timecode start =
        media::FrameToTimecode(media::MsToFramesAtRate(request.StartMs, framesPerSecond),
                               media::NominalFrameRate(framesPerSecond), dropFrame);
    return media::Format("%02d:%02d:%02d%c%02d", start.hours, start.minutes, start.seconds,
                         dropFrame ? ';' : ':', start.frames);
}

class OdmlFile final : public CODMLwriter {
public:
    OdmlFile(const OpenFileForWriteStruct& request, win::File file)
        : path_(request.Path->Text()), file_(std::move(file)) {
        // At least 1 for both, so that the division below has no zero in it.
        settings_.rate = std::max(request.ImageFormat.Rate, 1);
        settings_.scale = std::max(request.ImageFormat.Scale, 1);
        settings_.timecode = StartTimecode(request, static_cast<double>(settings_.rate) / settings_.scale);
        settings_.reelName = media::FieldText(request.TapeName);
    }

    bool BeginVideo(const void* format, size_t formatSize, bool evenFirst) override try {
        // The format can be replaced until the first frame creates the writer; after that it is
        // fixed and the call fails.
        if (writer_ || formatSize < media::BitmapFormat::kSize) return false;
        const media::ByteSpan bytes = media::AsBytes(format, formatSize);
        settings_.format.assign(bytes.begin(), bytes.end());
        settings_.topFirst = evenFirst;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }

    bool WriteFrame(const WriteNextVideoFrameStruct& frame) override try {
        media::ByteSpan data = media::AsBytes(frame.Buffer, FrameDataSize(frame));
        if (!file_ || settings_.format.empty() || !frame.Buffer || data.empty()) return false;

        uint32_t secondField = 0;
        const bool stacked = IsStacked(frame.Format);
        if (stacked) {
            // A stacked frame ends in a 4-byte number for the writer that is not picture data. A
            // buffer of 10004 bytes therefore passes on 10000, and one of 4 bytes or fewer has no
            // picture and is refused.
            if (data.size() <= sizeof secondField) return false;
            secondField = media::ByteReader(data.last(sizeof secondField)).U32();
            data = data.first(data.size() - sizeof secondField);
        }
        // The first frame decides whether the file counts as fielded; later frames do not change
        // that.
        if (!writer_) {
            settings_.fielded = stacked;
            writer_.emplace(file_, settings_);
        }
        return writer_->WriteFrame(data, secondField);
    } catch (const std::bad_alloc&) {
        return false;
    }

    bool Finish() override try {
        if (!file_) return true;
        // The file is cut to the size the writer reports, but not if finishing the writer failed.
        // Closing happens in either case.
        const bool finished = !writer_ || (writer_->Finish() && file_.Truncate(writer_->Size()));
        const bool closed = file_.Close();
        // Without a writer no frame got as far as the file, so the empty file is removed. It must
        // be closed first, as an open handle can block the deletion.
        if (!writer_) DeleteFileA(path_.c_str());
        return finished && closed;
    } catch (const std::bad_alloc&) {
        return false;
    }

    void Release() override {
        Finish();
        delete this;
    }

private:
    std::string path_;
    win::File file_;
    media::OdmlSettings settings_;
    std::optional<media::OdmlWriter> writer_;
};

}  // namespace

CKSfile* CreateCKSfile(const char* path) try {
    win::File file = win::File::OpenForReading(path);
    return file ? new MediaFile(std::move(file)) : nullptr;
} catch (const std::bad_alloc&) {
    return nullptr;
}

ReadingFileInfoClass* CreateReadingFileInfo(const char* path) {
    return new (std::nothrow) FileDescription(path);
}

CODMLwriter* CreateODMLwriter(const OpenFileForWriteStruct* request) try {
    if (!request->Path) return nullptr;
    win::File file = win::File::Create(request->Path->Text());
    return file ? new OdmlFile(*request, std::move(file)) : nullptr;
} catch (const std::bad_alloc&) {
    return nullptr;
}
