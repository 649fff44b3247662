/*
 * Reads and writes film files for the modules built on it; ThisFilmFormat supplies what differs,
 * such as header parser, header builder and suffixes. Opening for reading takes the named file's
 * header, offers depths by its channels and bits, and leaves the frames to ConvertingReader, which
 * calls Decode for each file it loads. Opening for writing builds one header and hands it with the
 * packing step to OpenConvertingWriter. OpenReader and SetWritingSettings pass the host's calls
 * on.
 */
#include "plugins/sequences/film/film.h"

#include "libs/media/text.h"
#include "plugins/common/depth_conversion.h"

namespace plugin::sequence {
namespace {

using enum Depth;

class FilmReader final : public ConvertingReader {
public:
    using ConvertingReader::ConvertingReader;

private:
    // Two formats are settled before KnownDepth is asked: 4:2:2 needs a module that offers it, and
    // 48 bit is refused.
    Depth RequestedDepth(const ImageFormatStruct& format) const override {
        if (format.Is(kYuv422Format)) return ThisFilmFormat().offersYuv ? Yuv422 : None;
        return format.Is(kRgb48Format) ? None : KnownDepth(format);
    }

    bool Decode(ByteSpan file, Canvas& canvas) const override {
        media::FilmPicture picture;
        if (!ThisFilmFormat().parseHeader(file, picture, false)) return false;
        const Depth wanted = canvas.Wanted().depth;
        const StillShape decoded{picture.width, picture.height, UnpackedFilmDepth(picture, wanted)};
        // A later file of another size than the first gets an empty span from RoomFor.
        return UnpackFilmPixels(file, picture, wanted, canvas.RoomFor(decoded));
    }
};

// Three channels of 10 bits read "from 30 bit" and lead with Rgba64; one channel of 10 bits leads
// with grey. Alpha is passed as absent, whatever the channels, so delivered frames are flagged
// that way too.
ImageFormats OfferFormats(const media::FilmPicture& picture) {
    std::vector<Depth> depths{Rgba64, Rgba32, Rgb24};
    if (picture.channels == 1) {
        depths = DepthsFrom(Grey);
    } else if (picture.bitsPerSample <= 8) {
        depths = DepthsFrom(Rgb24);
    }
    const FilmFormat& film = ThisFilmFormat();
    const Listing listing{picture.width, picture.height, picture.channels * picture.bitsPerSample, false,
                          film.readingSuffix};
    return listing.Offer(film.offersYuv ? WithYuv(depths) : depths);
}

std::vector<Depth> AcceptedDepths(Depth file) {
    if (file == Rgba64) return {Rgba64, Rgba32, Rgb24};
    if (file == Rgba32 || file == Rgb48) return {Rgba64, Rgb24, Rgba32};
    return DepthsFrom(media::FilmWorkingDepth(file));
}

media::FilmOrigin OriginNow(const std::string& path) {
    SYSTEMTIME now;
    GetLocalTime(&now);
    // Parts get no leading zeros: five past nine reads 9:5:0.
    return {path, media::Format("%d:%d:%d", now.wYear, now.wMonth, now.wDay),
            media::Format("%d:%d:%d", now.wHour, now.wMinute, now.wSecond)};
}

}  // namespace

std::vector<Depth> FilmDepths() {
    return {Grey, Rgb555, Rgb24, Rgba32, Rgb48, Rgba64};
}

std::unique_ptr<Reader> OpenFilmReader(const PluginPath& path) {
    if (!path.HasValidKey()) return nullptr;
    const LoadedFile file(path.Text());
    media::FilmPicture picture;
    if (!file || !ThisFilmFormat().parseHeader(file.Bytes(), picture, true)) return nullptr;
    return std::make_unique<FilmReader>(
        OpenedSequence{SequenceFrom(path.Text()), file.LastWriteTime(), OfferFormats(picture)});
}

std::unique_ptr<Writer> OpenFilmWriter(OpenFileForWriteStruct& request, std::string_view extension) {
    const StillShape shape = ShapeOfFormat(request.ImageFormat);
    if (!shape.IsSane()) return nullptr;
    const std::string firstPath = FirstOutputPath(request, extension);
    // Built once: every file of the run carries the first path and the time of opening.
    const media::Bytes header = ThisFilmFormat().buildHeader(shape, OriginNow(firstPath));
    Listing listing = Listing::Of(shape, ThisFilmFormat().writingSuffix);
    // Of has set this from the depth; cleared, it flags alpha as invalid in all accepted formats,
    // even at 32 bits.
    listing.fileHasAlpha = false;
    return OpenConvertingWriter(request, firstPath,
                                {.file = shape,
                                 .workingDepth = media::FilmWorkingDepth(shape.depth),
                                 .accepted = listing.Accept(AcceptedDepths(shape.depth)),
                                 .header = [header](const std::string&) { return header; },
                                 .pack = std::bind_front(media::PackFilmPixels, shape)});
}

}  // namespace plugin::sequence

// Both modules read their files and settle a writing format alike.
namespace plugin {

std::unique_ptr<Reader> OpenReader(const PluginPath& path, int&) {
    return sequence::OpenFilmReader(path);
}

bool SetWritingSettings(SetSettingsStruct& settings) {
    return sequence::NegotiateFilmFormat(settings);
}

}  // namespace plugin
