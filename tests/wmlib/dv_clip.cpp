/*
 * Makes and measures DV test material: ffmpeg shrinks pictures to block means, a plain loop
 * compares such runs, and raw DV is cut into frames for the AVI writer.
 */
#include "tests/wmlib/dv_clip.h"

#include <cstdlib>

#include "libs/media/avi_headers.h"
#include "libs/media/dv_audio.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"
#include "tests/wmlib/avi_clip.h"

namespace test {

using media::Bytes;

double MeanDifference(const uint8_t* a, const uint8_t* b, size_t size) {
    double sum = 0;
    for (size_t i = 0; i < size; ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return size ? sum / size : 0;
}

Bytes BlockMeans(const std::string& input, int height) {
    // 90 is 720 / 8, and area scaling averages each block into one gray byte; height 576 gives 90
    // x 72 = 6480 bytes a frame.
    test::Ffmpeg(input + " -vf scale=90:" + std::to_string(height / 8) +
                 ":flags=area -f rawvideo -pix_fmt gray means.raw");
    return test::ReadBytes("means.raw");
}

void WriteType1Avi(const std::string& dvName, const std::string& aviName) {
    const Bytes dv = test::ReadBytes(dvName);
    const size_t frameSize = media::dv::kFrameSize625;
    VideoAvi movie{
        .stream = {.type = media::FourCc("iavs"), .handler = media::FourCc("dvsd"), .scale = 1, .rate = 25},
        .format = Bytes(32, 0),
        .width = 720,
        .height = 576,
        .chunkCode = media::FourCc("00__")};
    // An incomplete frame at the end of the file is left out.
    for (size_t at = 0; at + frameSize <= dv.size(); at += frameSize)
        movie.chunks.emplace_back(dv.begin() + at, dv.begin() + at + frameSize);
    WriteVideoAvi(aviName, std::move(movie));
}

}  // namespace test
