/*
 * Reads and writes files of bare pixels, whose layout is known only from the user. OpenReader asks
 * for it and puts it into the extra data of the formats offered; RawReader checks that data in
 * each request and decodes with its own copy of the layout. For writing, SetWritingSettings puts
 * the layout into the output format and OpenWriter takes it out again, so a format without that
 * data cannot open a writer.
 */
#include "callback/texts/common.h"
#include "callback/texts/sequences.h"
#include "plugins/sequences/common/sequence_reader.h"
#include "plugins/sequences/common/sequence_writer.h"
#include "plugins/sequences/rawfile/raw_layout.h"

namespace plugin {
namespace {

using namespace sequence;

constexpr char kSuffix[] = ".RAW";

ImageFormats WithSettings(ImageFormats formats, const RawLayout& layout) {
    for (ImageFormatStruct& format : formats) AttachRawSettings(format, layout);
    return formats;
}

bool RecognisesExtra(const ImageFormatStruct& format) {
    // A settings call that failed has attached nothing.
    return format.ExtraSize != 0 && (LayoutIn(format) || Complain(Text::RawFormatDataBad));
}

// Delivers only the formats that it offers.
class RawReader final : public ConvertingReader {
public:
    RawReader(OpenedSequence opened, const RawLayout& layout)
        : ConvertingReader(std::move(opened)), layout_(layout) {}

    bool ReadFrame(ReadImageFrameStruct& request) override {
        if (!ConvertingReader::ReadFrame(request)) return false;
        // Find gives null for an unknown format, so this relies on the base class having refused a
        // request for which RequestedDepth answered None.
        const ImageFormatStruct& offered = *Find(request.Requested);
        request.Delivered.ImageSize = std::min(offered.ImageSize, request.BufferSize);
        request.Delivered.ExtraData = offered.ExtraData;
        request.Delivered.ExtraSize = offered.ExtraSize;
        return true;
    }

private:
    const ImageFormatStruct* Find(const ImageFormatStruct& requested) const {
        for (const ImageFormatStruct& format : Offered()) {
            if (requested.Is(format.Guid)) return &format;
        }
        return nullptr;
    }

    // The depth in the extra data must match the one the format itself states, and the format must
    // be among those offered. Otherwise the answer is None, as for data saying Rgba32 in an Rgb24
    // format.
    Depth RequestedDepth(const ImageFormatStruct& format) const override {
        const auto stated = LayoutIn(format);
        const bool agrees = stated && Find(format) && stated->shape.depth == KnownDepth(format);
        return agrees ? stated->shape.depth : Depth::None;
    }

    bool Decode(ByteSpan file, Canvas& canvas) const override {
        // The dialog compared the size with the file opened first only, so each frame is measured
        // again. Bytes beyond the picture are ignored.
        if (file.size() < layout_.shape.Bytes()) return false;
        Rearrange(layout_, file, canvas.RoomFor(layout_.shape));
        return true;
    }

    RawLayout layout_;
};

}  // namespace

const FileFormat& sequence::ThisFormat() {
    using enum Depth;
    static const FileFormat format{.id = "09B940D1-D7F1-11d0-AA1A-000094753D70",
                                   .iid = "760367C5-D903-11d0-B689-000094753C8B",
                                   .name = Text::RawDevice,
                                   .extensions = {{"RAW", Text::RawFiles}, {"RGB", Text::RgbFiles}},
                                   .depths = {Grey, Rgb24, Rgba32, Rgba64, Yuv422},
                                   .caption = Text::RawCaption,
                                   .messageFlags = kWarningBox,
                                   .overwriteQuestion = Text::OverwriteFile,
                                   .overwriteFlags = kTaskBox | MB_ICONQUESTION | MB_YESNO,
                                   .recognisesExtra = RecognisesExtra};
    return format;
}

std::unique_ptr<Reader> OpenReader(const PluginPath& path, int& refusal) {
    if (!path.HasValidKey()) return nullptr;
    const LoadedFile file(path.Text());
    if (!file) return nullptr;
    // The file is loaded first because the dialog needs its size.
    const auto layout = AskForLayout(path.Text(), file.Bytes().size());
    if (!layout) {
        refusal = kOpenCancelled;
        return nullptr;
    }
    const ImageFormats formats =
        Listing::Of(layout->shape, kSuffix).Offer(WithYuv(DepthsFrom(layout->shape.depth)));
    return std::make_unique<RawReader>(
        OpenedSequence{SequenceFrom(path.Text()), file.LastWriteTime(), WithSettings(formats, *layout)},
        *layout);
}

bool SetWritingSettings(SetSettingsStruct& settings) {
    if (!AsksForVideo(settings)) return false;
    // Set before the checks that follow, so a refusal by one of them leaves 0.
    settings.Result = 0;
    const auto before = WantsDefaults(settings) ? RawLayout{} : LayoutIn(settings.InputImageFormat);
    if (!before) return false;
    RawLayout layout = *before;
    if (WantsDialog(settings)) EditWritingLayout(layout, settings.Parent);
    if (DepthsFrom(layout.shape.depth).empty()) return false;

    // With a dialog, 1 only if it changed something; without one, always 1. The output format is
    // filled in either case.
    settings.Result = !WantsDialog(settings) || layout != *before;
    settings.OutputImageFormat = ChosenFormat(settings, layout.shape, before->shape.depth, kSuffix);
    // Must follow the assignment above, which sets the format whose depth is written into the
    // data.
    AttachRawSettings(settings.OutputImageFormat, layout);
    return true;
}

std::unique_ptr<Writer> OpenWriter(OpenFileForWriteStruct& request) {
    const auto layout = LayoutIn(request.ImageFormat);
    if (!layout) return nullptr;
    const StillShape& shape = layout->shape;
    // The callable holds a copy of the layout and so does not depend on this function's local one.
    return OpenConvertingWriter(
        request, FirstOutputPath(request, "raw"),
        {.file = shape,
         .workingDepth = shape.depth,
         .accepted = WithSettings(Listing::Of(shape, kSuffix).Accept(DepthsFrom(shape.depth)), *layout),
         .pack = std::bind_front(Rearrange, *layout)});
}

}  // namespace plugin
