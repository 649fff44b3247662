/*
 * Writes each frame of a video into a numbered BMP file of its own, and asks for the settings to
 * do so. OpenWriter fixes the names and the depth, gets consent for files in the way, deletes them
 * and only then creates the BmpWriter. WriteFrame checks a frame, converts it to that depth in
 * rows_, and writes header and pixels. SetWritingSettings can be called without a writer and just
 * fills in the output format.
 */
#include "callback/texts/sequences.h"
#include "libs/media/bmp.h"
#include "libs/media/path.h"
#include "libs/win/file.h"
#include "plugins/common/output_file.h"
#include "plugins/sequences/bmpfile/dialog_ids.h"
#include "plugins/sequences/common/options.h"
#include "plugins/sequences/common/sequence_writer.h"

namespace plugin {
namespace {

using namespace sequence;

// For what concerns the sequence rather than the contents of a file.
constexpr char kSequenceCaption[] = "BMP file Writer";
constexpr StillShape kDefaultBmpShape{320, 240, Depth::Rgb24};

bool ComplainOfSequence(TextId text) {
    MyMessageBox(text, kSequenceCaption, "", kTaskBox);
    return false;
}

ImageFormatStruct BmpFormat(const StillShape& shape, bool fileHasAlpha) {
    return MakeFormat(shape, fileHasAlpha, std::string(DepthName(shape.depth, Wording::Chosen)) + " to .BMP");
}

// Offers both depths in the requested size, the requested depth first. Rate, scale and extra bytes
// are copied to both, so that either choice keeps the timing and whatever the extra bytes carry.
ImageFormats AcceptFormats(const ImageFormatStruct& requested) {
    const StillShape shape = ShapeOfFormat(requested);
    const bool deep = shape.depth == Depth::Rgba32;
    ImageFormats formats{BmpFormat(shape.At(Depth::Rgb24), deep), BmpFormat(shape.At(Depth::Rgba32), deep)};
    if (deep) std::swap(formats[0], formats[1]);
    for (ImageFormatStruct& format : formats) {
        format.Rate = requested.Rate;
        format.Scale = requested.Scale;
        if (!ExtraBytes(requested).empty()) AttachExtra(format, ExtraBytes(requested));
    }
    return formats;
}

media::PictureShape PictureOf(const StillShape& shape) {
    using enum media::PixelLayout;
    return {shape.depth == Depth::Rgba32 ? Bgra32 : Bgr24, shape.width, shape.height};
}

// Each file gets the size of its own frame.
class BmpWriter final : public SequenceWriter {
public:
    // The depth is settled here for all files; later frames may come in the other depth and are
    // converted.
    BmpWriter(Sequence files, const ImageFormatStruct& format)
        : SequenceWriter(std::move(files), AcceptFormats(format),
                         FieldModeIn(format).value_or(FieldMode::None)),
          depth_(KnownDepth(format)) {}

    bool GetInfo(WritingFileInfoStruct& info) override {
        info.ImageFormatMarks = marks_;
        return SequenceWriter::GetInfo(info);
    }

    bool WriteFrame(WriteNextVideoFrameStruct& frame) override {
        const StillShape given = ShapeOfFormat(frame.Format);
        if (given.depth == Depth::None) return Complain(Text::UnrecognizedFormat);
        // The byte count must match exactly, because the conversion below reads as many bytes from
        // the buffer as the shape calls for.
        if (!given.IsSane() || frame.ByteCount != ImageSizeOf(given)) return Complain(Text::BadImageSize);
        if (IsComplete()) return ComplainOfSequence(Text::FrameOutOfBounds);

        media::PictureShape stored = PictureOf(given.At(depth_));
        // BMP rows are filled up to a multiple of four bytes: five 24-bit pixels take 15 bytes and
        // get a pitch of 16. The pitch must be set before the buffer is sized from it.
        stored.pitch = PaddedRowBytes(stored.layout, stored.width);
        // The buffer is reused, so it is zeroed for each frame; otherwise padding bytes could
        // still hold parts of an earlier one.
        rows_.assign(stored.Bytes(), 0);
        if (!ConvertPicture(PictureOf(given), media::AsBytes(frame.Buffer, given.Bytes()), stored, rows_)) {
            return false;
        }

        win::File file = win::File::Create(NextPath());
        if (!file) return ComplainOfSequence(Text::CannotCreateFrameFile);
        if (!file.Append(media::BuildBmpHeader(given.width, given.height, static_cast<int>(depth_)))) {
            return Complain(Text::CannotWriteFrameHeader);
        }
        // Closing counts as part of writing, since an error may show only then.
        if (!file.Append(rows_) || !file.Close()) return Complain(Text::CannotWriteFramePixels);
        // Reached only when the file is complete, so a failed frame is not counted.
        CountFrame();
        return true;
    }

private:
    Depth depth_;
    uint8_t marks_[2] = {};
    media::Bytes rows_;
};

// The name gets as many digits as its last number needs.
Sequence OutputSequence(const OpenFileForWriteStruct& request) {
    const std::string path = media::WithExtension(request.Path->Text(), "BMP");
    media::SequenceName name(path);
    // Added in 64 bits, since a high number plus the frame count could overflow an int.
    const int64_t last = int64_t{name.Number()} + request.FrameCount - 1;
    // Five frames from number 98 end at 102. If the name has room for two digits only, it is
    // rebuilt with three, so that all names get the same length.
    if (last > name.Highest())
        name = media::SequenceName(path, static_cast<int>(std::to_string(last).size()));
    return {name, name.Number(), request.FrameCount};
}

// Returns false if the user declines, and then nothing has been deleted. Without the flag that
// asks for a question, the files are deleted at once. The question shows the first file only.
bool ClearWay(const OpenFileForWriteStruct& request, const std::vector<std::string>& existing) {
    if (!existing.empty() && (request.Flags & OpenWriteFlag::kAskBeforeOverwrite) &&
        !plugin::AskToWriteOver(ThisFormat().overwriteQuestion, kSequenceCaption,
                                ("\n\n" + existing[0]).c_str(), ThisFormat().overwriteFlags)) {
        return false;
    }
    for (const std::string& path : existing) DeleteFileA(path.c_str());
    return true;
}

OptionsLayout DialogLayout() {
    return {Text::BmpSettingsTitle,
            {IDC_BMP_SIZE_GROUP, IDC_BMP_WIDTH_LABEL, IDC_BMP_WIDTH, IDC_BMP_HEIGHT_LABEL, IDC_BMP_HEIGHT},
            {IDC_BMP_DEPTH_GROUP, Text::ColorDepthInBits},
            {{IDC_BMP_DEPTH_24, Depth::Rgb24, Text::Bmp24Bits},
             {IDC_BMP_DEPTH_32, Depth::Rgba32, Text::Bmp32Bits}},
            IDC_BMP_FIELD_GROUP,
            {IDC_BMP_NO_FIELDS, IDC_BMP_ODD_FIRST, IDC_BMP_EVEN_FIRST}};
}

}  // namespace

// The order matters: whatever can refuse the request comes before ClearWay, which deletes files.
std::unique_ptr<Writer> OpenWriter(OpenFileForWriteStruct& request) {
    Sequence files = OutputSequence(request);
    const std::string firstPath = files.PathOf(0);
    if (request.Path->Empty() || firstPath.size() > PluginPath::kLongest) return nullptr;
    // Before any file is given up for frames that could not be written.
    if (KnownDepth(request.ImageFormat) == Depth::None) {
        Complain(Text::UnrecognizedFormat);
        return nullptr;
    }
    const std::vector<std::string> existing = ExistingFiles(files);
    if (!ClearWay(request, existing)) return nullptr;
    // Tells the caller the name really used, whose extension and number of digits may differ from
    // those given.
    request.Path->Assign(firstPath);
    auto writer = std::make_unique<BmpWriter>(std::move(files), request.ImageFormat);
    // Passes on the list made before the deletion, as the files can no longer be found by looking.
    writer->WriteOver(existing);
    return writer;
}

bool SetWritingSettings(SetSettingsStruct& settings) {
    if (!AsksForVideo(settings)) return false;
    const bool defaults = WantsDefaults(settings);
    // Stays empty if defaults are wanted or the input names no field mode; the mode is then None,
    // and Result below is set even without a dialog.
    const auto inputFields = defaults ? std::nullopt : FieldModeIn(settings.InputImageFormat);
    FieldMode fields = inputFields.value_or(FieldMode::None);
    ImageFormatStruct format =
        defaults ? BmpFormat(kDefaultBmpShape, false) : WithoutExtra(settings.InputImageFormat);
    settings.Result = !inputFields;

    StillShape shape = ShapeOfFormat(format);
    // Only OK rebuilds the format from shape; after Cancel it remains that of the input or the
    // default.
    if (WantsDialog(settings) &&
        OptionsDialog(DialogLayout(), shape, &fields).RunModal("BMP", settings.Parent) == IDOK) {
        format = BmpFormat(shape, true);
        settings.Result = 1;
    }
    format.Rate = format.Scale = 0;
    // Assigned, not added, so flags that came with the input are dropped. It must come before the
    // field mode is attached, or it could wipe out flags set there.
    format.Flags = format.Is(FormatId::kRgba) ? 0 : ImageFlag::kAlphaInvalid;
    AttachFieldMode(format, fields);
    settings.OutputImageFormat = format;
    return true;
}

}  // namespace plugin
