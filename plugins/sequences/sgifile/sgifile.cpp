/*
 * Reads and writes SGI pictures, with the file format itself left to the media library. OpenReader
 * parses the header of one file to list the formats offered, and Decode parses the header of the
 * file it is given anew. Settings pass through NegotiatePlainFormat, which gets EditShape for the
 * dialog and DescribeShape for the resulting format. OpenWriter joins the header builder and the
 * conversion to planes into a converting writer.
 */
#include "callback/texts/sequences.h"
#include "libs/media/sgi.h"
#include "plugins/sequences/common/dialog_ids.h"
#include "plugins/sequences/common/options.h"
#include "plugins/sequences/common/sequence_reader.h"
#include "plugins/sequences/common/sequence_writer.h"

namespace plugin {
namespace {

using namespace sequence;
using media::SgiError;

constexpr char kSuffix[] = ".SGI";

class SgiReader final : public ConvertingReader {
public:
    using ConvertingReader::ConvertingReader;

private:
    // The order matters: room can be made only once the header has given the shape, and the canvas
    // is left alone if parsing fails. The size is that of this frame's own header, not of the file
    // opened first.
    bool Decode(ByteSpan file, Canvas& canvas) const override {
        media::SgiHeader header;
        return ParseSgiHeader(file, header) == SgiError::None &&
               DecodeSgiPixels(file, header, canvas.RoomFor(header.shape));
    }
};

void EditShape(StillShape& shape, HWND owner) {
    const OptionsLayout layout{Text::SgiOptionsTitle,
                               {IDC_SIZE_GROUP, IDC_WIDTH_LABEL, IDC_WIDTH, IDC_HEIGHT_LABEL, IDC_HEIGHT},
                               {IDC_DEPTH_GROUP, Text::ColorDepthInBits},
                               {{IDC_DEPTH_8, Depth::Grey, Text::Depth8Grey},
                                {IDC_DEPTH_24, Depth::Rgb24, Text::Depth24Rgb},
                                {IDC_DEPTH_32, Depth::Rgba32, Text::Depth32Rgba},
                                {IDC_DEPTH_64, Depth::Rgba64, Text::Depth64Rgba}}};
    OptionsDialog(layout, shape).RunModal("Dlg", owner);
}

std::optional<ImageFormatStruct> DescribeShape(const SetSettingsStruct& settings, const StillShape& shape,
                                               Depth before) {
    // A depth from which no formats can be made is refused before ChosenFormat sees it.
    if (DepthsFrom(shape.depth).empty()) return std::nullopt;
    return ChosenFormat(settings, shape, before, kSuffix);
}

}  // namespace

const FileFormat& sequence::ThisFormat() {
    using enum Depth;
    static const FileFormat format{.id = "1A0CE7F0-1325-11d1-8AE6-00A0C91D299F",
                                   .iid = "74EC82C1-1332-11d1-8AE6-00A0C91D299F",
                                   .name = Text::SgiDevice,
                                   .extensions = {{"sgi", Text::SgiFiles}},
                                   .depths = {Grey, Rgb24, Rgba32, Rgba64, Yuv422},
                                   .caption = Text::SgiCaption,
                                   .messageFlags = kWarningBox,
                                   .overwriteQuestion = Text::OverwriteFiles};
    return format;
}

std::unique_ptr<Reader> OpenReader(const PluginPath& path, int&) {
    if (!path.HasValidKey()) return nullptr;
    const LoadedFile file(path.Text());
    // A foreign magic number only raises a question; after OK the parser below still decides.
    if (media::HasForeignSgiMagic(file.Bytes()) &&
        Ask(Text::NotAnSgiFile, kTaskBox | MB_ICONQUESTION | MB_OKCANCEL) != IDOK) {
        return nullptr;
    }
    media::SgiHeader header;
    const SgiError error = ParseSgiHeader(file.Bytes(), header);
    // Only this error has a message here; the others end in a silent refusal.
    if (error == SgiError::Unsupported) Complain(Text::SgiUnsupported);
    if (error != SgiError::None) return nullptr;
    return std::make_unique<SgiReader>(
        OpenedSequence{SequenceFrom(path.Text()), file.LastWriteTime(),
                       Listing::Of(header.shape, kSuffix).Offer(WithYuv(DepthsFrom(header.shape.depth)))});
}

bool SetWritingSettings(SetSettingsStruct& settings) {
    return NegotiatePlainFormat(settings, {EditShape, DescribeShape});
}

std::unique_ptr<Writer> OpenWriter(OpenFileForWriteStruct& request) {
    const StillShape shape = ShapeOfFormat(request.ImageFormat);
    // One side over the limit is enough to refuse.
    if (std::max(shape.width, shape.height) > media::kLargestSgiSide) return nullptr;
    // Both callables hold copies of the shape, so they can be used after this function has
    // returned.
    return OpenConvertingWriter(
        request, FirstOutputPath(request, "sgi"),
        {.file = shape,
         .workingDepth = shape.depth,
         .accepted = Listing::Of(shape, kSuffix).Accept(DepthsFrom(shape.depth)),
         .header = [shape](const std::string& path) { return BuildSgiHeader(shape, path); },
         .pack = std::bind_front(media::PixelsToSgiPlanes, shape)});
}

}  // namespace plugin
