// AVI files laid out chunk by chunk, with a known truth: every stored byte, which of them are headers and
// index entries, and which chunk, stream and sample each byte of a payload belongs to. A test damages any
// byte of the layout and judges a reader against what was stored.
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
        int sampleRate = 8000;  // PCM; 0 for a file of pictures alone
        int bitsPerSample = 16;
        int channels = 1;
        Index index = Index::kOld;
        int entriesPerIndex = 0;  // OpenDML: entries in each standard index, 0 for one index a stream
        bool padOmitted = false;  // odd chunks without their pad byte
        int keyFrameEvery = 1;    // pictures between key frames, as the index marks them
        bool fieldIndex = false;  // OpenDML: two entries a picture, the second field at its middle
        int soundStreams = 1;     // with a sample rate: one or two
        bool soundFirst = false;  // the sound is stream 00, the pictures follow it
        bool compressed = false;  // Motion-JPEG: pictures of any size
        int parts = 1;            // OpenDML: RIFF parts that the chunks are shared among, one to three
    };
    static constexpr int kVideo = 0, kSound = 1;

    explicit AviBuilder(Options options);

    size_t FrameBytes() const;
    size_t SampleBytes() const { return static_cast<size_t>(options_.bitsPerSample / 8 * options_.channels); }
    const Options& Settings() const { return options_; }
    int StreamCount() const;
    int VideoStream() const { return options_.soundFirst && options_.sampleRate > 0 ? 1 : 0; }
    int SoundStream(int k = 0) const;
    // A stream's code: its number's two digits, then two letters.
    static uint32_t StreamCode(int stream, const char* letters);

    // Each appends a chunk to "movi" and answers its number. Pictures and sound are made from their place
    // unless they are given; silent sound is zeros, or 0x80 for 8 bits.
    size_t Picture(std::optional<media::Bytes> pixels = {});
    size_t Sound(size_t sampleFrames, int k = 0, bool silent = false);
    size_t Chunk(uint32_t id, media::Bytes body);  // of no stream, for example JUNK
    // A "rec " list around the chunks appended until the matching end.
    void BeginGroup();
    void EndGroup();
    // Zero bytes that a capture reserved at the end of "movi".
    void Room(size_t bytes) { room_ = bytes; }

    // "idx1" as an editor or a broken writer leaves it: a chunk without an entry (the stream header still
    // counts it), a chunk's entry twice, and an entry that names a place inside a chunk's payload or past the
    // end of the file. None of them is a sample.
    void Unnamed(size_t chunk) { unnamed_.push_back(chunk); }
    void Repeated(size_t chunk) { repeated_.push_back(chunk); }
    void IntoPayload(size_t chunk) { intoPayload_.push_back(chunk); }
    void PastTheEnd() { pastTheEnd_ = true; }

    media::Bytes Build();

    // Filled by Build.
    struct Placed {
        uint32_t id = 0;
        size_t header = 0;  // of the chunk in the file
        size_t entry = 0;   // of its first index entry in the file; 0 when it has none
        size_t size = 0;    // of its payload, which follows the header
        int stream = -1;    // a declared stream's number, or -1
        size_t sample = 0;  // its number among the chunks of its stream
        size_t offset = 0;  // sound: the place of its first byte in the stream's bytes
    };
    std::vector<Placed> chunks;
    // Every header and index entry: chunk and list headers, index chunks' headers and their entries. `chunk`
    // is the chunk whose own header or entry it is, or -1.
    struct Structure {
        size_t position = 0;
        size_t length = 0;
        ptrdiff_t chunk = -1;
    };
    std::vector<Structure> structure;
    size_t movi = 0;      // the place of the first "movi" list's type
    size_t riffSize = 0;  // the place of the form's size word
    // What was stored.
    std::vector<media::Bytes> frames;
    media::Bytes sound;                     // of the first sound stream
    std::vector<media::Bytes> soundOf;      // of each sound stream
    std::vector<size_t> moviOfPart;         // the place of each part's "movi" type
    std::vector<size_t> superIndexEntries;  // OpenDML: by stream, the place of the super index's first entry

private:
    struct Pending {
        uint32_t id;
        media::Bytes body;
        int group;  // 1 opens a "rec " list before it, -1 closes one after it
    };
    void WriteStreams(media::ByteWriter& out, std::span<const std::vector<size_t>> indexesByPart);
    void WriteMovie(media::ByteWriter& out, size_t first, size_t last, std::vector<bool> const& keys,
                    std::vector<std::vector<size_t>>& standardIndexes);
    void WriteOldIndex(media::ByteWriter& out);
    int StreamOf(uint32_t id) const;
    bool IsSound(int stream) const;

    Options options_;
    std::vector<Pending> pending_;
    int openGroup_ = 0;
    size_t room_ = 0;
    std::vector<size_t> unnamed_, repeated_, intoPayload_;
    bool pastTheEnd_ = false;
};

}  // namespace test
