// Cineon and DPX sequences differ in their headers only.
#pragma once

#include "libs/media/film_pixels.h"
#include "plugins/sequences/common/sequence_reader.h"
#include "plugins/sequences/common/sequence_writer.h"

namespace plugin::sequence {

struct FilmFormat {
    const char* readingSuffix;
    const char* writingSuffix;
    TextId dialogTitle;
    bool offersYuv;
    // `tell` asks for a message about what is wrong with the header.
    bool (*parseHeader)(ByteSpan file, media::FilmPicture& picture, bool tell);
    media::Bytes (*buildHeader)(const StillShape& file, const media::FilmOrigin& origin);
};

// Each module defines it, with ThisFormat and OpenWriter; the module's OpenReader and SetWritingSettings
// are these.
const FilmFormat& ThisFilmFormat();

std::vector<Depth> FilmDepths();

std::unique_ptr<Reader> OpenFilmReader(const PluginPath& path);
std::unique_ptr<Writer> OpenFilmWriter(OpenFileForWriteStruct& request, std::string_view extension);
bool NegotiateFilmFormat(SetSettingsStruct& settings);

}  // namespace plugin::sequence
