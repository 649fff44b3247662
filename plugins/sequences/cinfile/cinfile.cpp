/*
 * Supplies what is particular to Cineon files and leaves the reading and writing to the code
 * shared by the film formats. That code gets the device's ids, depths and texts from ThisFormat,
 * and the functions that parse and build a header from ThisFilmFormat.
 */
#include "callback/texts/common.h"
#include "callback/texts/sequences.h"
#include "libs/media/cineon.h"
#include "plugins/sequences/film/film.h"

namespace plugin {
namespace {

using namespace sequence;
using media::CineonError;

// Any error makes this false, but a message appears only for an unsupported file and only if tell
// is set; other failures are left to the caller to report.
bool ParseHeader(ByteSpan file, media::FilmPicture& picture, bool tell) {
    const CineonError error = ParseCineonHeader(file, picture);
    if (tell && error == CineonError::Unsupported) Complain(Text::CineonUnsupported);
    return error == CineonError::None;
}

}  // namespace

const FileFormat& sequence::ThisFormat() {
    // GetFreeTime adds headerAllowance to the size of each picture when it works out how many
    // frames fit on a drive.
    static const FileFormat format{.id = "09D1C0D1-17DD-11d1-8AEB-00A0C91D299F",
                                   .iid = "A7A081F1-17D9-11d1-8AEB-00A0C91D299F",
                                   .name = Text::CineonDevice,
                                   .extensions = {{"cin", Text::CineonFiles}},
                                   .depths = FilmDepths(),
                                   .headerAllowance = 5776,
                                   .caption = Text::CineonCaption,
                                   .overwriteQuestion = Text::OverwriteFile};
    return format;
}

const FilmFormat& sequence::ThisFilmFormat() {
    static constexpr FilmFormat kFormat{.readingSuffix = ".CIN",
                                        .writingSuffix = ".CIN",
                                        .dialogTitle = Text::CineonOptionsTitle,
                                        .offersYuv = false,
                                        .parseHeader = ParseHeader,
                                        .buildHeader = media::BuildCineonHeader};
    return kFormat;
}

// The extension is given without a dot here, unlike the suffixes above.
std::unique_ptr<Writer> OpenWriter(OpenFileForWriteStruct& request) {
    return OpenFilmWriter(request, "cin");
}

}  // namespace plugin
