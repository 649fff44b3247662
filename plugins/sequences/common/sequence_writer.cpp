/*
 * Writes a sequence, one complete file per frame, and clears away what an earlier, longer run left
 * behind. OpenConvertingWriter checks the request, asks about overwriting, removes the first file
 * and creates the writer. WriteFrame then converts a frame to the working depth, packs it if the
 * module wants that, and stores it under the next number. WriteOver notes the numbers of the
 * earlier run before any frame is written, and Finish deletes those that would follow the new
 * frames.
 */
#include "plugins/sequences/common/sequence_writer.h"

#include <algorithm>

#include "callback/include/media_files.h"
#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "plugins/common/depth_conversion.h"
#include "plugins/common/output_file.h"

namespace plugin::sequence {
namespace {

class ConvertingWriter final : public SequenceWriter {
public:
    // The base is initialised first and takes a copy of `accepted`, before the encoding is moved.
    ConvertingWriter(Sequence files, Encoding encoding)
        : SequenceWriter(std::move(files), encoding.accepted, encoding.fields),
          encoding_(std::move(encoding)) {}

    bool WriteFrame(WriteNextVideoFrameStruct& frame) override {
        const StillShape given{frame.Format.Width, frame.Format.Height,
                               DepthCodeFromFormat(media::FieldText(frame.Format.Guid))};
        const size_t stated = FrameDataSize(frame);
        // A stated size of 0 counts as none given. The depth may change from frame to frame, the
        // size may not.
        if (!given.HasSizeOf(encoding_.file) || (stated != 0 && stated < given.Bytes())) return false;

        ByteSpan pixels = media::AsBytes(frame.Buffer, given.Bytes());
        WorkBuffer converted, packed;
        if (given.depth != encoding_.workingDepth) {
            if (!Convert(given, pixels, converted)) return false;
            pixels = converted.Span().first(given.At(encoding_.workingDepth).Bytes());
        }
        if (encoding_.pack) {
            packed = WorkBuffer(encoding_.file.Bytes());
            encoding_.pack(pixels, packed.Span());
            pixels = packed.Span();
        }
        // Counting comes after storing: a frame that failed leaves its number to the next call.
        if (!Store(NextPath(), pixels)) return false;
        CountFrame();
        return true;
    }

private:
    // Works on a copy: the caller's frame is never changed.
    bool Convert(const StillShape& given, ByteSpan pixels, WorkBuffer& converted) const {
        const Depth to = encoding_.workingDepth;
        // The conversion runs in place, so the buffer holds the largest stage. From 4:2:2 to grey,
        // at two bytes and one a pixel, the Rgb24 size of three decides.
        converted =
            WorkBuffer(std::max({given.Bytes(), given.At(Depth::Rgb24).Bytes(), given.At(to).Bytes()}));
        std::ranges::copy(pixels, converted.Span().begin());
        return given.depth == Depth::Yuv422
                   ? ConvertFromYuv422(converted.Span(), given.width, given.height, to)
                   : ConvertDepth(converted.Span(), given.width, given.height, given.depth, to);
    }

    bool Store(const std::string& path, ByteSpan pixels) const {
        win::File file = win::File::Create(path);
        // Flush and Close count too, so a write error that shows up late still fails the frame.
        return file && (!encoding_.header || file.Append(encoding_.header(path))) && file.Append(pixels) &&
               file.Flush() && file.Close();
    }

    Encoding encoding_;
};

bool MayOverwrite(const OpenFileForWriteStruct& request, const std::vector<std::string>& existing) {
    if (!(request.Flags & OpenWriteFlag::kAskBeforeOverwrite)) return true;
    const FileFormat& format = ThisFormat();
    return existing.empty() ||
           plugin::AskToWriteOver(format.overwriteQuestion, existing[0].c_str(), "", format.overwriteFlags);
}

}  // namespace

bool SequenceWriter::GetInfo(WritingFileInfoStruct& info) {
    info.ImageFormats = accepted_.data();
    info.ImageFormatCount = static_cast<int>(accepted_.size());
    info.Flags = FieldFlagsOf(fields_);
    return true;
}

void SequenceWriter::WriteOver(const std::vector<std::string>& existing) {
    for (const std::string& path : existing) {
        if (const auto number = files_.name.NumberIn(media::FileNameOf(path))) earlierRun_.push_back(*number);
    }
    if (earlierRun_.empty()) return;
    const Sequence around = SequenceAround(existing.back());
    // Files 0 to 4 of a run reaching to 9 are followed here by 5 to 9. The numbers stay in rising
    // order, which the binary search in Finish needs. The 64 bit counter cannot wrap at the
    // highest number.
    for (uint64_t number = uint64_t{earlierRun_.back()} + 1; number < uint64_t{around.first} + around.count;
         ++number) {
        earlierRun_.push_back(static_cast<uint32_t>(number));
    }
}

// Only files that the earlier run had, that follow the frames written without a gap and so would be read
// back as part of them. Where nothing was written there is nothing to read back.
bool SequenceWriter::Finish() {
    if (written_ == 0) return true;
    // Three frames from 0 over a run of 0 to 9 delete 3 to 9; a gap at 5 would end it there, as it
    // would end the reading.
    for (uint64_t number = uint64_t{files_.first} + written_; std::ranges::binary_search(earlierRun_, number);
         ++number) {
        const std::string path = files_.name.PathOf(static_cast<uint32_t>(number));
        if (win::FileExists(path) && !DeleteFileA(path.c_str())) return false;
    }
    return true;
}

std::string FirstOutputPath(const OpenFileForWriteStruct& request, std::string_view extension) {
    std::string path(media::WithoutExtension(request.Path->Text()));
    const bool numbered = !path.empty() && path.back() >= '0' && path.back() <= '9';
    // Ten frames turn "shot" into "shot0" and leave "shot7" alone; a single frame keeps plain
    // "shot".
    if (!numbered && request.FrameCount != 1) path += '0';
    return path.append(".").append(extension);
}

std::unique_ptr<Writer> OpenConvertingWriter(OpenFileForWriteStruct& request, const std::string& firstPath,
                                             Encoding encoding) {
    if (request.Path->Empty() || !request.Path->HasValidKey() || firstPath.size() > PluginPath::kLongest ||
        !encoding.file.IsSane() || encoding.accepted.empty()) {
        return nullptr;
    }
    const media::SequenceName name(firstPath);
    Sequence files{name, name.Number(), std::max(request.FrameCount, 1)};
    // Listed before the first file is deleted; taken afterwards, the list would lack it.
    const std::vector<std::string> existing = ExistingFiles(files);
    if (!MayOverwrite(request, existing)) return nullptr;
    if (win::FileExists(firstPath) && !DeleteFileA(firstPath.c_str())) return nullptr;
    // The request keeps its own path when a check above fails or the user refuses.
    request.Path->Assign(firstPath);
    auto writer = std::make_unique<ConvertingWriter>(std::move(files), std::move(encoding));
    writer->WriteOver(existing);
    return writer;
}

}  // namespace plugin::sequence
