/*
 * Supplies the DPX part of the film code: the header parser and builder, the suffixes and the
 * dialog title, all handed over in ThisFilmFormat. ParseHeader joins the library's checks with a
 * limit on the bits in a pixel, and Report shows the errors in words. Writing goes through
 * OpenWriter, which checks the size and picks the extension before OpenFilmWriter takes over.
 */
#include "callback/texts/common.h"
#include "callback/texts/sequences.h"
#include "libs/media/dpx.h"
#include "libs/media/path.h"
#include "plugins/sequences/film/film.h"

namespace plugin {
namespace {

using namespace sequence;
using media::DpxError;

// Returns literals, which stay valid for good. Errors without a text of their own share the
// general one.
const char* TextOf(DpxError error) {
    switch (error) {
        case DpxError::BadResolution: return "The file header is corrupted [Image resolution field]";
        case DpxError::NoElements: return "The file header is corrupted [NUMCHANNELS field]";
        case DpxError::BadOrientation: return "The file header is corrupted [Image orientation field]";
        case DpxError::BadMagic: return "The device cannot identify MAGIC ID of the file";
        case DpxError::Unsupported:
            return "This file format is not supported\nby the current version of the Device";
        default: return "The file header is corrupted";
    }
}

void Report(DpxError error) {
    MyMessageBox(Text::None, "DPX Software Device", TextOf(error), kWarningBox);
}

bool ParseHeader(ByteSpan file, media::FilmPicture& picture, bool tell) {
    if (const DpxError error = ParseDpxHeader(file, picture); error != DpxError::None) {
        if (tell) Report(error);
        return false;
    }
    // One 8-bit sample passes, as do pixels of 15 to 64 bits: three samples of 10 bits make 30,
    // four of 16 make 64. One 10-bit sample does not, and gets no message.
    const int pixelBits = picture.channels * picture.bitsPerSample;
    return pixelBits == 8 || (pixelBits >= 15 && pixelBits <= 64);
}

}  // namespace

const FileFormat& sequence::ThisFormat() {
    // Built at the first call, since the depths come from a function.
    static const FileFormat format{.id = "62552D92-6BFC-11d1-8C9D-00A0C91D299F",
                                   .iid = "62552D91-6BFC-11d1-8C9D-00A0C91D299F",
                                   .name = Text::DpxDevice,
                                   .extensions = {{"dpx", Text::DpxFiles}, {"cin", Text::DpxCinFiles}},
                                   .depths = FilmDepths(),
                                   .headerAllowance = media::kDpxHeaderBytes,
                                   .caption = Text::DpxCaption,
                                   .messageFlags = kWarningBox,
                                   .overwriteQuestion = Text::OverwriteFile,
                                   .overwriteFlags = kTaskBox | MB_ICONQUESTION | MB_YESNO};
    return format;
}

const FilmFormat& sequence::ThisFilmFormat() {
    static constexpr FilmFormat kFormat{.readingSuffix = ".DPX",
                                        .writingSuffix = ".dpx",
                                        .dialogTitle = Text::DpxOptionsTitle,
                                        .offersYuv = true,
                                        .parseHeader = ParseHeader,
                                        .buildHeader = media::BuildDpxHeader};
    return kFormat;
}

std::unique_ptr<Writer> OpenWriter(OpenFileForWriteStruct& request) {
    // A bad size gets the same message as a bad resolution in a header that is read.
    if (!media::IsSanePictureSize(request.ImageFormat.Width, request.ImageFormat.Height)) {
        Report(DpxError::BadResolution);
        return nullptr;
    }
    // Compared as written, so a missing extension or one in mixed case gives dpx.
    const std::string_view given = media::ExtensionOf(request.Path->Text());
    return OpenFilmWriter(request, given == "cin" || given == "CIN" ? "cin" : "dpx");
}

}  // namespace plugin
