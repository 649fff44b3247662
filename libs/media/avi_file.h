// The structure of an AVI file: its chunks, its streams, and where their data lies.
#pragma once

#include <map>

#include "libs/media/avi_headers.h"
#include "libs/media/riff.h"

namespace media {

// The chunks of a file by code, in file order. "movi" lists and "AVIX" parts stand under their type and are
// not entered; of every other list only the contents appear.
struct AviChunkMap {
    std::map<uint32_t, std::vector<ChunkPlace>> chunks;

    std::span<const ChunkPlace> All(uint32_t code) const;
    // Null when there is none.
    const ChunkPlace* First(uint32_t code) const;
};

// Walks the first `length` bytes. False when they are no AVI file, or are nested or numerous beyond reason.
bool MapAviChunks(const ByteSource& source, uint64_t length, AviChunkMap& map);

// The start of a chunk's body, up to `limit` bytes; none for a null chunk.
Bytes ReadChunkBody(const ByteSource& source, const ChunkPlace* chunk, size_t limit);

struct AviStream {
    int number = 0;
    AviStreamHeader header;
    Bytes format;
    std::optional<ChunkPlace> index;  // its "indx" chunk
};

struct AviFile {
    AviMainHeader header;
    std::vector<AviStream> streams;
};

// Nothing when the main header, or the header or format of a stream, is missing or short.
std::optional<AviFile> ReadAviFile(const ByteSource& source, const AviChunkMap& map);

// The data of one chunk, or of one field of it. It is not known to lie inside the file.
struct AviSample {
    uint64_t position = 0;
    uint32_t size = 0;
    uint32_t id = 0;
    bool keyFrame = true;
    bool missing = false;  // named by the index but not in the file: its bytes read as silence
};

struct AviStreamIndex {
    std::vector<AviSample> samples;
    bool fieldIndex = false;  // each chunk gave two samples
};

// From the stream's OpenDML index if it has one, else from "idx1", held against a map of the chunks that the
// "movi" lists hold: an entry is kept where a chunk of the stream stands at its place, whatever stream the
// entry names; in place of the others, and of standard indexes that cannot be read, the chunks of the stream
// that no entry names. Without an index, the chunks of the map. Nothing without a "movi" list.
std::optional<AviStreamIndex> ReadAviIndex(const ByteSource& source, const AviChunkMap& map,
                                           const AviStream& stream);

// The same for every stream of the file, in its order, from one walk of the "movi" lists.
std::vector<std::optional<AviStreamIndex>> ReadAviIndexes(const ByteSource& source, const AviChunkMap& map,
                                                          const AviFile& file);

bool LiesInside(const AviSample& sample, uint64_t fileSize);

// The samples of a stream as one run of bytes.
class AviByteTrack {
public:
    AviByteTrack() = default;
    explicit AviByteTrack(std::vector<AviSample> samples);

    // What lies beyond the last sample reads as `filler`.
    bool Read(const ByteSource& source, uint64_t position, MutableByteSpan target, uint8_t filler) const;

private:
    std::vector<AviSample> samples_;
    std::vector<uint64_t> ends_;
};

}  // namespace media
