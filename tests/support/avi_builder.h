// AVI files laid out chunk by chunk, with a known truth: the bytes of every picture and of the whole sound.
// A test damages any byte of the layout and judges a reader against what was stored.
#pragma once

#include <optional>
#include <vector>

#include "libs/media/bytes.h"

namespace test {

class AviBuilder {
public:
    enum class Index { kNone, kOld, kOldAbsolute, kOpenDml };
    struct Options {
        // Uncompressed 24-bit RGB, bottom row first; a width that is a multiple of 4 leaves no row padding.
        int width = 8;
        int height = 4;
        int framesPerSecond = 10;
        int sampleRate = 8000;  // mono PCM; 0 for a file of pictures alone
        int bitsPerSample = 16;
        Index index = Index::kOld;
        int entriesPerIndex = 0;  // OpenDML: entries in each standard index, 0 for one index a stream
        bool padOmitted = false;  // odd chunks without their pad byte
        int keyFrameEvery = 1;    // pictures between key frames, as the index marks them
        bool fieldIndex = false;  // OpenDML: two entries a picture, the second field at its middle
    };
    static constexpr int kVideo = 0, kSound = 1;

    explicit AviBuilder(Options options);

    size_t FrameBytes() const;
    size_t SampleBytes() const { return static_cast<size_t>(options_.bitsPerSample / 8); }

    // Each appends a chunk to "movi" and answers its number. Pictures and sound are made from their place
    // unless they are given.
    size_t Picture(std::optional<media::Bytes> pixels = {});
    size_t Sound(size_t sampleFrames);
    size_t Chunk(uint32_t id, media::Bytes body);  // of no stream, for example JUNK
    // A "rec " list around the chunks appended until the matching end.
    void BeginGroup();
    void EndGroup();
    // Zero bytes that a capture reserved at the end of "movi".
    void Room(size_t bytes) { room_ = bytes; }

    media::Bytes Build();

    // Filled by Build.
    struct Placed {
        uint32_t id = 0;
        size_t header = 0;  // of the chunk in the file
        size_t entry = 0;   // of its index entry in the file; 0 when it has none
    };
    std::vector<Placed> chunks;
    size_t movi = 0;      // the place of the "movi" list's type
    size_t riffSize = 0;  // the place of the form's size word
    // What was stored.
    std::vector<media::Bytes> frames;
    media::Bytes sound;

private:
    struct Pending {
        uint32_t id;
        media::Bytes body;
        int group;  // 1 opens a "rec " list before it, -1 closes one after it
    };
    void WriteStreams(media::ByteWriter& out, std::vector<size_t>& superIndexes) const;

    Options options_;
    std::vector<Pending> pending_;
    int openGroup_ = 0;
    size_t room_ = 0;
};

}  // namespace test
