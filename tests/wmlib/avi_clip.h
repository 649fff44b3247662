// AVI files of one video stream written chunk by chunk for the tests, with an "idx1" index.
#pragma once

#include <string>
#include <vector>

#include "libs/media/avi_headers.h"

namespace test {

struct VideoAvi {
    media::AviStreamHeader stream;  // its length is the count of chunks
    media::Bytes format;            // the stream's "strf"
    int width = 0, height = 0;
    uint32_t chunkCode = 0;
    std::vector<media::Bytes> chunks;
};

void WriteVideoAvi(const std::string& name, VideoAvi movie);

}  // namespace test
