#include "tests/wmlib/dv_clip.h"

#include <cstdlib>

#include "libs/media/avi_headers.h"
#include "libs/media/dv_audio.h"
#include "libs/media/riff.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace test {

using media::Bytes;

double MeanDifference(const uint8_t* a, const uint8_t* b, size_t size) {
    double sum = 0;
    for (size_t i = 0; i < size; ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return size ? sum / size : 0;
}

Bytes BlockMeans(const std::string& input, int height) {
    test::Ffmpeg(input + " -vf scale=90:" + std::to_string(height / 8) +
                 ":flags=area -f rawvideo -pix_fmt gray means.raw");
    return test::ReadBytes("means.raw");
}

void WriteType1Avi(const std::string& dvName, const std::string& aviName) {
    const Bytes dv = test::ReadBytes(dvName);
    const size_t frameSize = media::dv::kFrameSize625;
    const auto frames = static_cast<uint32_t>(dv.size() / frameSize);
    media::ByteWriter out;
    std::vector<media::AviIndexEntry> index;
    {
        const media::ChunkScope riff(out, media::kRiffId, media::avi::kForm);
        {
            const media::ChunkScope header(out, media::kListId, media::avi::kHeaderList);
            media::WriteAviMainHeader(out, {.microsecondsPerFrame = 40000,
                                            .frameCount = frames,
                                            .bufferSize = 144000,
                                            .width = 720,
                                            .height = 576});
            const media::ChunkScope list(out, media::kListId, media::avi::kStreamList);
            Bytes dvInfo(32, 0);
            media::WriteAviStream(out,
                                  {.type = media::FourCc("iavs"),
                                   .handler = media::FourCc("dvsd"),
                                   .scale = 1,
                                   .rate = 25,
                                   .length = frames,
                                   .bufferSize = 144000},
                                  dvInfo);
        }
        const media::ChunkScope movie(out, media::kListId, media::avi::kMovieList);
        const size_t movieType = out.Size() - 4;
        for (uint32_t f = 0; f < frames; ++f) {
            index.push_back({media::FourCc("00__"), media::avi::kKeyFrame,
                             static_cast<uint32_t>(out.Size() - movieType),
                             static_cast<uint32_t>(frameSize)});
            media::WriteChunk(out, media::FourCc("00__"),
                              media::ByteSpan(dv).subspan(f * frameSize, frameSize));
        }
    }
    Bytes bytes = out.Take();
    media::ByteWriter tail;
    media::WriteAviIndex(tail, index);
    bytes.insert(bytes.end(), tail.View().begin(), tail.View().end());
    media::ByteWriter size;
    size.U32(static_cast<uint32_t>(bytes.size() - 8));
    std::copy(size.View().begin(), size.View().end(), bytes.begin() + 4);
    test::WriteBytes(aviName, bytes);
}

}  // namespace test
