/*
 * Builds a whole AVI in memory and writes it in one go: a RIFF chunk holding the header list and
 * the movie list, then the index behind them. The stream's length and buffer size are worked out
 * from the chunks, so whatever the caller set there is overwritten.
 */
#include "tests/wmlib/avi_clip.h"

#include "libs/media/riff.h"
#include "tests/support/folders.h"

namespace test {

void WriteVideoAvi(const std::string& name, VideoAvi movie) {
    const auto frames = static_cast<uint32_t>(movie.chunks.size());
    uint32_t largest = 0;
    for (const media::Bytes& chunk : movie.chunks) largest = std::max(largest, uint32_t(chunk.size()));
    movie.stream.length = frames;
    movie.stream.bufferSize = largest;
    media::ByteWriter out;
    std::vector<media::AviIndexEntry> index;
    {
        const media::ChunkScope riff(out, media::kRiffId, media::avi::kForm);
        {
            const media::ChunkScope header(out, media::kListId, media::avi::kHeaderList);
            // 1e6 keeps the division in floating point: scale 1 and rate 25 give 40000. The rate
            // must not be zero.
            media::WriteAviMainHeader(
                out,
                {.microsecondsPerFrame = static_cast<uint32_t>(1e6 * movie.stream.scale / movie.stream.rate),
                 .frameCount = frames,
                 .bufferSize = largest,
                 .width = movie.width,
                 .height = movie.height});
            const media::ChunkScope list(out, media::kListId, media::avi::kStreamList);
            media::WriteAviStream(out, movie.stream, movie.format);
        }
        const media::ChunkScope list(out, media::kListId, media::avi::kMovieList);
        // Index offsets count from the list's four-byte type, so the first chunk's offset is 4.
        const size_t movieType = out.Size() - 4;
        for (const media::Bytes& chunk : movie.chunks) {
            // Noted before the chunk is written, while the end of the output is still where its
            // header will start.
            index.push_back({movie.chunkCode, media::avi::kKeyFrame,
                             static_cast<uint32_t>(out.Size() - movieType),
                             static_cast<uint32_t>(chunk.size())});
            media::WriteChunk(out, movie.chunkCode, chunk);
        }
    }
    media::Bytes bytes = out.Take();
    media::ByteWriter tail;
    media::WriteAviIndex(tail, index);
    bytes.insert(bytes.end(), tail.View().begin(), tail.View().end());
    // The index lengthened the file, so the RIFF size at bytes 4 to 7 is written anew, without the
    // 8 bytes of id and size.
    media::ByteWriter size;
    size.U32(static_cast<uint32_t>(bytes.size() - 8));
    std::copy(size.View().begin(), size.View().end(), bytes.begin() + 4);
    WriteBytes(name, bytes);
}

}  // namespace test
