/*
 * Reads numbered BMP files as the frames of a sequence. OpenReader checks the header of the chosen
 * file, offers formats of its size and hands the files around it to a BmpReader. ReadFrame then
 * serves a frame from the kept picture if that fits, and otherwise loads, checks and decodes the
 * frame's file. ReadBmpHeader stands before both paths and reports what is wrong, so its callers
 * just pass the failure on.
 */
#include "callback/texts/model.h"
#include "callback/texts/sequences.h"
#include "libs/media/bmp.h"
#include "libs/media/path.h"
#include "plugins/common/writer_settings.h"
#include "plugins/sequences/common/sequence_reader.h"

namespace plugin {
namespace {

using namespace sequence;
using media::BmpError;

// For what concerns the sequence rather than the contents of a file.
bool ComplainOfSequence(TextId text, std::string_view path) {
    // The caption takes the extension from the path, so it follows the spelling of the file's own
    // name.
    const std::string caption = std::string(media::ExtensionOf(path)) + " file Reader";
    MyMessageBox(text, caption.c_str(), "", kTaskBox);
    return false;
}

bool ReadBmpHeader(const LoadedFile& file, std::string_view path, media::BmpHeader& header) {
    if (!file) return ComplainOfSequence(Text::CannotOpenFile, path);
    switch (ParseBmpHeader(file.Bytes(), header)) {
        case BmpError::None: break;
        case BmpError::NotBitmap: return Complain(Text::NotABmp);
        case BmpError::BadHeader: return Complain(Text::BmpReadProblem);
        case BmpError::UnknownHeader: return Complain(Text::BmpVersionUnknown);
        case BmpError::Rle8: return Complain(Text::BmpRle8);
        case BmpError::Rle4: return Complain(Text::BmpRle4);
        case BmpError::Unsupported: return Complain(Text::BmpCompressionUnknown);
        case BmpError::BadSize: return Complain(Text::BmpSizeInconsistent);
    }
    // Complain returns false, so the message appears only for a size that is not sane, and the
    // function then fails.
    return media::IsSanePictureSize(header.width, header.height) || Complain(Text::BmpSizeMisunderstood);
}

ImageFormats OfferFormats(const media::BmpHeader& header) {
    const bool deep = header.bitCount == 32;
    const auto offer = [&](const char* guid) {
        ImageFormatStruct format;
        return BuildImageFormat(format, guid, deep ? "32bit BMP" : "BMP", header.width, header.height,
                                ImageFlag::kProgressive | ImageFlag::kInterleaved, 0);
    };
    ImageFormats formats{offer(FormatId::kRgb24), offer(FormatId::kRgba)};
    // The depth nearest the file's comes first: a 32-bit file offers RGBA before RGB, any other
    // the reverse.
    if (deep) std::swap(formats[0], formats[1]);
    return formats;
}

// Each frame is delivered in the size of its own file.
class BmpReader final : public SequenceReader {
public:
    using SequenceReader::SequenceReader;

    bool GetInfo(ReadingFileInfoStruct& info) override {
        // Holds the number of frames, and is set before the shared code gets the record.
        info.EndMs = Files().count;
        return SequenceReader::GetInfo(info);
    }

    bool ReadFrame(ReadImageFrameStruct& request) override {
        if (!Files().Has(request.Frame)) return ComplainOfSequence(Text::FrameOutOfBounds, Files().PathOf(0));
        StillShape shape = ShapeAt(KnownDepth(request.Requested));
        if (shape.depth == Depth::None) return Complain(Text::BmpCompressionUnknown);

        const MutableByteSpan buffer = BufferOf(request);
        // The size is tested first, so a buffer too small for the kept shape never reaches Fetch.
        // A kept picture spares loading and decoding the file.
        const bool kept = buffer.size() >= shape.Bytes() && Still().Fetch(shape, buffer);
        if (!kept && !Decode(Files().PathOf(request.Frame), shape, buffer)) return false;

        request.Delivered = WithoutExtra(request.Requested);
        // The size may differ from the one asked for, since Decode replaces it in shape with that
        // of the frame's file. Both records get it, so the caller can tell how the buffer is laid
        // out.
        request.Delivered.Width = request.Requested.Width = shape.width;
        request.Delivered.Height = request.Requested.Height = shape.height;
        request.Delivered.ImageSize = ImageSizeOf(shape);
        return true;
    }

private:
    bool Decode(const std::string& path, StillShape& shape, MutableByteSpan buffer) {
        const LoadedFile file(path);
        media::BmpHeader header;
        if (!ReadBmpHeader(file, path, header)) return false;
        // Only the size comes from the file; the depth stays the requested one, and the pixels are
        // converted to it.
        shape = {header.width, header.height, shape.depth};
        if (!DecodeBmpPixels(file.Bytes(), header, static_cast<int>(BytesPerPixel(shape.depth)), buffer)) {
            return Complain(Text::SmallImageBuffer);
        }
        // Reached only after a full decode, so a failed one is not kept for later requests.
        Still().Keep(shape, buffer);
        return true;
    }
};

}  // namespace

// Only the chosen file is examined here; the others are checked when their frames are read. A null
// result comes after the user has been told why.
std::unique_ptr<Reader> OpenReader(const PluginPath& path, int&) {
    const LoadedFile file(path.Text());
    media::BmpHeader header;
    if (!ReadBmpHeader(file, path.Text(), header)) return nullptr;
    return std::make_unique<BmpReader>(
        OpenedSequence{SequenceAround(path.Text()), file.LastWriteTime(), OfferFormats(header)});
}

}  // namespace plugin
