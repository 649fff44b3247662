// The index reading that every AVI reader shares, held to the truth of files whose every byte is known: a few
// bytes of their headers and index entries are damaged at seeded random places, and what the reading gives
// must be the stored bytes. No byte of a header or of another stream's chunk is given as a picture or as
// sound; every chunk whose own header and index entry are whole comes back whole, in its place; after a loss
// the sound stays at its time. Where the damage made another file that a writer could have written, nothing
// tells the two apart: such a seed is named, with the file that it made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <numeric>
#include <set>
#include <sstream>

#include "libs/media/avi_file.h"
#include "tests/support/avi_builder.h"
#include "tests/support/folders.h"

namespace test {
namespace {

using Index = AviBuilder::Index;
using media::Bytes;
using media::FourCc;

constexpr uint64_t kSeeds = 20'000;
constexpr int kPictures = 12;

// splitmix64: the same numbers on every platform and library.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint64_t Next() {
        uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    size_t Below(size_t count) { return static_cast<size_t>(Next() % count); }

private:
    uint64_t state_;
};

struct Layout {
    const char* name;
    std::function<void(AviBuilder&)> fill;
    AviBuilder::Options options;
};

// Pictures, each followed by sound of a few hundred samples for every sound stream.
void Interleaved(AviBuilder& avi) {
    for (int i = 0; i < kPictures; ++i) {
        avi.Picture();
        for (size_t k = 0; k < avi.soundOf.size(); ++k)
            avi.Sound(300 + static_cast<size_t>(i % 3) * 7 + k, static_cast<int>(k));
    }
}

void Black(AviBuilder& avi) {
    for (int i = 0; i < kPictures; ++i) {
        avi.Picture(i % 3 == 1 ? Bytes(avi.FrameBytes(), 0) : std::optional<Bytes>());
        avi.Sound(300 + static_cast<size_t>(i % 2), 0, i % 3 != 0);
    }
}

void Grouped(AviBuilder& avi) {
    for (int i = 0; i < kPictures; ++i) {
        avi.BeginGroup();
        avi.Picture();
        avi.Sound(301 + static_cast<size_t>(i % 4));
        avi.EndGroup();
        if (i % 4 == 2) avi.Chunk(FourCc("JUNK"), Bytes(30 + static_cast<size_t>(i), 0));
    }
}

void Undeclared(AviBuilder& avi) {
    for (int i = 0; i < kPictures; ++i) {
        avi.Picture();
        avi.Sound(300 + static_cast<size_t>(i % 3));
        if (i % 3 == 1) avi.Chunk(AviBuilder::StreamCode(2, "wb"), Bytes(602, static_cast<uint8_t>(i)));
    }
}

void WithRoom(AviBuilder& avi) {
    Interleaved(avi);
    avi.Room(4096);
}

void Unnamed(AviBuilder& avi) {
    Interleaved(avi);
    for (const size_t chunk : {0, 1, 7, 12, 22, 23}) avi.Unnamed(chunk);
}

void Stray(AviBuilder& avi) {
    Interleaved(avi);
    avi.Repeated(4);
    avi.Repeated(9);
    avi.IntoPayload(6);
    avi.IntoPayload(13);
    avi.PastTheEnd();
}

// Sound in chunks of one length, laid in by time as most writers do: a sound chunk goes in where its first
// sample is due, so some pictures are followed by two of them and some by one. The last chunk holds the rest.
void SoundAtItsOwnRate(AviBuilder& avi, size_t chunkFrames) {
    const AviBuilder::Options& options = avi.Settings();
    const auto perPicture = static_cast<size_t>(options.sampleRate / options.framesPerSecond);
    const auto pictures = static_cast<size_t>(kPictures);
    size_t due = 0;
    for (size_t i = 0; i < pictures; ++i) {
        avi.Picture();
        while (due < (i + 1) * perPicture) {
            const size_t count = std::min(chunkFrames, pictures * perPicture - due);
            avi.Sound(count);
            due += count;
        }
    }
}

void AtItsOwnRate(AviBuilder& avi) {
    SoundAtItsOwnRate(avi, 256);
}

// As a common coder lays out its movies, an eighth of the size: its sound chunks of 1,024 sample frames hold
// 128 here, at an eighth of its rates, so that chunks keep the proportions and interleave of its own.
void AsCoded(AviBuilder& avi) {
    SoundAtItsOwnRate(avi, 128);
}

constexpr AviBuilder::Options kOwnRate{.width = 16, .height = 12, .framesPerSecond = 25, .sampleRate = 11025};

const std::vector<Layout>& Layouts() {
    static const std::vector<Layout> layouts{
        {"idx1 from the list", Interleaved, {}},
        {"idx1 from the file", Interleaved, {.index = Index::kOldAbsolute}},
        {"no index", Interleaved, {.index = Index::kNone}},
        {"sound as stream 00", Interleaved, {.soundFirst = true}},
        {"two sound streams", Interleaved, {.soundStreams = 2}},
        {"two sound streams, no index", Interleaved, {.index = Index::kNone, .soundStreams = 2}},
        {"an undeclared stream", Undeclared, {}},
        {"rec lists and JUNK", Grouped, {}},
        {"rec lists and JUNK, no index", Grouped, {.index = Index::kNone}},
        {"odd sizes with pad bytes", Interleaved, {.bitsPerSample = 8}},
        {"odd sizes without pad bytes", Interleaved, {.bitsPerSample = 8, .padOmitted = true}},
        {"odd sizes, no index", Interleaved, {.bitsPerSample = 8, .index = Index::kNone}},
        {"idx1 with missing entries", Unnamed, {}},
        {"idx1 with extra and repeated entries", Stray, {}},
        {"OpenDML in one part", Interleaved, {.index = Index::kOpenDml, .entriesPerIndex = 5}},
        {"OpenDML in two parts", Interleaved, {.index = Index::kOpenDml, .entriesPerIndex = 4, .parts = 2}},
        {"OpenDML in three parts", Interleaved, {.index = Index::kOpenDml, .parts = 3}},
        {"black pictures and silent sound", Black, {}},
        {"black pictures and silent sound, no index", Black, {.index = Index::kNone}},
        {"variable sizes", Interleaved, {.compressed = true}},
        {"variable sizes, no index", Interleaved, {.index = Index::kNone, .compressed = true}},
        {"reserved room", WithRoom, {}},
        {"reserved room, no index", WithRoom, {.index = Index::kNone}},
        {"OpenDML in two parts, sound first, two sound streams",
         Interleaved,
         {.index = Index::kOpenDml, .entriesPerIndex = 6, .soundStreams = 2, .soundFirst = true, .parts = 2}},
        {"OpenDML in two parts, variable and odd sizes",
         Interleaved,
         {.bitsPerSample = 8, .index = Index::kOpenDml, .compressed = true, .parts = 2}},
    };
    return layouts;
}

// Movies whose sound runs at its own rate, with pictures of one size and of any, with and without an index.
const std::vector<Layout>& OwnRateLayouts() {
    static const std::vector<Layout> layouts{
        {"sound at its own rate", AtItsOwnRate, kOwnRate},
        {"sound at its own rate, no index", AtItsOwnRate,
         [] {
             AviBuilder::Options options = kOwnRate;
             options.index = Index::kNone;
             return options;
         }()},
        {"sound at its own rate, variable sizes", AtItsOwnRate,
         [] {
             AviBuilder::Options options = kOwnRate;
             options.compressed = true;
             return options;
         }()},
        {"sound at its own rate, variable sizes, no index", AtItsOwnRate,
         [] {
             AviBuilder::Options options = kOwnRate;
             options.compressed = true;
             options.index = Index::kNone;
             return options;
         }()},
    };
    return layouts;
}

// Movies as a common coder writes them, scaled down as `AsCoded` says: Motion-JPEG pictures of one to three
// times the size of a sound chunk with 16-bit stereo sound (44,100 Hz in chunks of 4,096 bytes there), and
// uncompressed pictures of four and a half sound chunks with 16-bit mono sound (48,000 Hz in chunks of 2,048
// bytes there).
const std::vector<Layout>& CodedLayouts() {
    constexpr AviBuilder::Options kMotionJpeg{.width = 24,
                                              .height = 16,
                                              .framesPerSecond = 25,
                                              .sampleRate = 5512,
                                              .channels = 2,
                                              .index = Index::kNone,
                                              .compressed = true};
    constexpr AviBuilder::Options kUncompressed{
        .width = 24, .height = 16, .framesPerSecond = 25, .sampleRate = 6000, .index = Index::kNone};
    static const std::vector<Layout> layouts{
        {"Motion-JPEG with stereo sound, no index", AsCoded, kMotionJpeg},
        {"Motion-JPEG with stereo sound", AsCoded,
         [&] {
             AviBuilder::Options options = kMotionJpeg;
             options.index = Index::kOld;
             return options;
         }()},
        {"uncompressed with mono sound, no index", AsCoded, kUncompressed},
    };
    return layouts;
}

uint32_t WordAt(const Bytes& bytes, uint64_t at) {
    if (at + 4 > bytes.size()) return 0;
    return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16) |
           static_cast<uint32_t>(bytes[at + 3]) << 24;
}

std::string CodeText(uint32_t id) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        const auto c = static_cast<char>(id >> 8 * i);
        text += c >= 32 && c < 127 ? c : '?';
    }
    return text;
}

// The chunks of each stream as a reader must give them: {body, size} in order.
using Samples = std::vector<std::vector<std::pair<uint64_t, uint64_t>>>;

// A built file with everything that judging it needs.
struct Known {
    const Layout* layout;
    AviBuilder avi;
    Bytes bytes;
    std::vector<int32_t> owner;   // for every byte of a payload its chunk, else -1
    std::vector<size_t> spanEnd;  // the running total of the lengths of `avi.structure`
    Samples truth;

    explicit Known(const Layout& from) : layout(&from), avi(from.options) {
        from.fill(avi);
        bytes = avi.Build();
        owner.assign(bytes.size(), -1);
        truth.resize(static_cast<size_t>(avi.StreamCount()));
        for (size_t i = 0; i < avi.chunks.size(); ++i) {
            const AviBuilder::Placed& chunk = avi.chunks[i];
            std::fill_n(owner.begin() + static_cast<ptrdiff_t>(chunk.header + 8), chunk.size,
                        static_cast<int32_t>(i));
            if (chunk.stream >= 0)
                truth[static_cast<size_t>(chunk.stream)].push_back({chunk.header + 8, chunk.size});
        }
        size_t total = 0;
        for (const AviBuilder::Structure& span : avi.structure) spanEnd.push_back(total += span.length);
    }

    const AviBuilder::Structure& SpanOf(size_t offset) const {
        for (const AviBuilder::Structure& span : avi.structure) {
            if (offset >= span.position && offset < span.position + span.length) return span;
        }
        static const AviBuilder::Structure none;
        return none;
    }

    std::string Describe(uint64_t offset) const {
        std::ostringstream text;
        if (offset >= bytes.size()) return "past the end";
        if (owner[offset] >= 0) {
            const AviBuilder::Placed& chunk = avi.chunks[static_cast<size_t>(owner[offset])];
            text << "the payload of chunk " << owner[offset] << " (" << CodeText(chunk.id) << ")";
            return text.str();
        }
        const AviBuilder::Structure& span = SpanOf(offset);
        if (span.length == 0) return "bytes of no chunk (a pad byte, reserved room or a stream header)";
        if (span.chunk >= 0) {
            const AviBuilder::Placed& chunk = avi.chunks[static_cast<size_t>(span.chunk)];
            text << (span.position == chunk.header ? "the header" : "an index entry") << " of chunk "
                 << span.chunk << " (" << CodeText(chunk.id) << ")";
        } else if (span.length == 16) {
            text << "an index entry at " << span.position << " that names no chunk of its own";
        } else {
            text << "the header of " << CodeText(WordAt(bytes, span.position)) << " at " << span.position;
        }
        return text.str();
    }
};

// The field of a header or entry that a byte lies in, to class what a damage hit.
std::string FieldOf(const Known& known, size_t offset) {
    const AviBuilder::Structure& span = known.SpanOf(offset);
    const size_t at = offset - span.position;
    if (span.chunk >= 0 && span.position == known.avi.chunks[static_cast<size_t>(span.chunk)].header)
        return at < 4 ? "chunk code" : "chunk size";
    if (span.length == 16) {
        const bool old = known.avi.Settings().index != Index::kOpenDml;
        if (old)
            return std::string("idx1 entry ") + (at < 4    ? "code"
                                                 : at < 8  ? "flags"
                                                 : at < 12 ? "offset"
                                                           : "size");
        return std::string("super index entry ") + (at < 8 ? "offset" : at < 12 ? "size" : "duration");
    }
    if (span.chunk >= 0)
        return std::string("standard index entry ") + (at < 4 ? "offset" : at < 8 ? "size" : "field");
    const std::string name = CodeText(WordAt(known.bytes, span.position));
    if (span.length == 12) return name + (at < 4 ? " list code" : at < 8 ? " list size" : " list type");
    return name + (at < 4 ? " code" : at < 8 ? " size" : " header fields");
}

struct Change {
    size_t offset;
    uint8_t before, after;
};

std::vector<Change> Damage(const Known& known, Bytes& bytes, uint64_t seed) {
    Random random(seed);
    std::vector<Change> changes;
    const size_t count = 1 + random.Below(8);
    while (changes.size() < count) {
        const size_t pick = random.Below(known.spanEnd.back());
        const auto span =
            static_cast<size_t>(std::ranges::upper_bound(known.spanEnd, pick) - known.spanEnd.begin());
        const AviBuilder::Structure& where = known.avi.structure[span];
        const size_t offset = where.position + pick - (known.spanEnd[span] - where.length);
        // The form's code and type say what kind of file it is: without them it is none that an AVI reader
        // is handed.
        if (offset < 4 || (offset >= 8 && offset < 12)) continue;
        const uint8_t before = bytes[offset];
        uint8_t after = 0;
        switch (random.Below(3)) {
            case 0: after = static_cast<uint8_t>(before ^ 1u << random.Below(8)); break;
            case 1: after = static_cast<uint8_t>(before ^ (1 + random.Below(255))); break;
            default: after = before != 0 ? 0 : static_cast<uint8_t>(1 + random.Below(255)); break;
        }
        bytes[offset] = after;
        changes.push_back({offset, before, after});
    }
    return changes;
}

// Damage as a bad stretch of a disc leaves it: two to four bytes of one chunk's header, and most often of
// the next chunk's too.
std::vector<Change> DamageInARow(const Known& known, Bytes& bytes, uint64_t seed) {
    Random random(seed);
    const std::vector<AviBuilder::Placed>& chunks = known.avi.chunks;
    const size_t first = random.Below(chunks.size() - 1);
    const bool both = random.Below(10) < 7;
    std::vector<Change> changes;
    const size_t count = 2 + random.Below(3);
    while (changes.size() < count) {
        const size_t offset = chunks[first + (both ? random.Below(2) : 0)].header + random.Below(8);
        const auto after = static_cast<uint8_t>(random.Below(256));
        if (after == bytes[offset] || std::ranges::find(changes, offset, &Change::offset) != changes.end())
            continue;
        changes.push_back({offset, bytes[offset], after});
        bytes[offset] = after;
    }
    return changes;
}

// Damage as a bad stretch of a disc leaves it in a movie list: two to four bytes of one chunk's header, each
// turned another value, and in seven seeds of ten two to four bytes of the next chunk's header too.
std::vector<Change> DamageOnADisc(const Known& known, Bytes& bytes, uint64_t seed) {
    Random random(seed);
    const std::vector<AviBuilder::Placed>& chunks = known.avi.chunks;
    const size_t first = random.Below(chunks.size());
    const size_t last = random.Below(10) < 7 && first + 1 < chunks.size() ? first + 1 : first;
    std::vector<Change> changes;
    for (size_t chunk = first; chunk <= last; ++chunk) {
        const size_t count = 2 + random.Below(3), from = changes.size();
        while (changes.size() < from + count) {
            const size_t offset = chunks[chunk].header + random.Below(8);
            if (std::ranges::find(changes, offset, &Change::offset) != changes.end()) continue;
            const auto after = static_cast<uint8_t>(bytes[offset] + 1 + random.Below(255));
            changes.push_back({offset, bytes[offset], after});
            bytes[offset] = after;
        }
    }
    return changes;
}

// Reads `bytes` as a writer wrote them, trusting nothing that does not agree: every size leads exactly on,
// every code is that of a declared stream with the letters of its kind, every size fits its stream's format,
// every stream holds what its header counts, and the index names each chunk once. Nothing when the file is
// not such a one.
class StrictReading {
public:
    StrictReading(const Known& known, const Bytes& bytes) : known_(known), avi_(known.avi), bytes_(bytes) {}

    std::optional<Samples> Read() {
        uint64_t position = 0;
        for (int part = 0; position < bytes_.size(); ++part) {
            if (position + 12 > bytes_.size() || Word(position) != FourCc("RIFF") ||
                Word(position + 8) != (part == 0 ? FourCc("AVI ") : FourCc("AVIX")))
                return std::nullopt;
            const uint64_t end = position + 8 + Word(position + 4);
            if (end > bytes_.size() || !Walk(position + 12, end, part)) return std::nullopt;
            position = end;
        }
        for (int stream = 0; stream < avi_.StreamCount(); ++stream) {
            const auto s = static_cast<size_t>(stream);
            const auto& stored = known_.truth[s];
            uint64_t bytes = 0;
            for (const auto& chunk : walked_[s]) bytes += chunk.second;
            const bool sound = stream != avi_.VideoStream();
            uint64_t want = 0;
            for (const auto& chunk : stored) want += chunk.second;
            if (sound ? bytes != want : walked_[s].size() != stored.size()) return std::nullopt;
        }
        switch (avi_.Settings().index) {
            case Index::kNone: return walked_;
            case Index::kOld:
            case Index::kOldAbsolute: return OldIndex();
            case Index::kOpenDml: return OpenDml();
        }
        return std::nullopt;
    }

private:
    uint32_t Word(uint64_t at) const { return WordAt(bytes_, at); }
    uint64_t Next(uint64_t body, uint32_t size) const {
        return body + size + (avi_.Settings().padOmitted ? 0 : size % 2);
    }

    bool Walk(uint64_t from, uint64_t end, int part) {
        for (uint64_t at = from; at < end;) {
            if (at + 8 > end) return false;
            const uint32_t id = Word(at), size = Word(at + 4);
            const uint64_t body = at + 8, next = body + size + size % 2;
            if (next > end) return false;
            if (id == FourCc("LIST") && size >= 4 && Word(body) == FourCc("hdrl") && part == 0) {
            } else if (id == FourCc("LIST") && size >= 4 && Word(body) == FourCc("movi")) {
                movies_.push_back({body, next});
                if (!Movie(body + 4, body + size, 0)) return false;
            } else if (id == FourCc("idx1") && part == 0 && !oldIndex_) {
                oldIndex_ = {body, size};
            } else {
                return false;
            }
            at = next;
        }
        return true;
    }

    bool Movie(uint64_t from, uint64_t end, int depth) {
        for (uint64_t at = from; at < end;) {
            if (at + 8 > end) return false;
            const uint32_t id = Word(at), size = Word(at + 4);
            const uint64_t body = at + 8;
            const bool list = id == FourCc("LIST");
            const uint64_t next = list ? body + size + size % 2 : Next(body, size);
            if (next > end) return false;
            const int digits = Digits(id);
            // Room that a capture reserved: zeros to the end of the list.
            if (depth == 0 && id == 0 &&
                std::all_of(bytes_.begin() + static_cast<ptrdiff_t>(at),
                            bytes_.begin() + static_cast<ptrdiff_t>(end),
                            [](uint8_t byte) { return byte == 0; }))
                return true;
            if (list) {
                if (depth > 0 || size < 4 || Word(body) != FourCc("rec ") || !Movie(body + 4, body + size, 1))
                    return false;
            } else if ((id & 0xFFFF) == ('i' | 'x' << 8) && Digits(id >> 16) >= 0) {
                standard_[at] = size;
            } else if (id == FourCc("JUNK") || digits >= avi_.StreamCount()) {
            } else if (digits >= 0) {
                const bool video = digits == avi_.VideoStream();
                const uint32_t letters = id >> 16;
                const bool lettersFit =
                    video ? letters == FourCc("00dc") >> 16 || letters == FourCc("00db") >> 16
                          : letters == FourCc("01wb") >> 16;
                const bool sizeFits = video ? avi_.Settings().compressed || size == avi_.FrameBytes()
                                            : size % avi_.SampleBytes() == 0;
                if (!lettersFit || !sizeFits) return false;
                walked_[static_cast<size_t>(digits)].push_back({body, size});
                chunkAt_[at] = id;
            } else {
                return false;
            }
            at = next;
        }
        return true;
    }

    static int Digits(uint32_t id) {
        const int tens = static_cast<int>(id & 0xFF) - '0', ones = static_cast<int>(id >> 8 & 0xFF) - '0';
        return tens >= 0 && tens <= 9 && ones >= 0 && ones <= 9 ? tens * 10 + ones : -1;
    }

    // The chunk of stream `stream` whose header is at `header` with that size, named for the first time.
    bool Name(uint64_t header, uint32_t id, uint32_t size, std::vector<std::pair<uint64_t, uint64_t>>& into) {
        const auto found = chunkAt_.find(header);
        if (found == chunkAt_.end() || found->second != id || Word(header + 4) != size ||
            !named_.insert(header).second)
            return false;
        into.push_back({header + 8, size});
        return true;
    }

    std::optional<Samples> OldIndex() {
        if (!oldIndex_ || oldIndex_->second % 16 != 0) return std::nullopt;
        // The entries that name no sample in the file as it was stored are left as they are.
        std::set<uint64_t> stray;
        size_t unnamed = 0;
        for (const AviBuilder::Structure& span : avi_.structure)
            if (span.length == 16 && span.chunk < 0 && span.position >= oldIndex_->first)
                stray.insert(span.position);
        for (const AviBuilder::Placed& chunk : avi_.chunks) unnamed += chunk.stream >= 0 && chunk.entry == 0;
        const uint64_t base = avi_.Settings().index == Index::kOld ? avi_.movi : 0;
        Samples samples(walked_.size());
        for (uint64_t at = oldIndex_->first; at < oldIndex_->first + oldIndex_->second; at += 16) {
            if (stray.contains(at)) continue;
            const uint32_t id = Word(at);
            const int stream = Digits(id);
            if (stream < 0) return std::nullopt;
            std::vector<std::pair<uint64_t, uint64_t>> ignored;
            auto& into = stream < avi_.StreamCount() ? samples[static_cast<size_t>(stream)] : ignored;
            if (stream < avi_.StreamCount() && !Name(base + Word(at + 8), id, Word(at + 12), into))
                return std::nullopt;
        }
        size_t named = 0;
        for (const auto& stream : samples) named += stream.size();
        size_t walked = 0;
        for (const auto& stream : walked_) walked += stream.size();
        if (walked - named != unnamed) return std::nullopt;
        // A chunk that no entry names, where the stream's header counts it, is a sample in its file place.
        const bool inOrder =
            std::ranges::all_of(samples, [](const auto& stream) { return std::ranges::is_sorted(stream); });
        return unnamed > 0 && inOrder ? walked_ : samples;
    }

    std::optional<Samples> OpenDml() {
        Samples samples(walked_.size());
        for (int stream = 0; stream < avi_.StreamCount(); ++stream) {
            const uint64_t entries = avi_.superIndexEntries[static_cast<size_t>(stream)];
            const uint64_t header = entries - 32;
            const uint32_t code = AviBuilder::StreamCode(stream, stream == avi_.VideoStream() ? "dc" : "wb");
            const uint32_t count = Word(header + 12);
            if (Word(header) != FourCc("indx") || Word(header + 4) != 24 + 16 * count ||
                Word(header + 8) != 4 || Word(header + 16) != code)
                return std::nullopt;
            for (uint32_t i = 0; i < count; ++i) {
                const uint64_t ix = Word(entries + 16 * i);
                const auto found = standard_.find(ix);
                if (Word(entries + 16 * i + 4) != 0 || found == standard_.end() ||
                    Word(entries + 16 * i + 8) != found->second + 8 ||
                    Word(entries + 16 * i + 12) != Word(ix + 12) ||
                    !Standard(ix, code, samples[static_cast<size_t>(stream)]))
                    return std::nullopt;
            }
        }
        return samples == walked_ ? std::optional(samples) : std::nullopt;
    }

    bool Standard(uint64_t ix, uint32_t code, std::vector<std::pair<uint64_t, uint64_t>>& into) {
        const uint32_t count = Word(ix + 12);
        if (Word(ix + 4) != 24 + 8 * count || Word(ix + 8) != 0x01000002 || Word(ix + 16) != code ||
            Word(ix + 24) != 0)
            return false;
        const uint64_t base = Word(ix + 20);
        const bool inside = std::ranges::any_of(movies_, [&](const auto& list) {
            return list.first == base && ix >= list.first && ix < list.second;
        });
        if (!inside) return false;
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t entry = ix + 32 + 8 * i;
            if (!Name(base + Word(entry) - 8, code, Word(entry + 4) & 0x7FFFFFFF, into)) return false;
        }
        return true;
    }

    const Known& known_;
    const AviBuilder& avi_;
    const Bytes& bytes_;
    Samples walked_ = Samples(static_cast<size_t>(avi_.StreamCount()));
    std::map<uint64_t, uint32_t> chunkAt_;   // the header of each chunk of a declared stream, and its code
    std::map<uint64_t, uint32_t> standard_;  // the header of each standard index, and its size
    std::set<uint64_t> named_;
    std::vector<std::pair<uint64_t, uint64_t>> movies_;  // each "movi" list's type and end
    std::optional<std::pair<uint64_t, uint32_t>> oldIndex_;
};

// How another consistent file differs from the stored one.
std::string Difference(const Samples& stored, const Samples& other) {
    std::ostringstream text;
    for (size_t s = 0; s < stored.size(); ++s) {
        const auto& a = stored[s];
        const auto& b = other[s];
        const auto [i, j] = std::ranges::mismatch(a, b);
        if (i == a.end() && j == b.end()) continue;
        const auto k = i - a.begin();
        text << "whose stream " << s << " has " << b.size() << " chunks for " << a.size() << ", from chunk "
             << k;
        if (j != b.end()) text << " one of " << j->second << " bytes at " << j->first;
        if (i != a.end()) text << " where " << i->second << " bytes at " << i->first << " were stored";
        return text.str();
    }
    return "the same";
}

// What went wrong in the reading of a damaged copy, if anything.
std::string Judge(const Known& known, const Bytes& bytes, const std::vector<Change>& changes) {
    const media::MemorySource source(bytes);
    media::AviChunkMap map;
    std::optional<media::AviFile> file;
    if (media::MapAviChunks(source, bytes.size(), map)) file = media::ReadAviFile(source, map);
    if (!file) return "the file could not be opened";
    if (file->streams.size() != static_cast<size_t>(known.avi.StreamCount())) return "the streams changed";
    const auto indexes = media::ReadAviIndexes(source, map, *file);

    std::set<ptrdiff_t> touched;
    for (const Change& change : changes) touched.insert(known.SpanOf(change.offset).chunk);
    std::ostringstream fault;
    for (size_t s = 0; s < indexes.size(); ++s) {
        const std::vector<media::AviSample> none;
        const auto& samples = indexes[s] ? indexes[s]->samples : none;
        const bool sound = static_cast<int>(s) != known.avi.VideoStream();
        std::map<uint64_t, size_t> at;  // the first whole sample at each place
        std::vector<uint64_t> before;   // sound: the bytes of the samples before each
        uint64_t total = 0;
        for (size_t k = 0; k < samples.size(); ++k) {
            const media::AviSample& sample = samples[k];
            before.push_back(total);
            total += sample.size;
            if (sample.missing || sample.size == 0) continue;
            at.emplace(sample.position, k);
            const int32_t chunk = sample.position < bytes.size() ? known.owner[sample.position] : -1;
            const bool own =
                chunk >= 0 && known.avi.chunks[static_cast<size_t>(chunk)].stream == static_cast<int>(s);
            const auto& placed = known.avi.chunks[static_cast<size_t>(std::max(chunk, 0))];
            if (!own || sample.position + sample.size > placed.header + 8 + placed.size) {
                fault << "stream " << s << " sample " << k << " gives " << sample.size << " bytes at "
                      << sample.position << ", " << known.Describe(sample.position) << "; ";
                const uint64_t past = sample.position + sample.size;
                if (own) fault << "its end reaches " << known.Describe(past - 1) << "; ";
            }
        }
        const auto& truth = known.truth[s];
        const uint64_t stored =
            sound ? std::accumulate(truth.begin(), truth.end(), uint64_t{0},
                                    [](uint64_t sum, const auto& each) { return sum + each.second; })
                  : truth.size();
        if ((sound ? total : samples.size()) > stored)
            fault << "stream " << s << " gives " << (sound ? total : samples.size()) << " for " << stored
                  << "; ";
        for (size_t i = 0; i < known.avi.chunks.size(); ++i) {
            const AviBuilder::Placed& chunk = known.avi.chunks[i];
            if (chunk.stream != static_cast<int>(s) || touched.contains(static_cast<ptrdiff_t>(i))) continue;
            const auto found = at.find(chunk.header + 8);
            if (found == at.end()) {
                fault << "chunk " << i << " (" << CodeText(chunk.id) << ", sample " << chunk.sample
                      << ") is lost; ";
                continue;
            }
            const media::AviSample& sample = samples[found->second];
            const bool placed = sound ? before[found->second] == chunk.offset : found->second == chunk.sample;
            if (sample.size != chunk.size || !placed)
                fault << "chunk " << i << " (" << CodeText(chunk.id) << ", sample " << chunk.sample
                      << ") comes as " << sample.size << " bytes at "
                      << (sound ? before[found->second] : found->second) << " for " << chunk.size << " at "
                      << (sound ? chunk.offset : chunk.sample) << "; ";
        }
    }
    return fault.str();
}

std::string Listed(const Known& known, const std::vector<Change>& changes) {
    std::ostringstream text;
    for (const Change& change : changes)
        text << "\n    offset " << change.offset << ": " << static_cast<int>(change.before) << " -> "
             << static_cast<int>(change.after) << " in " << known.Describe(change.offset);
    return text.str();
}

// The fewest of the changes that still make the reading fail, each undone in turn.
std::vector<Change> Smallest(const Known& known, std::vector<Change> changes) {
    for (size_t i = changes.size(); i-- > 0 && changes.size() > 1;) {
        std::vector<Change> fewer = changes;
        fewer.erase(fewer.begin() + static_cast<ptrdiff_t>(i));
        Bytes bytes = known.bytes;
        for (const Change& change : fewer) bytes[change.offset] = change.after;
        if (!Judge(known, bytes, fewer).empty()) changes = fewer;
    }
    return changes;
}

std::string ClassOf(const Known& known, const std::vector<Change>& changes) {
    std::set<std::string> fields;
    for (const Change& change : changes) fields.insert(FieldOf(known, change.offset));
    std::string text = known.layout->name;
    for (const std::string& field : fields) text += " | " + field;
    return text;
}

// A diagnostic: AVI_EVIDENCE_SEED=<seed> prints that seed's chunks, its smallest damage and what the
// reading gave each stream (with AVI_EVIDENCE_WHOLE=1, of all its damage), and AVI_EVIDENCE_DUMP=<file>
// writes the damaged file there; AVI_EVIDENCE_ALL=1 prints every failing seed, not the first few of each
// class; AVI_EVIDENCE_SEEDS=<count> judges that many seeds in place of a CI run's, from
// AVI_EVIDENCE_FIRST=<seed> on (1 by default).
uint64_t SeedCount() {
    const char* const text = getenv("AVI_EVIDENCE_SEEDS");
    return text ? std::stoull(text) : kSeeds;
}

uint64_t FirstSeed() {
    const char* const text = getenv("AVI_EVIDENCE_FIRST");
    return text ? std::stoull(text) : 1;
}

std::optional<uint64_t> SeedShown() {
    const char* const text = getenv("AVI_EVIDENCE_SEED");
    return text ? std::optional(std::stoull(text)) : std::nullopt;
}

void Show(const Known& known, const std::vector<Change>& changes) {
    const std::vector<Change> smallest = getenv("AVI_EVIDENCE_WHOLE") ? changes : Smallest(known, changes);
    Bytes bytes = known.bytes;
    for (const Change& change : smallest) bytes[change.offset] = change.after;
    if (const char* dump = getenv("AVI_EVIDENCE_DUMP")) WriteBytes(dump, bytes);
    std::cout << known.layout->name << ", smallest damage:" << Listed(known, smallest) << "\n";
    for (size_t i = 0; i < known.avi.chunks.size(); ++i) {
        const AviBuilder::Placed& chunk = known.avi.chunks[i];
        std::cout << "chunk " << i << " " << CodeText(chunk.id) << " header " << chunk.header << " size "
                  << chunk.size << "\n";
    }
    const media::MemorySource source(bytes);
    media::AviChunkMap map;
    std::optional<media::AviFile> file;
    if (media::MapAviChunks(source, bytes.size(), map)) file = media::ReadAviFile(source, map);
    if (!file) return;
    const auto indexes = media::ReadAviIndexes(source, map, *file);
    for (size_t s = 0; s < indexes.size(); ++s) {
        std::cout << "stream " << s << ":";
        for (const media::AviSample& sample :
             indexes[s] ? indexes[s]->samples : std::vector<media::AviSample>())
            std::cout << " " << sample.position << "/" << sample.size << (sample.missing ? " missing" : "");
        std::cout << "\n";
    }
}

// Judges the seeds of a run over `layouts`, each seed's file damaged as `damage` says for it.
void JudgeSeeds(const std::vector<Layout>& layouts,
                const std::function<std::vector<Change>(const Known&, Bytes&, uint64_t)>& damage) {
    const std::optional<uint64_t> shown = SeedShown();
    const bool all = getenv("AVI_EVIDENCE_ALL") != nullptr;
    std::vector<Known> files;
    for (const Layout& layout : layouts) files.emplace_back(layout);
    for (const Known& known : files) {
        SCOPED_TRACE(known.layout->name);
        if (const std::string fault = Judge(known, known.bytes, {}); !fault.empty())
            ADD_FAILURE() << "undamaged: " << fault;
        const auto strict = StrictReading(known, known.bytes).Read();
        EXPECT_TRUE(strict == std::optional(known.truth)) << "the stored file is not read as it was written";
    }
    size_t failed = 0, failedSeeds = 0, indistinguishable = 0;
    std::map<std::string, size_t> byClass;
    const uint64_t seeds = SeedCount(), first = FirstSeed();
    for (uint64_t seed = first; seed < first + seeds; ++seed) {
        const Known& known = files[seed % files.size()];
        Bytes bytes = known.bytes;
        const std::vector<Change> changes = damage(known, bytes, seed);
        if (shown && seed != *shown) continue;
        if (shown) Show(known, changes);
        if (Judge(known, bytes, changes).empty()) continue;
        if (const auto other = StrictReading(known, bytes).Read(); other && *other != known.truth) {
            ++indistinguishable;
            std::cout << "seed " << seed << " (" << known.layout->name
                      << ") cannot be told apart: the damage made another consistent file, "
                      << Difference(known.truth, *other) << Listed(known, changes) << "\n";
            continue;
        }
        const std::vector<Change> smallest = Smallest(known, changes);
        Bytes fewer = known.bytes;
        for (const Change& change : smallest) fewer[change.offset] = change.after;
        // Where the part of the damage that the reading fails on makes another consistent file by itself and
        // the rest of the damage alone is read right, the fault is that part's, and no reading can see it.
        if (const auto other = StrictReading(known, fewer).Read(); other && *other != known.truth) {
            std::vector<Change> rest;
            std::ranges::copy_if(changes, std::back_inserter(rest), [&](const Change& change) {
                return std::ranges::find(smallest, change.offset, &Change::offset) == smallest.end();
            });
            Bytes restBytes = known.bytes;
            for (const Change& change : rest) restBytes[change.offset] = change.after;
            if (Judge(known, restBytes, rest).empty()) {
                ++indistinguishable;
                std::cout << "seed " << seed << " (" << known.layout->name
                          << ") cannot be told apart: part of the damage made another consistent file, "
                          << Difference(known.truth, *other) << Listed(known, smallest) << "\n";
                continue;
            }
        }
        ++failedSeeds;
        const std::string className = ClassOf(known, smallest);
        if ((++byClass[className] <= 2 && ++failed <= 200) || all)
            ADD_FAILURE() << "seed " << seed << " (" << known.layout->name
                          << "): " << Judge(known, fewer, smallest)
                          << "\n  smallest damage:" << Listed(known, smallest)
                          << "\n  all damage:" << Listed(known, changes);
    }
    for (const auto& [name, count] : byClass) std::cout << "class " << name << ": " << count << "\n";
    std::cout << seeds << " seeds, " << indistinguishable << " indistinguishable, " << failedSeeds
              << " failed\n";
}

TEST(AviEvidence, DamagedHeadersAndEntriesCostOnlyTheirOwnChunks) {
    JudgeSeeds(Layouts(), Damage);
}

// Movies laid out as most writers lay them, each seed's damage scattered over headers and entries or, every
// other seed, in a row of headers.
TEST(AviEvidence, DamagedMoviesWithSoundAtItsOwnRateCostOnlyTheirOwnChunks) {
    const size_t count = OwnRateLayouts().size();
    JudgeSeeds(OwnRateLayouts(), [count](const Known& known, Bytes& bytes, uint64_t seed) {
        return seed / count % 2 == 0 ? Damage(known, bytes, seed) : DamageInARow(known, bytes, seed);
    });
}

// Movies as a common coder writes them, each seed's damage in a row of headers as a disc leaves it.
TEST(AviEvidence, CodedMoviesDamagedInARowCostOnlyTheirOwnChunks) {
    JudgeSeeds(CodedLayouts(), DamageOnADisc);
}

// The judge's own test: a damage that makes another file a writer could have written is told apart from one
// that makes no such file, and the stored file is read as it was written.
TEST(AviEvidence, TellsAnotherConsistentFileFromADamagedOne) {
    const Known known(Layouts().front());
    ASSERT_EQ(StrictReading(known, known.bytes).Read(), std::optional(known.truth));
    // Pictures 3 and 4 trade their idx1 entries' offsets: an editor could have stored them so.
    const auto entry = [&](size_t picture) { return known.avi.chunks[2 * picture].entry + 8; };
    Bytes swapped = known.bytes;
    std::swap_ranges(swapped.begin() + static_cast<ptrdiff_t>(entry(3)),
                     swapped.begin() + static_cast<ptrdiff_t>(entry(3) + 4),
                     swapped.begin() + static_cast<ptrdiff_t>(entry(4)));
    const auto other = StrictReading(known, swapped).Read();
    ASSERT_TRUE(other);
    EXPECT_EQ((*other)[0][3], known.truth[0][4]);
    EXPECT_EQ((*other)[0][4], known.truth[0][3]);
    // One offset moved, a size that leads nowhere, a sound chunk given the pictures' digits: no such file.
    for (const auto& [at, value] : {std::pair{entry(3), uint8_t{0x55}},
                                    {known.avi.chunks[5].header + 5, uint8_t{9}},
                                    {known.avi.chunks[5].header + 1, uint8_t{'0'}}}) {
        Bytes damaged = known.bytes;
        damaged[at] = value;
        EXPECT_FALSE(StrictReading(known, damaged).Read()) << at;
    }
}

// Damage that only runs of more seeds than a CI run's meet, held to the same rules: each row changes bytes
// at offsets from the headers of the layout's chunks, in the header or in what follows its chunk, from their
// index entries, or from the first entry of a stream's super index.
TEST(AviEvidence, ChosenDamagesCostOnlyTheirOwnChunks) {
    struct Byte {
        // A chunk of -1 - s counts from the first entry of stream s's super index.
        ptrdiff_t chunk;
        ptrdiff_t at;  // from the chunk's header; before it for the list that holds it
        uint8_t value;
        bool inEntry = false;  // `at` counts from the chunk's index entry, not from its header
    };
    struct Row {
        const char* layout;
        std::vector<Byte> bytes;
    };
    const Row rows[] = {
        // A sound chunk's digit turned the pictures', one of its letters gone, among pictures of any size.
        {"variable sizes, no index", {{11, 1, '0'}, {11, 3, 0}}},
        // A sound chunk's digit turned the pictures' and a letter turned a digit, among pictures of any size:
        // its size is one that the sound chunks before it had.
        {"variable sizes, no index", {{15, 1, '0'}, {15, 2, '7'}}},
        // The first sound chunk's digit turned the pictures' and a letter gone, its size whole: an even size
        // that the header states has no pad byte, so the size does not speak for a picture.
        {"variable sizes, no index", {{1, 1, '0'}, {1, 3, 0}}},
        // The first sound chunk's digit turned the pictures' and a letter gone, or its size damaged to lead
        // nowhere, among pictures of any size; and a picture's code with only its first digit left: the
        // pictures are then one more than their header counts and the sound short by just that chunk, or
        // the other way round, and the interleave puts the other stream there.
        {"variable sizes, no index", {{1, 1, '0'}, {1, 2, 0}}},
        {"variable sizes, no index", {{1, 1, '0'}, {1, 6, 64}}},
        {"variable sizes, no index", {{14, 1, 145}, {14, 2, '.'}, {14, 3, 'b'}}},
        // The movie list's code one byte off and its type left with one letter; its code left with one letter
        // and its type one byte off; its code whole, its type left with one letter and the first chunk's
        // code with its first byte gone: the chunks of the streams behind it tell what list it is.
        {"variable sizes, no index", {{0, -11, 22}, {0, -4, 0}, {0, -3, 0}, {0, -2, 0}}},
        {"variable sizes, no index", {{0, -12, 204}, {0, -11, 0}, {0, -10, 0}, {0, -1, '8'}}},
        {"variable sizes, no index", {{0, -4, 'l'}, {0, -3, 'n'}, {0, -2, 0}, {0, 0, 0}}},
        // The movie list's size damaged to 0 and its code one byte off: what follows it ends it.
        {"variable sizes, no index", {{0, -12, 0}, {0, -8, 0}, {0, -7, 0}}},
        // A sound chunk's code left with one letter or one digit, and its size damaged to lead nowhere,
        // between two pictures: the room up to the next picture has a size that the sound's last chunks had,
        // so the picture before it is whole and the sound is lost in its place.
        {"variable sizes, no index", {{19, 0, 0}, {19, 1, 0}, {19, 2, 0}, {19, 7, 242}}},
        {"variable sizes, no index", {{21, 1, 'q'}, {21, 2, 's'}, {21, 3, 191}, {21, 6, ' '}}},
        // A picture's code left with one byte and its size damaged, behind a whole sound chunk and before the
        // next one, among pictures of any size: nothing in the room speaks for a size, but the interleave
        // puts
        // a picture between the two sound chunks, so the one before is whole and the picture lost in its
        // place; also where that sound chunk's size is one that the sound had not had before.
        {"variable sizes, no index", {{8, 1, 176}, {8, 2, 0}, {8, 3, 103}, {8, 4, 55}}},
        {"variable sizes, no index", {{6, 0, 126}, {6, 1, 33}, {6, 2, 0}, {6, 6, 29}}},
        // The first sound chunk's first letter turned the pictures': its digits name the sound as loudly as
        // its letters name the pictures, and the interleave puts sound between the pictures around it.
        {"variable sizes, no index", {{1, 2, 'd'}}},
        // One byte of a sound chunk's size damaged, so that it leads on to a whole picture's code far behind,
        // and into the end of the list: a size that the sound's chunks had not had before, and whole headers
        // in its body whose sizes lead on, so the chunks between are whole.
        {"variable sizes, no index", {{3, 5, 24}}},
        {"no index", {{11, 5, 19}}},
        // The low byte of an odd picture size damaged into an even size that leads nowhere: the next chunk
        // ends the picture, and the lone zero before it is its pad byte.
        {"variable sizes, no index", {{8, 4, 104}}},
        // A picture's digit turned an undeclared stream's and its first letter a palette change's: no palette
        // change has an odd size, so it is a dropped frame in its place.
        {"variable sizes, no index", {{12, 0, '8'}, {12, 2, 'p'}}},
        // A picture's digit turned an undeclared stream's and its first letter a palette change's, where no
        // stream's pictures have a palette: no palette change at all, but the picture lost in its place.
        {"black pictures and silent sound, no index", {{4, 0, '1'}, {4, 2, 'p'}}},
        // The last sound chunk's digit turned the pictures' and its first letter wiped, so that it keeps as
        // many bytes of the pictures' code as of the sound's, with a picture lost before it: the pictures'
        // chunks all had one code, so a letter of the other code that their writer may write does not make
        // it a picture.
        {"black pictures and silent sound, no index", {{12, 0, 190}, {23, 1, '0'}, {23, 2, 0}}},
        // The same where its size is damaged far past the end of the list too and an earlier sound chunk's
        // last letter is damaged, so that the walk takes the silence behind its header for room: the room up
        // to the list's end is just what the sound misses of its header's length. And where the list's size
        // is damaged short and the last sound chunk keeps one digit and one sound letter: its stated size is
        // just what the sound misses.
        {"black pictures and silent sound, no index",
         {{5, 3, 'Y'}, {12, 0, 0}, {23, 1, '0'}, {23, 2, 0}, {23, 6, 8}}},
        {"black pictures and silent sound, no index",
         {{0, -8, 80}, {14, 3, 182}, {23, 1, 'u'}, {23, 3, 'c'}}},
        // A sound chunk's size damaged to swallow the picture behind it, whose size is damaged too, up to the
        // next sound chunk; then the same four bytes long, into that picture's size, wiped: the picture's
        // whole code in the sound's body begins a chunk, and the picture is a dropped frame in its place.
        {"variable sizes, no index", {{15, 4, 205}, {16, 7, 4}}},
        {"variable sizes, no index", {{13, 4, 92}, {14, 4, 0}}},
        // A sound chunk's size damaged, a whole picture, then a sound chunk whose code and size are damaged:
        // the picture is whole, as the interleave puts sound behind it.
        {"no index", {{19, 5, 0}, {21, 0, 'd'}, {21, 2, '8'}, {21, 6, 14}}},
        // A sound chunk's size damaged to swallow the picture behind it, up to the next sound chunk, where
        // the picture's code keeps one byte or none and its size is damaged too: the room before the
        // picture's one size is a size that the sound's chunks had, and the interleave puts a picture there.
        // Then the same with the sound's code one byte off.
        {"no index", {{17, 6, 192}, {18, 0, 231}, {18, 1, 172}, {18, 2, '$'}, {18, 6, 36}}},
        {"no index", {{15, 1, 0}, {16, 1, 0}, {16, 2, 0}, {16, 3, 26}, {16, 7, 53}}},
        // A chunk of the second sound stream whose code keeps one digit and one letter and whose size is
        // damaged, where its room would hold a whole number of pictures: it is the one sound chunk, as no
        // picture has followed a picture. Then the same behind a damaged size, its code turned nearly a
        // picture's.
        {"two sound streams, no index", {{23, 1, 'r'}, {23, 3, 0}, {23, 4, 232}}},
        {"two sound streams, no index", {{22, 7, 16}, {23, 1, '0'}, {23, 2, 137}}},
        // One byte of a sound chunk's size damaged, so that its size ends a header and a picture's size
        // before
        // the next chunk, where eight bytes of its sound keep a byte of a code: those bytes are no damaged
        // picture's header, as one damaged byte of the size reaches that chunk.
        {"two sound streams, no index", {{17, 4, 14}}},
        // The same where the first chunk of that sound's size was lost before, so that no chunk of its
        // stream had the size that one damaged byte reaches: pictures have been followed by sound alone, so a
        // picture that leads to the next picture stands there in no interleave.
        {"two sound streams, no index", {{8, 7, 64}, {17, 4, 14}}},
        // A sound chunk's letter turned a capital and its size damaged to lead on to the next chunk of its
        // stream, past five whole chunks: sound has not followed the same stream's sound until now.
        {"two sound streams, no index", {{26, 2, 'W'}, {26, 5, 10}}},
        // The same with a digit damaged so that the code is one byte off both sound streams' codes: of
        // whichever it is, the chunk would follow the chunk before or be followed by the one behind as none
        // of its stream has been until now.
        {"two sound streams, no index", {{26, 1, 2}, {26, 5, 10}}},
        {"two sound streams, no index", {{8, 1, 0}, {8, 5, 10}}},
        // The same with a digit and a letter of the code left, or with the size leading on to the next chunk
        // of that stream whose code keeps only a digit and a letter: the one stream whose code they are has
        // not followed its own chunks until now.
        {"two sound streams, no index", {{8, 0, 'p'}, {8, 2, 's'}, {8, 5, 10}}},
        {"two sound streams, no index", {{8, 3, 0}, {8, 5, 10}, {14, 0, '4'}, {14, 2, 0}}},
        // The first sound chunk of a stream with its size damaged to end inside the next picture's header,
        // whose code is one byte off and whose size damage wiped: the pictures' one size leads on from that
        // header, so the sound ends there and the picture is lost in its place.
        {"two sound streams, no index", {{2, 4, 94}, {3, 1, 'N'}, {3, 4, 0}}},
        // A sound chunk's size damaged to lead nowhere, before a picture whose letters are damaged and whose
        // size damage wiped: the bytes one before that picture's header state a size that ends the span, but
        // the picture's digits stand inside them, and its one size ends the span from there.
        {"two sound streams, no index", {{14, 6, 32}, {15, 2, 'e'}, {15, 3, 'a'}, {15, 4, 0}}},
        // A sound chunk's size damaged to lead nowhere, and the other sound stream's chunk behind it with its
        // digits gone and its size damaged, in mid-list and at its end: the first sound then holds just a
        // header and the sound that the second is short by more than its header counts, so the two are lost
        // each in its own place.
        {"two sound streams, no index", {{7, 5, 176}, {8, 0, 'u'}, {8, 1, 0}, {8, 4, 0}}},
        {"two sound streams, no index", {{34, 6, 128}, {35, 0, 'p'}, {35, 1, 0}, {35, 4, 'V'}}},
        // The movie list's size and a sound chunk's size damaged past the end of the file, before a whole
        // picture and two sound chunks whose codes lost a byte to a zero: the file was not cut short there,
        // as the headers behind that size show, and the picture is whole.
        {"two sound streams, no index", {{0, -5, 220}, {32, 6, 16}, {34, 1, 0}, {35, 2, 0}}},
        // A sound chunk's size damaged to lead nowhere, and behind it the other sound stream's chunk with its
        // digits and its size damaged: up to the next picture stand one chunk of each sound stream, each of a
        // size that its stream's last chunks had, and each is lost alone.
        {"two sound streams, no index", {{16, 5, 66}, {17, 0, 16}, {17, 1, '6'}, {17, 5, 3}}},
        // Three damaged headers in a row: a sound chunk's size, the other sound stream's letters, the next
        // picture's letter. The second's digits and its size, which leads to the third, whose size leads on
        // in its turn, tell where it begins, and each chunk is lost alone.
        {"two sound streams, no index", {{22, 5, 0}, {23, 2, 'v'}, {23, 3, '`'}, {24, 2, '$'}}},
        // A sound chunk's last letter and its size damaged, so that it leads past a whole picture, which
        // leads on to the next sound chunk, into sound whose bytes keep half of a code: the whole picture
        // ends the damaged chunk, and is not lost with it.
        {"two sound streams, no index", {{11, 3, '"'}, {11, 4, 0xF6}}},
        // A sound chunk's size damaged short, so that it leads into its own bytes, whose byte there is a
        // picture's letter, and the next sound stream's chunk behind it with its code left with a digit and a
        // letter and its size damaged: a byte of the pictures' code is no sign of the other sound's chunk, so
        // the first chunk holds the room up to that chunk, whose size its last chunks had.
        {"two sound streams, no index", {{28, 4, 72}, {29, 0, ' '}, {29, 2, 'g'}, {29, 7, 175}}},
        // A picture's code with a digit damaged, its size whole, before a sound chunk whose letters and size
        // are damaged and whose digits are left: two damaged headers in a row, each of its own chunk.
        {"variable sizes, no index", {{10, 1, 206}, {11, 2, 0}, {11, 3, 226}, {11, 5, 0}}},
        // A sound chunk's digit turned the pictures' and its first letter damaged, of a size that no sound
        // chunk had before: its last letter is the one that the sound's codes ended in, the pictures' not.
        {"variable sizes, no index", {{5, 1, '0'}, {5, 2, 39}}},
        // A picture's code and size damaged behind a sound chunk, whose header is whole, whose size is
        // damaged too, or whose size is damaged to lead on over the picture to the next sound chunk, among
        // pictures of any size: the sound then holds just one header and picture more than its header
        // counts and the pictures are one short, so the picture is lost in its place behind the sound. The
        // first is behind the first sound chunk, where no size of the sound's is known yet.
        {"variable sizes, no index", {{2, 1, '*'}, {2, 2, '`'}, {2, 3, 0}, {2, 6, 64}}},
        {"variable sizes, no index", {{5, 5, 0}, {6, 0, 0}, {6, 1, '1'}, {6, 4, 0}}},
        {"variable sizes, no index", {{7, 4, 148}, {8, 0, 11}, {8, 7, 254}}},
        // A sound chunk's code and size damaged behind a whole picture, among pictures of any size: the
        // pictures' count is right and the sound short by just a chunk that the picture's room holds, so
        // the picture is whole and the sound lost in its place behind it; the first sound chunk, before any
        // size of the sound's is known, and the last, at the end of the list.
        {"variable sizes, no index", {{1, 0, 147}, {1, 1, '!'}, {1, 2, 'u'}, {1, 6, 89}}},
        {"variable sizes, no index", {{23, 1, 0}, {23, 2, 247}, {23, 3, 0}, {23, 7, ' '}}},
        // A sound chunk's code turned the pictures' digits with a sound letter and a picture letter, its size
        // whole, among pictures of any size: the pictures one more than their header counts and the sound
        // short by just that chunk.
        {"variable sizes, no index", {{19, 1, '0'}, {19, 3, 'c'}}},
        // A picture's size damaged, and behind it a sound chunk whose code keeps its digits, its letters
        // turned others that no writer of the sound writes, and whose size is damaged too: that code is
        // what is left of the sound's, and ends the picture where the room behind it has a size that the
        // sound's last chunks had.
        {"variable sizes, no index", {{12, 6, 109}, {13, 2, 'u'}, {13, 3, 'c'}, {13, 6, 144}}},
        // Room's size damaged, then a "rec " list whose code lost a byte to a zero, then a picture whose code
        // did too: the room ends where its zeros do, and the picture is lost in its place.
        {"rec lists and JUNK, no index", {{6, 7, 16}, {7, -12, 0}, {7, 2, 0}}},
        // An odd sound chunk of one-byte samples whose size grew by one onto its pad byte, the sizes of the
        // stream's chunks before it odd and even in turn: the zero is its pad byte.
        {"odd sizes, no index", {{21, 4, 52}}},
        // A picture's letter gone and its size damaged to take in the rest of the list, before a sound chunk
        // whose digit is damaged: the picture's one size, leading only to that damaged code, outvotes it.
        {"odd sizes, no index", {{4, 3, 0}, {4, 5, 16}, {5, 0, '2'}}},
        // The last sound chunk's digit damaged into an undeclared stream's and its size into the reserved
        // room behind it: read as the sound it is, it holds only what the stream's length leaves it.
        {"reserved room, no index", {{23, 1, '5'}, {23, 5, 3}}},
        // The same with the digit turned the pictures': the interleave gives it the sound, and then it holds
        // only what the stream's length leaves it, as silence.
        {"reserved room, no index", {{23, 1, '0'}, {23, 4, 231}}},
        // A "rec " list's size one short, odd: its pad byte ends it where the sound chunk in it ends.
        {"rec lists and JUNK, no index", {{2, -8, 207}}},
        // A sound chunk's size damaged past its "rec " list, whose size is damaged too, into the room behind
        // it, whose code lost a byte: the room's size leads on to the next list, and a size that the stream's
        // chunks had ends the sound chunk at the room's header.
        {"rec lists and JUNK, no index", {{13, -8, 65}, {14, 4, 122}, {15, 1, 0}}},
        // The same with the sound chunk's size leading nowhere, behind a picture whose digit is damaged: it
        // is lost in its room up to the room's header, without the header's bytes before the zeros.
        {"rec lists and JUNK, no index", {{13, -7, 113}, {13, 0, '2'}, {14, 7, 135}, {15, 1, 0}}},
        // A "rec " list's code one byte off and two bytes of its type damaged, around a whole picture and a
        // sound chunk whose size is damaged: the list's size leads on and a whole code stands behind its
        // type, so it is a list, and the picture in it is whole.
        {"rec lists and JUNK, no index", {{16, -9, 'U'}, {16, -4, 176}, {16, -3, 'd'}, {17, 6, 48}}},
        // A "rec " list's code two bytes off and its type one, before another list whose code is one byte
        // off: whole chunks of ours fill its body exactly, so it is a list though its size leads only to that
        // damaged header, and both chunks in it are whole.
        {"rec lists and JUNK, no index", {{7, -12, 0}, {7, -9, 212}, {7, -1, '0'}, {9, -10, 94}}},
        // A "rec " list's code two bytes off and its type one, around a whole picture and a sound chunk whose
        // size is damaged; then its code one byte off and its type two, around a picture whose code is
        // damaged: the list's size leads on and five bytes of its code and type are left, so it is a list,
        // and only the damaged chunk in it is lost.
        {"rec lists and JUNK, no index", {{0, -11, 0}, {0, -10, 'C'}, {0, -2, 'C'}, {1, 5, 0}}},
        {"rec lists and JUNK, no index", {{18, -12, 'D'}, {18, -3, 24}, {18, -1, 40}, {18, 2, 239}}},
        // A "rec " list's code two bytes off, its type one, and its size damaged, where the sound chunk
        // before it ends: a whole picture stands behind its type, so it is a list, and that sound chunk ends
        // at its header.
        {"rec lists and JUNK, no index", {{4, -11, 9}, {4, -9, 181}, {4, -7, 6}, {4, -2, 77}}},
        // Room whose size is damaged to reach past the end, before a "rec " list whose code is whole, its
        // type one byte off and its size damaged, around a picture whose code is one byte off: the room's
        // zeros end at that list, and only the picture is lost, in its place.
        {"rec lists and JUNK, no index", {{15, 7, 8}, {16, -5, 242}, {16, -3, 'R'}, {16, 1, 230}}},
        // The sound chunk that ends a "rec " list, its size damaged, and the sizes of that list, of the room
        // behind it and of the next list damaged; then the same with the codes of the room and of the next
        // list one byte off: the sound is lost as long as its own bytes, since the room's zeros reach the
        // next list's header and are no sound.
        {"rec lists and JUNK, no index", {{4, -5, 47}, {5, 4, 148}, {6, 6, 253}, {7, -7, 0}}},
        {"rec lists and JUNK, no index", {{4, -8, 218}, {5, 4, 253}, {6, 1, 81}, {7, -12, 108}}},
        // Room's size damaged to lead past the next "rec " list's header and the picture in it to the sound
        // chunk behind them, that list's size damaged too; or a sound chunk's size so damaged, in a list
        // whose size is damaged: a "rec " list's whole code and type begin a chunk whatever its size, so the
        // room, or the sound chunk, ends there.
        {"rec lists and JUNK, no index", {{24, 4, 156}, {25, -8, 128}}},
        {"rec lists and JUNK, no index", {{2, -6, 99}, {3, 4, 208}}},
        // A picture's size damaged to lead into the reserved room, behind it a sound chunk whose code lost a
        // byte, then a picture whose code and size are damaged: the last one's code keeps three bytes of the
        // pictures' and their one size leads on from it, so the sound chunk's size leads on, and each of the
        // three costs only itself.
        {"reserved room, no index", {{20, 5, 12}, {21, 2, 0}, {22, 1, 16}, {22, 7, 8}}},
        {"reserved room, no index", {{20, 5, 16}, {21, 0, 0}, {22, 3, 0}, {22, 6, 64}}},
        // The last sound chunk but one whose size leads into the reserved room, behind it a picture and the
        // last sound chunk, each with one byte of its code damaged: the picture's size leads to the sound's,
        // whose size leads just to where the room begins, so the first one ends at the picture and each of
        // the three costs only itself; with the index whole as well.
        {"reserved room, no index", {{21, 5, 6}, {22, 1, 0}, {23, 3, '"'}}},
        {"reserved room", {{21, 5, 18}, {22, 0, '1'}, {23, 3, 169}}},
        // Room whose code lost its first two bytes to zeros and whose size is damaged, behind a whole sound
        // chunk: what is left of its code is room's, and the sound chunk before it is whole.
        {"rec lists and JUNK, no index", {{24, 0, 0}, {24, 1, 0}, {24, 7, 120}}},
        // A "rec " list's size damaged short, and the size of its sound chunk damaged to one that the sound
        // had not had, leading over the room behind the list into the next list's chunk, or into the room,
        // where the next list's code lost a byte: room's whole code inside the chunk, whose size leads on,
        // ends it.
        {"rec lists and JUNK, no index", {{13, -7, 0}, {14, 4, 150}}},
        {"rec lists and JUNK, no index", {{13, -7, 0}, {14, 4, 108}, {16, -11, 89}}},
        // Room whose size is damaged to lead over the "rec " list behind it, whose code lost a byte, to that
        // list's second chunk: the list's type where the room's zeros end ends the room.
        {"rec lists and JUNK, no index", {{25, -10, 0}, {24, 4, 156}}},
        // Room whose size is damaged far, behind it a "rec " list whose code lost its first two bytes to
        // zeros, and the picture in that list, whose code lost a letter: the room ends where the list's type
        // does, and the picture is lost in its place.
        {"rec lists and JUNK, no index", {{15, 7, 12}, {16, -12, 0}, {16, -11, 0}, {16, 3, 0}}},
        // The movie list's size damaged to lead to a "rec " list inside it, and behind that a picture's code
        // or room's size damaged: no "rec " list follows a movie list, so its size is no guide, and the
        // lists behind that end are walked as its own.
        {"rec lists and JUNK, no index", {{0, -19, 8}, {18, 2, 0}}},
        {"rec lists and JUNK, no index", {{0, -19, 8}, {15, 4, 193}}},
        // A sound size four bytes long, onto the size of the picture behind it, which damage wiped, as it
        // took a byte of the picture's code: a code one byte off the pictures' whose one size leads on ends
        // the sound, and the picture is lost in its place.
        {"no index", {{7, 4, 92}, {8, 2, 0}, {8, 4, 0}}},
        // A sound chunk's last letter gone and its even size turned odd, one short of its room: the lost
        // chunk's silence takes in the pad byte, as sound of whole sample frames cannot end in half of one.
        {"no index", {{17, 3, 0}, {17, 4, 115}}},
        // A sound chunk's size damaged to lead past a whole picture to the next sound chunk, whose code is
        // one byte off: sound has not followed sound until now, so the picture is whole.
        {"odd sizes, no index", {{15, 4, 155}, {17, 0, 64}}},
        // Two damaged sound headers with a whole picture between them, the first one's size damaged to reach
        // the second: that size took the picture in too, and is cut where the picture's header stands.
        {"no index", {{3, 2, 0}, {3, 4, 206}, {5, 1, 0}, {5, 6, 249}}},
        // A silent chunk's size that ends in its silence, before a black picture whose code lost its first
        // byte to a zero, or both its digits.
        {"black pictures and silent sound, no index", {{9, 4, 0}, {10, 0, 0}}},
        {"black pictures and silent sound, no index", {{9, 4, 0}, {10, 0, 0}, {10, 1, 0}}},
        // Two silent chunks of one size whose sizes were damaged alike, each ending in its own silence, where
        // two more of that size are lost: the damaged size is no evidence for itself against the size that
        // reaches the code behind the zeros.
        {"black pictures and silent sound, no index", {{9, 5, 0}, {21, 5, 0}, {13, 0, 0}, {17, 7, 104}}},
        // A whole picture between two damaged sound headers, the first's size far off, the second's code two
        // bytes off and its size past the next picture: the picture is found behind the first.
        {"black pictures and silent sound, no index", {{5, 5, 130}, {7, 0, 32}, {7, 2, 64}, {7, 5, 3}}},
        // A silent chunk's size damaged far past the list, and the next picture's last letter and size
        // damaged so that its header, read one byte early from the silence's last zero on, states a size
        // that reaches the next code: the picture's code one byte off outvotes that size, and the silence
        // keeps its own length in its place.
        {"black pictures and silent sound, no index", {{9, 7, 3}, {10, 3, 'a'}, {10, 4, 0}}},
        // A black picture's code one byte off and its size damaged into the silence behind it, past the
        // header of the next silent chunk, whose code lost a digit and whose size leads into silence too:
        // the pictures' one size leads to that code, and each chunk is lost in its place.
        {"black pictures and silent sound, no index", {{8, 1, ' '}, {8, 4, 104}, {9, 1, 0}, {9, 4, 228}}},
        // The movie list's size cut short inside the silence that ends it, and a black picture's size that
        // leads into that silence, past the last chunk's header: the list is open all the same.
        {"black pictures and silent sound, no index", {{0, -8, 0}, {18, 5, 6}}},
        // The movie list's size cut short inside a silent chunk whose size is damaged past the end of the
        // file, or whose code is damaged after a black picture whose code is too: the next whole code behind
        // them lies beyond the list's stated end, so the list goes on.
        {"black pictures and silent sound, no index", {{0, -7, 20}, {15, 7, 16}}},
        {"black pictures and silent sound", {{0, -7, 7}, {4, 1, 93}, {5, 1, 185}}},
        // The same with both the code and the size of the silent chunk damaged past the file, with two
        // damaged codes in a row whose sizes lead beyond the list's stated end, or with a black picture's
        // code damaged before a silent chunk whose size is: what those headers lead to, or the next whole
        // code behind a size that leads nowhere, lies beyond that end.
        {"black pictures and silent sound, no index", {{0, -7, 6}, {5, 1, 0}, {5, 7, 204}}},
        {"black pictures and silent sound, no index", {{0, -7, 4}, {3, 3, 0}, {4, 0, '4'}}},
        {"black pictures and silent sound", {{0, -7, 24}, {16, 0, 188}, {17, 6, 136}}},
        // The movie list's size cut short inside a black picture whose size is damaged to 0: the zeros run on
        // over the list's stated end to a silent chunk's whole code, whose size leads on, so the list goes
        // on.
        {"black pictures and silent sound, no index", {{0, -7, 11}, {8, 4, 0}}},
        // A size that leads into the zeros of silence past the headers of the chunks it took in, a code one
        // byte off ours or damaged further, each with a size that leads nowhere: a black picture's code and
        // size damaged before such a sound header, or a silent chunk's size before a black picture's damaged
        // code and such a sound header. Each chunk up to the code that ends the zeros is lost in its place.
        {"black pictures and silent sound, no index", {{4, 3, 'a'}, {4, 4, 112}, {5, 0, 'd'}, {5, 7, 8}}},
        {"black pictures and silent sound, no index", {{1, 4, 216}, {2, 3, 227}, {3, 1, 0}, {3, 7, 139}}},
        // A black picture's size damaged to 0, and the code of the silent chunk behind it left with its
        // letters or with its digits: the picture's one size of zeros follows it up to that header, so the
        // picture stands whole and the sound is lost in its place.
        {"black pictures and silent sound, no index", {{8, 4, 0}, {9, 0, 0}, {9, 1, 0}}},
        {"black pictures and silent sound, no index", {{2, 4, 0}, {3, 2, 0}, {3, 3, 141}, {3, 5, 203}}},
        // A silent chunk's size damaged short, into its silence, and the next black picture's code left with
        // its letters behind a zero first byte: a picture of the pictures' one size leads on from that
        // header, so the silence reaches it and the picture is lost in its place.
        {"black pictures and silent sound, no index", {{5, 5, 0}, {6, 0, 0}, {6, 1, 16}}},
        {"black pictures and silent sound, no index", {{21, 4, 64}, {22, 0, 0}, {22, 1, 32}}},
        // The same where both of the picture's digits became zeros: its letters and the pictures' one size,
        // which reaches the next code, end the zeros there.
        {"black pictures and silent sound, no index", {{3, 5, 0}, {4, 0, 0}, {4, 1, 0}}},
        // A silent chunk's size damaged to lead into the black picture behind it, where nothing whole
        // follows, and the last chunk's code and size damaged: the bytes end inside that last header, so the
        // zeros behind it are its silence and no room, and the picture between stands whole.
        {"black pictures and silent sound, no index", {{21, 4, 124}, {23, 2, 182}, {23, 3, 34}, {23, 5, 34}}},
        // The movie list's type left with two of its letters and the first two chunks' codes damaged, or
        // its type and size damaged and the first chunk's code left with one digit and one letter: the
        // first chunk's size leads to a code one byte off ours whose size leads on to a whole code, so the
        // chunks of the streams begin behind the type.
        {"black pictures and silent sound, no index",
         {{0, -4, 237}, {0, -2, 0}, {0, 2, 0}, {0, 3, 67}, {1, 2, 189}}},
        {"black pictures and silent sound, no index",
         {{0, -7, 161}, {0, -3, 43}, {0, 0, 0}, {0, 2, 'e'}, {1, 1, 33}}},
        // A black picture's code one byte off, and the silent chunk behind it left with one byte of its code
        // and its size damaged: the span up to the next whole code holds a picture of the pictures' one size
        // and then a chunk of a size that the sound had, each lost in its place.
        {"black pictures and silent sound, no index",
         {{14, 2, 'f'}, {15, 0, ' '}, {15, 2, 0}, {15, 3, 'c'}, {15, 6, 48}}},
        // The movie list's size damaged to 0 and a byte of its type: the chunks of the streams behind it tell
        // it.
        {"black pictures and silent sound, no index", {{0, -7, 0}, {0, -8, 0}, {0, -4, 'X'}}},
        // The movie list's size cut short inside the header of a silent chunk whose size is wiped: a list
        // holds its chunks' headers whole.
        {"black pictures and silent sound, no index", {{0, -7, 0}, {1, 4, 0}, {1, 5, 0}}},
        // A black picture's digit turned the sound's and its size damaged into sound frames that lead into
        // its zeros: the room up to the next code is the pictures' one size, as its letters say.
        {"black pictures and silent sound, no index", {{14, 1, '1'}, {14, 4, 40}}},
        // A silent chunk's size damaged a little short, into its silence, and the first byte of the next
        // picture's code wiped: that picture is lost in its place, behind the zeros.
        {"black pictures and silent sound, no index", {{9, 4, 84}, {10, 0, 0}}},
        // The last sound chunk's letters and size damaged, its size leading into the room behind it: it holds
        // no more than its stream's length leaves it, and no less than its bytes before the room.
        {"reserved room, no index", {{23, 2, 0xF6}, {23, 5, 10}}},
        // A silent chunk whose code took the pictures' digits and lost a letter: its size leads on to the
        // next picture's code, and a picture's size that leads only into its silence is no evidence against
        // it.
        {"black pictures and silent sound, no index", {{17, 1, '0'}, {17, 2, 127}}},
        // A silent chunk's size that ends in its silence, before a picture whose code lost its first byte to
        // a zero and its last letter: the zeros reach what is left of that code.
        {"black pictures and silent sound, no index", {{9, 4, 42}, {10, 0, 0}, {10, 3, 's'}}},
        // The same with the code's first digit gone: the stream that its evidence gives it holds it.
        {"reserved room, no index", {{23, 0, 0}, {23, 4, 118}}},
        // A picture's size damaged, and the sound chunk behind it left with one byte of its code and a size
        // that leads nowhere: the picture's one size still says where that chunk stands.
        {"reserved room, no index", {{20, 4, 247}, {21, 0, 0}, {21, 2, 'u'}, {21, 3, 'B'}, {21, 5, 0}}},
        // A picture's header left with one byte of its code, its size damaged, behind a silent chunk: the
        // picture's one size leads from it to the next code, so the silent chunk is whole.
        {"black pictures and silent sound, no index",
         {{18, 1, '4'}, {18, 2, 'l'}, {18, 3, 'k'}, {18, 5, 84}}},
        // A sound chunk's size leading into the silence two chunks on, over a black picture whose size is
        // damaged and a silent chunk whose code lost a byte: the picture's one size leads on over that
        // damaged code, so the sound ends at the picture.
        {"black pictures and silent sound, no index", {{13, 5, 3}, {14, 5, 163}, {15, 0, 0}}},
        // A sound chunk's size leading into the silence two chunks on, over a whole black picture and a
        // silent chunk whose letter and size are damaged: the picture's size leads to what is left of that
        // code, so the sound ends at the picture.
        {"black pictures and silent sound, no index", {{13, 4, 211}, {15, 2, 0}, {15, 5, 0}}},
        // A silent chunk's size that ends in its silence, before a picture whose letters are both damaged:
        // the picture's one size leads from that header to the next code, so the zeros reach it.
        {"black pictures and silent sound, no index", {{3, 4, 27}, {4, 2, 173}, {4, 3, 0}}},
        // A silent chunk's size damaged past the header of the black picture behind it, into its zeros, and
        // that picture's code and size damaged too: the size the sound's last chunks had ends the chunk at
        // that header, and the picture stands there.
        {"black pictures and silent sound, no index", {{7, 4, 136}, {8, 0, 0}, {8, 4, 0}}},
        // A sound chunk's size leading into the next picture, whose code keeps only a digit and a letter and
        // whose size is damaged: the picture stands where its one size ends the span, not at a look-alike
        // in the sound.
        {"reserved room, no index", {{9, 4, 118}, {10, 0, 0}, {10, 2, 'l'}, {10, 6, 32}}},
        // The first four sound chunks' codes or sizes damaged, the first's digits a stream that no header
        // declares, and more losses later: the pictures seem to follow pictures only over lost chunks, so
        // the interleave still puts sound between the first two.
        {"black pictures and silent sound, no index",
         {{1, 1, '8'}, {3, 1, '-'}, {5, 1, 'C'}, {7, 4, 0}, {13, 6, 16}, {16, 2, 0}}},
        // The standard index behind the last sound chunk, its code one byte off and its size damaged: its
        // fields still give its size, so the sound chunk before it is whole.
        {"OpenDML in one part", {{23, 8 + 628, 'm'}, {23, 8 + 628 + 4, 0}}},
        // A sound chunk whose code is damaged and whose entry lost its size: its header's size still leads
        // on, so it is silence as long as that, and later sound keeps its time.
        {"idx1 from the file", {{5, 0, 'A'}, {5, 12, 0, true}, {5, 13, 0, true}}},
        // A sound chunk whose digit is damaged and whose entry's size takes in the whole picture behind it,
        // up
        // to the next code: the picture's header stands inside that size, so the entry's size was damaged.
        {"idx1 from the file", {{21, 1, 145}, {21, 12, 206, true}}},
        // A picture's entry with its size wiped and its offset moved in front of the movie list, and another
        // picture's offset damaged: it is no dropped frame, whose offset is 0, so the pictures after it keep
        // their places.
        {"idx1 from the file", {{14, 9, 0, true}, {14, 12, 0, true}, {4, 9, 29, true}}},
        {"idx1 from the file", {{14, 9, 0, true}, {14, 12, 0, true}, {12, 8, 106, true}}},
        // The old index's code two bytes off and its first entry's code one byte off: its whole entries up to
        // the end of the file, the second of a stream's code, make it the index, so the movie list's size
        // holds and the index's header is no picture.
        {"variable sizes", {{23, 8 + 628, 172}, {23, 8 + 628 + 2, 0}, {0, 1, 0, true}}},
        // The old index's code and size damaged behind a movie list whose size is one too long, where the
        // entry that the walk meets first names a picture whose code is damaged: that entry names the
        // picture by its place and its size, so the walk ends at the index and reads none of it.
        {"variable sizes", {{23, 8 + 628, 0}, {23, 8 + 628 + 4, 130}, {0, -8, 237}, {4, 2, 0}}},
        // A picture's entry whose offset is damaged into the place of a later picture of another size, which
        // its own entry names by its code and size: the damaged entry names no chunk, and its own picture
        // keeps its place.
        {"variable sizes", {{4, 9, 27, true}}},
        // The same where the later picture's own entry has a digit damaged: its size and three bytes of its
        // code still name that picture.
        {"variable sizes", {{4, 9, 27, true}, {20, 0, '4', true}}},
        // A picture's entry whose size is wiped and whose code is left with the sound's digits and no letters
        // that a writer writes: the whole picture at its place keeps its place, and is not hidden.
        {"variable sizes", {{14, 1, '1', true}, {14, 3, 14, true}, {14, 12, 0, true}}},
        // A sound entry's code left with the pictures' digits and no letters that a writer writes, its size
        // damaged too, at its chunk whose size leads nowhere: the pictures' entries are then one more than
        // their header counts, so the entry is no picture, and the sound chunk is lost in its place.
        {"variable sizes", {{13, 1, '0', true}, {13, 2, 0, true}, {13, 12, 113, true}, {13, 5, 18}}},
        // A sound chunk's size damaged to lead nowhere and its entry's to take in the picture behind it, up
        // to the next sound chunk's code, where that picture's code is one byte off: the picture's own entry
        // names it with its size, so the sound is lost in the room up to it and the picture is whole.
        {"variable sizes", {{9, 5, 210}, {10, 3, 191}, {9, 12, 196, true}}},
        // A picture of odd size whose code is damaged and whose entry counts its pad byte: its own size leads
        // on, and the pad byte is no payload.
        {"variable sizes", {{4, 1, ' '}, {4, 12, 78, true}}},
        // The same where the header's size, not the entry's, grew onto the pad byte: the whole entry's odd
        // size holds.
        {"variable sizes", {{12, 2, 0}, {12, 4, 74}}},
        // The same where the entry's offset was damaged too, into the payload before or far behind, so that
        // it names nothing: its odd size, alone in the gap that the picture fills, still holds.
        {"variable sizes", {{8, 4, 52}, {8, 8, 161, true}}},
        {"variable sizes", {{16, 4, 96}, {16, 9, 225, true}}},
        // A picture's entry one byte too long, into the next chunk's whole header, and that chunk's entry
        // one byte late, so that the first entry seems to end at it: the header holds.
        {"variable sizes", {{18, 12, 83, true}, {19, 8, 21, true}}},
        // A silent chunk's size damaged and its entry's size short: the room up to the next entry's chunk
        // is its own, not zeros that the entry may end in.
        {"black pictures and silent sound", {{3, 7, 43}, {3, 12, 0, true}}},
        // The same where the next entry's offset is damaged too: the room reaches the next chunk of the map,
        // a whole one, and the entry's size ends at no code.
        {"black pictures and silent sound", {{9, 6, 219}, {9, 12, 80, true}, {10, 10, 60, true}}},
        // A silent chunk's size damaged short, into its silence, before a picture whose code is one byte off,
        // and its entry's size damaged shorter still: the size that the sound's other chunks have reaches
        // that picture, and the entry's ends at no code.
        {"black pictures and silent sound", {{9, 4, 0}, {9, 13, 0, true}, {10, 3, '#'}}},
        // The last sound chunk's entry grown by just the reserved room behind it, to the end of the list.
        {"reserved room", {{23, 13, 18, true}}},
        // The same chunk's entry and its header's size both damaged long, into that room, and then its code
        // damaged in place of its size: the pictures and the other sound chunks hold just what the sound's
        // header counts, so the room is none of its sound.
        {"reserved room", {{23, 5, 6}, {23, 13, 10, true}}},
        {"reserved room", {{23, 0, 'z'}, {23, 13, 18, true}}},
        // An undeclared chunk's digit wiped and its entry's size damaged, while a sound entry's offset names
        // its chunk's header: the undeclared chunk is not the sound's.
        {"an undeclared stream", {{11, 1, 0}, {11, 12, 0, true}, {6, 8, 0, true}}},
        // A sound chunk named twice in a row, the first entry's offset damaged: no second sample.
        {"idx1 with extra and repeated entries", {{9, 9, 35, true}}},
        // A picture whose code lost a byte and whose entry lost its size, with a stray entry into its
        // payload: one dropped frame.
        {"idx1 with extra and repeated entries", {{6, 0, 0}, {6, 12, 0, true}}},
        // A picture whose code lost a byte, its entry's offset moved into its body and its size damaged:
        // one dropped frame.
        {"odd sizes without pad bytes", {{12, 0, 0}, {12, 8, 222, true}, {12, 15, 221, true}}},
        // An odd sound chunk's entry one too long, where its writer left out pad bytes: the byte after the
        // chunk begins the next chunk's header, which leads on, and is no sound.
        {"odd sizes without pad bytes", {{21, 12, 52, true}}},
        // A sound entry's digit turned the other sound stream's: its chunk's whole code, and the sound that
        // each stream's entries then name against what its header counts, say whose the chunk is.
        {"two sound streams", {{1, 1, '2', true}}},
        // A picture whose code lost a letter and whose entry lost its size, before a picture that no entry
        // names: the dropped frame keeps its chunk's place.
        {"idx1 with missing entries", {{10, 3, 0}, {10, 12, 0, true}}},
        // A picture whose code lost a letter, its entry's digit and size wiped: an entry of no stream of
        // ours hides no chunk, and the picture is lost in its place.
        {"idx1 with missing entries", {{14, 3, 207}, {14, 1, 0, true}, {14, 12, 0, true}}},
        // A picture's entry moved back by one picture chunk, into the body of an undeclared stream's chunk
        // that its own entry names: no picture is read from inside that body.
        {"an undeclared stream", {{5, 8, 144, true}}},
        // The first picture's entry moved into the silence of a sound chunk whose code lost a byte: zeros
        // there are silence, not the header of a hidden picture.
        {"black pictures and silent sound", {{3, 0, 0}, {0, 9, 4, true}}},
        // A picture's code damaged and its entry's offset moved on into its black body, so far that the
        // entry's
        // body, or its header, would take in the header of the whole sound chunk behind: chunks do not
        // overlap, so the entry names nothing and the picture is read where the map holds it. The same where
        // a
        // sound entry moved back into its own chunk's header, behind a picture damaged alike.
        {"black pictures and silent sound", {{8, 0, 'p'}, {8, 8, 137, true}}},
        {"black pictures and silent sound", {{4, 2, 25}, {4, 8, 248, true}}},
        {"black pictures and silent sound", {{5, 8, 250, true}, {4, 1, 0}, {4, 8, 142, true}}},
        // A picture's size and its entry's both one too many, alike: no picture has that size, and the
        // picture's own size leads on.
        {"idx1 with missing entries", {{14, 4, 97}, {14, 12, 97, true}}},
        // An odd sound chunk's size damaged and its entry's offset one byte on: the entry names that chunk,
        // whose room holds its pad byte too.
        {"odd sizes with pad bytes", {{15, 6, 217}, {15, 8, 221, true}}},
        // A whole sound chunk's entry four bytes long, into the next picture's header, whose size is wiped:
        // the sound chunk's size leads on to that picture's code, and the entry's to none.
        {"idx1 with missing entries", {{19, 12, 92, true}, {20, 4, 0}}},
        // A sound chunk's code with its first digit and letter damaged, its size whole, and its entry's code
        // turned the pictures' digits with a letter that no writer writes: the entry's size fits the sound
        // and not the pictures' one size, and the chunk's size leads on to the next whole code, so the chunk
        // is the sound's and no picture is lost for it.
        {"idx1 with missing entries", {{9, 0, ' '}, {9, 2, 'q'}, {9, 1, '0', true}, {9, 2, 0x7f, true}}},
        // A whole sound chunk's entry given the pictures' digit, its last letter wiped and its size damaged
        // to one that the pictures' one size is not: the entry names no picture, lost or kept, and the chunk
        // at its place stays the sound's.
        {"idx1 with missing entries", {{19, 1, '0', true}, {19, 3, 0, true}, {19, 12, 120, true}}},
        // The same where the entry's size is damaged past the end of the list and the chunk's code is
        // damaged too: the chunk's letters, size and place still give it to the sound.
        {"odd sizes with pad bytes",
         {{19, 0, 'p'}, {19, 1, '0', true}, {19, 2, 'v', true}, {19, 14, 1, true}}},
        // Two sound entries' digits turned alike into a code that no header declares, and the size of the
        // second one's chunk damaged: no chunk of the file bears that code, so the chunks' whole codes hold
        // and the sound keeps both.
        {"idx1 from the file", {{9, 1, '3', true}, {11, 7, 224}, {11, 1, '3', true}}},
        // A sound chunk whose code lost a letter and whose entry's offset moved elsewhere: its silence is as
        // long as its room.
        {"rec lists and JUNK", {{17, 2, 0}, {17, 8, 26, true}}},
        // A sound chunk whose digit is damaged and whose entry is twelve bytes long, just over the header of
        // the "rec " list that its size leads to: the entry's end meets the next picture's code, but the
        // whole list header outvotes it.
        {"rec lists and JUNK", {{17, 1, 177}, {17, 12, 108, true}}},
        // A sound chunk's size and its entry's damaged alike, past the end of its "rec " list into a later
        // one: the whole chunks behind it outvote both.
        {"rec lists and JUNK", {{8, 5, 18}, {8, 13, 18, true}}},
        // A sound chunk's size and its entry's damaged alike, one byte over, onto the "rec " list behind it:
        // no whole number of sample frames, where its room holds one.
        {"rec lists and JUNK", {{21, 4, 93}, {21, 12, 93, true}}},
        // A sound chunk's entry twelve bytes long, to the code of the picture in the "rec " list behind it,
        // whose own code lost a byte: the chunk's whole header leads to that list's whole type, and no entry
        // takes in a list's header.
        {"rec lists and JUNK", {{4, -11, 33}, {3, 12, 104, true}}},
        // A whole silent chunk's entry long, into the black picture behind it, whose code's digit turned a
        // letter: the chunk's size leads on to that picture, the entry's into its zeros.
        {"black pictures and silent sound", {{1, 12, 158, true}, {2, 0, 'D'}}},
        // A picture whose code lost a letter, its entry's offset moved, before a sound chunk whose size is
        // damaged: one dropped frame, though the entry is longer than the room that the map gives it.
        {"variable sizes", {{4, 3, 0}, {4, 8, 236, true}, {5, 7, 2}}},
        // A picture named twice in a row, its code missing a letter and both entries' sizes damaged: one
        // dropped frame.
        {"idx1 with extra and repeated entries", {{4, 2, 0}, {4, 15, 221, true}, {4, 16 + 15, 229, true}}},
        // The last sound chunk's size damaged and its entry two bytes long, into the room to the end of the
        // list: the stream's header counts just two bytes fewer, so the room is no sound.
        {"reserved room", {{23, 7, 8}, {23, 12, 118, true}}},
        // An undeclared chunk whose code kept two of its bytes behind a whole size that its entry states,
        // while a sound entry's offset is damaged: the chunk is the undeclared stream's, not lost sound.
        {"an undeclared stream", {{25, 1, 'J'}, {25, 3, 34}, {22, 9, 33, true}}},
        // An undeclared chunk's digit wiped and its entry's size damaged, while a sound entry's offset is
        // damaged too, so that the sound's entries name fewer chunks than its header counts: the entries on
        // either side name the chunks around it, so it is the undeclared stream's, not lost sound.
        {"an undeclared stream", {{11, 1, 0}, {11, 15, 16, true}, {20, 11, 4, true}}},
        // The same with the undeclared entry's code one byte off and a sound entry's offset damaged: a code
        // one byte off the undeclared stream's alone is that stream's.
        {"an undeclared stream", {{18, 1, 0}, {18, 2, 186, true}, {1, 10, 226, true}}},
        // An undeclared chunk's digit damaged and its entry's too, while a sound entry's digit is damaged
        // into no stream's: the chunk and its entry, each one byte off the undeclared stream's code and of
        // one size, are that stream's, not sound.
        {"an undeclared stream", {{25, 1, 0xF0}, {25, 0, 0, true}, {22, 0, '4', true}}},
        // The same with the entry's digit turned the picture's, one byte off the sound's code too: the whole
        // sound chunks are as many as its header counts, so the chunk is the undeclared stream's. Where one
        // of them is the damaged one, it stays sound.
        {"an undeclared stream", {{18, 1, 0xF6}, {18, 1, '0', true}, {22, 0, 0, true}}},
        {"an undeclared stream", {{3, 1, 0}, {3, 1, 0xE2, true}}},
        // The movie list's size and the last sound chunk's each damaged long by as much, so that the chunk
        // leads on into the old index, whose entries name the undeclared stream's chunks among the others':
        // those entries are an index's too, it ends the list, and none of them is read as sound.
        {"an undeclared stream", {{0, -8, 132}, {27, 4, 220}}},
        // The old index's code left with two bytes and its size damaged, and the code of its first or its
        // second entry damaged too, where entries of the undeclared stream stand among the others': whole
        // entries fill the rest of the file, so it is the index, and the last chunk before it is whole.
        {"an undeclared stream", {{0, -8, 0, true}, {0, -7, '`', true}, {0, -4, 126, true}, {0, 2, 0, true}}},
        {"an undeclared stream", {{0, -7, 'l', true}, {0, -6, 146, true}, {0, -4, 0, true}, {1, 0, 0, true}}},
        // The last sound chunk's size damaged short, before a standard index whose code is one byte off, and
        // an entry of that index that names a place inside a sound chunk: the search for what follows the
        // sound chunk finds the index by its fields, and no picture is read from inside its header.
        {"OpenDML in one part", {{23, 4, 0x34}, {23, 8 + 628 + 1, 'y'}, {23, 8 + 628 + 48, 0x54}}},
        // A standard index whose count is two too many, where its stated size leads on to the next index:
        // the walk goes on there and reads nothing inside that index as a picture, though another entry
        // names a place past the end.
        {"OpenDML in two parts", {{23, 8 + 628 + 12, 6}, {11, 8 + 628 + 99, 107}}},
        // The base of the first part's second picture index one byte off into a place past the file, while
        // its first entry's offset and the header of the picture its second names are damaged: the base is
        // the list's that holds the index, not the second part's, where that entry happens to name a picture.
        {"OpenDML in two parts", {{10, 1, '`'}, {10, 4, 112}, {11, 8 + 628 + 64 + 25, 68}, {8, 1, 3, true}}},
        // The second part's list cut short of its indexes by a damaged size, the base of its sound index one
        // byte off and a sound entry of the first part damaged: the base is that of the list it is one byte
        // off, though that list no longer holds the index.
        {"OpenDML in two parts", {{12, -8, 100}, {3, 0, 32, true}, {23, 8 + 628 + 112 + 26, 64}}},
        // A standard index of the second sound stream whose code's digit turned the first's: its own super
        // index names it, so the first sound stream takes none of its chunks.
        {"OpenDML in two parts, sound first, two sound streams", {{35, 8 + 630 + 160 + 3, '0'}}},
        // The same where that super index entry's offset is damaged too: the code in the index's fields and
        // the chunk that its first entry names both say the second sound stream, outvoting its code.
        {"OpenDML in two parts, sound first, two sound streams",
         {{35, 8 + 630 + 160 + 3, '0'}, {-3, 16 + 1, 100}}},
        // The last sound chunk's size damaged long, into a standard index that a zero took a byte of its
        // code from, and the super index's entry for that index damaged: the walk loses its place up to the
        // next index, and the code in the lost index's header is no picture.
        {"OpenDML in one part", {{23, 4, 184}, {23, 8 + 628 + 2, 0}, {-1, 2, 182}}},
        // The pictures' super index's last entry damaged into the place of the sound's last standard index,
        // and the last picture's digit: that index is the sound's, and the pictures' own stands for it.
        {"OpenDML in three parts", {{-1, 32, 0x6a}, {22, 0, '8'}}},
        // A standard index whose count is two too many and whose code lost a digit to a zero, where its
        // fields' size leads into the header of the next index and its stated size to that index: the walk
        // goes on there, and a picture whose entry is damaged is not read from inside that index's header.
        {"OpenDML in one part",
         {{23, 8 + 628 + 72 + 2, 0}, {23, 8 + 628 + 72 + 12, 7}, {23, 8 + 628 + 144 + 33, 29}}},
        // A standard index whose size is damaged short, before an index whose code is damaged, and the super
        // index's entry for it without its size: the last of its entries that its count gives names a
        // picture, so the count holds.
        {"OpenDML in two parts", {{11, 8 + 628 + 64 + 4, 8}, {11, 8 + 628 + 112 + 3, 0x11}, {-1, 16 + 8, 0}}},
        // A picture whose size is damaged, and its entry's place and size: the entry, though longer than the
        // room the picture takes, is the one dropped frame in its place.
        {"OpenDML in two parts, variable and odd sizes",
         {{18, 7, 8}, {23, 8 + 314 + 56, 252}, {23, 8 + 314 + 62, 61}}},
        // A sound entry's size one short of its chunk's whole even size: the chunk is not cut at the entry's
        // end, which is where its pad byte would be, and its last byte, no zero, is no pad byte.
        {"OpenDML in two parts", {{11, 8 + 628 + 212, 101}}},
        // The sound's super index's second entry damaged into the first's place: the first's size is that
        // index's, so the second was damaged, and the sound stays in order.
        {"OpenDML in two parts", {{-2, 16, 0x86}}},
        // The pictures' super index's first entry damaged into the place of the sound's first standard index,
        // and the sound's own entry for it damaged past the end of the file: that index's code and the code
        // of the chunks that it names are the sound's, so the pictures take none of its entries.
        {"OpenDML in two parts, variable and odd sizes", {{-1, 0, 0x60}, {-2, 4, 0x83}}},
        // The digits of the pictures' standard index and of the code in its fields both damaged into the
        // sound's: the letters there are still the pictures', and the sound's super index does not name it,
        // so it stays the pictures' index.
        {"OpenDML in two parts, variable and odd sizes", {{11, 8 + 314 + 3, '1'}, {11, 8 + 314 + 17, '1'}}},
        // A standard index behind a sound chunk with its code, size, word count and chunks' code each
        // damaged: a super index names it there, and its count fills the size that the super index gives it
        // at two words an entry, so it is an index, and the sound chunk before it is whole.
        {"OpenDML in three parts",
         {{7, 8 + 600 + 3, 'O'}, {7, 8 + 600 + 4, 51}, {7, 8 + 600 + 9, 30}, {7, 8 + 600 + 17, 173}}},
        // A standard index behind a sound chunk, its code one byte off, its size damaged and its type too, so
        // that its fields tell nothing: a super index names it where the sound chunk's size leads, and the
        // size that it gives leads on, so the sound chunk is whole; in either part.
        {"OpenDML in two parts, variable and odd sizes",
         {{11, 8 + 314 + 1, 242}, {11, 8 + 314 + 5, 1}, {11, 8 + 314 + 11, 129}}},
        {"OpenDML in two parts, variable and odd sizes",
         {{23, 8 + 314 + 2, 0}, {23, 8 + 314 + 4, 69}, {23, 8 + 314 + 11, 0}}},
        // A super index's code one byte off, and a standard index that it names with a digit of its code gone
        // and the code of its chunks naming another stream: the super index is known by its fields, four
        // words an entry and the type of an index of indexes, and names the standard index.
        {"OpenDML in two parts, variable and odd sizes",
         {{-2, -29, 'z'}, {23, 8 + 314 + 80 + 2, 0}, {23, 8 + 314 + 80 + 17, '0'}}},
        {"OpenDML in two parts", {{-1, -30, '$'}, {23, 8 + 628 + 64 + 2, 0}, {23, 8 + 628 + 64 + 17, '1'}}},
        // The pictures' super index's first entry damaged into the header of the first "movi" list, and the
        // code of the chunks that the standard index it named names turned the sound's: no index stands at a
        // list's header, so the first picture behind it is no part of one, and the walked index stands in.
        {"OpenDML in two parts, sound first, two sound streams", {{-2, 1, 3}, {17, 8 + 630 + 80 + 17, '0'}}},
        // The pictures' super index's first entry damaged into the place of the sound's standard index, whose
        // code in its fields lost a digit: its own code and the chunk that its first entry names are the
        // sound's, so the pictures take none of its entries.
        {"OpenDML in two parts, variable and odd sizes", {{-1, 0, 96}, {11, 8 + 314 + 80 + 17, 0}}},
        // The second part's code left with two of its bytes, or its code and its type each one byte off,
        // while the bases of the standard indexes in it are damaged, or a super index entry that names one:
        // the header and type of the "movi" list behind it are whole, so it is a part.
        {"OpenDML in two parts, variable and odd sizes",
         {{12, -23, 0}, {12, -22, 134}, {23, 8 + 314 + 23, 148}, {23, 8 + 314 + 80 + 23, 55}}},
        {"OpenDML in two parts, variable and odd sizes",
         {{12, -21, 198}, {12, -16, ' '}, {-2, 16 + 6, 142}, {23, 8 + 314 + 25, 244}}},
        // An uncompressed picture's size and its entry's damaged alike, past the one size of the stream's
        // pictures: that size, which leads on, holds, and no byte of the sound's header comes as a picture.
        {"OpenDML in three parts", {{2, 4, 104}, {7, 8 + 600 + 44, 104}}},
        // The last sound chunk's size damaged long, to the code of the sound's chunks in the header of the
        // last standard index, and a sound entry damaged: the walk's damaged chunk in that header is no
        // sound.
        {"OpenDML in two parts", {{23, 4, 244}, {11, 8 + 628 + 161, 0}}},
        // The same in the second part, where the size of the index that both entries name is damaged too:
        // its fields give the first entry's size.
        {"OpenDML in two parts", {{-2, 48, 0x82}, {23, 8 + 628 + 112 + 4, 121}}},
        // A sound entry's size damaged long, into a standard index whose type is damaged so that the walk
        // cannot read it, though a super index names it: the chunk's own size holds.
        {"OpenDML in three parts", {{15, 8 + 614 + 64 + 11, 0}, {15, 8 + 614 + 64 + 60, 230}}},
        // A standard index's size and the super index entry that names it both damaged long, past the end of
        // the list that holds it, while the next index's chunks' code is damaged so that the walk stands in
        // for it: the index ends with its list, and the sound chunk behind the next part's header is no
        // index.
        {"OpenDML in three parts",
         {{-2, 16 + 9, 2}, {15, 8 + 614 + 64 + 7, 205}, {23, 8 + 628 + 64 + 17, '0'}}},
        // A sound chunk's size damaged 16 long, onto the code in the header of the standard index behind it,
        // and its entry's offset damaged: that code names the index's chunks and is no chunk of its own.
        {"OpenDML in three parts", {{15, 4, 118}, {15, 3, 213, true}}},
        // The pictures' first standard index's size damaged long, over the next one's header and entries:
        // its count and its super index entry agree, and the entries past them are the next index's.
        {"OpenDML in one part", {{23, 8 + 628 + 4, 120}}},
        // The movie list's size two short, so that it ends inside the silence of the last chunk and less
        // than a header before the end of the file: the zeros behind it are that chunk's, which is whole.
        {"black pictures and silent sound, no index", {{0, -8, 110}}},
        // An odd sound chunk of one-byte samples whose size grew by one onto its pad byte, before any chunk
        // of its stream had the odd size: its stream's header counts one byte fewer than its chunks hold.
        {"odd sizes, no index", {{3, 4, 52}}},
        // The same, where the size of a later sound chunk is damaged past the end of the list: that chunk is
        // lost as silence of its room less its pad byte, and counts so.
        {"odd sizes, no index", {{3, 4, 52}, {21, 6, 32}}},
        // The same where a sound chunk's digit is damaged and its size grew onto its pad byte: the stream's
        // other chunks hold what its header counts, so that byte is no sound.
        {"odd sizes, no index", {{15, 0, 13}, {15, 4, 52}}},
        // A sound chunk's size damaged to end a few bytes before the end of the file, inside the last chunk:
        // the file holds the list whole, so those bytes are no header that it cut off, and the chunks that
        // the size would swallow are whole.
        {"two sound streams, no index", {{14, 5, 39}}},
        // A picture's size damaged so, where the movie list's size is damaged too: the bytes behind where the
        // size leads begin no code of ours, so they are no header that the end of the file cut off, and the
        // last chunk is whole.
        {"odd sizes, no index", {{0, -8, 0}, {22, 4, 155}, {22, 5, 1}}},
        {"odd sizes, no index", {{0, -8, 0}, {18, 4, 224}, {18, 5, 4}}},
        // The same where the movie list's size is damaged long too, so that its end is looked for by its
        // chunks: the sound chunk's size is one that its stream's last chunks had not had, so the whole
        // picture in its body ends it there too, and the list ends behind the last chunk.
        {"two sound streams, no index", {{0, -7, 191}, {14, 5, 39}}},
        // A sound chunk's size damaged a few bytes long, into the header of the picture behind it, whose
        // size damage wiped: the picture's whole code and its stream's one size, which leads on, end the
        // sound where that header stands.
        {"odd sizes, no index", {{1, 4, 47}, {2, 4, 0}}},
        // A silent chunk's digit turned the pictures' and its size cut short inside its silence: the
        // interleave makes it sound, whose chunks have the size that reaches the code behind the zeros. The
        // same with its size turned odd: no picture's low bit speaks for a pad byte.
        {"black pictures and silent sound, no index", {{11, 1, '0'}, {11, 4, 0}}},
        {"black pictures and silent sound, no index", {{11, 1, '0'}, {11, 4, 83}}},
        // A silent chunk's digit damaged and its size grown odd, past the black picture behind it to the
        // next sound chunk: it ends where the picture's header stands, its pad byte with it, as its stream's
        // sample frames are of two bytes.
        {"black pictures and silent sound, no index", {{11, 1, 36}, {11, 4, 193}}},
        // The first chunk of the second sound stream, its size damaged to take in the whole picture behind
        // it, which has its stream's one size and ends where that size leads: no interleave is known yet to
        // doubt it, but the picture stands whole. The same with the sound's code one byte off and its size
        // odd.
        {"two sound streams, no index", {{2, 4, 194}}},
        {"two sound streams, no index", {{2, 0, 0}, {2, 4, 193}}},
        // A silent chunk's digit turned a stream that no header declares and a letter turned a picture's:
        // no picture of the stream's one size is that long, so its letters are no evidence, and the
        // interleave makes it the sound it is. The same among two sound streams, its digit turned the
        // other's.
        {"black pictures and silent sound, no index", {{21, 0, '8'}, {21, 2, 'd'}}},
        {"two sound streams, no index", {{31, 0, '2'}, {31, 2, 'd'}}},
        // A silent chunk's code and size damaged, and the black picture behind it left with its letters
        // alone: its digits gone, its size damaged too or whole. The sound's size leads into zeros or takes
        // the picture in, but the letters and the pictures' one size, which reaches the next code exactly,
        // keep the picture in its place as a dropped frame.
        {"black pictures and silent sound, no index",
         {{11, 1, '5'}, {11, 5, 0}, {12, 0, '8'}, {12, 1, 0}, {12, 7, 9}}},
        {"black pictures and silent sound, no index", {{19, 0, 0}, {19, 4, 182}, {20, 0, 'x'}, {20, 1, 220}}},
        // A sound chunk of one-byte samples whose code lost a byte to a zero and whose even size lost its low
        // bit: its stream's header counts one byte more than its chunks hold, and the byte behind it, which
        // is no zero, is its last.
        {"odd sizes, no index", {{5, 0, 0}, {5, 4, 57}}},
        // Room's size damaged by one byte to take in the rest of the list, or to lead past a "rec " list's
        // header and the picture in it to the sound chunk behind them: the room ends where its zeros do, at
        // the list's whole code, whose size leads on.
        {"rec lists and JUNK, no index", {{6, 5, 26}}},
        {"rec lists and JUNK, no index", {{6, 4, 148}}},
        // A sound entry's size damaged long, past the room behind its chunk and the header of the list
        // behind that, or past the header of the next "rec " list: the chunk's whole header leads to them,
        // and they lead on, so the entry swallows them and its size was damaged.
        {"rec lists and JUNK", {{5, 12, 146, true}}},
        {"rec lists and JUNK", {{3, 12, 104, true}}},
        // So where that list's code lost a byte: its whole type still tells the list, and the room leads on.
        {"rec lists and JUNK", {{5, 12, 146, true}, {7, -9, 0}}},
        // A sound chunk's size damaged to lead nowhere and its entry long, into the room behind it, whose
        // size leads to a "rec " list whose code is one byte off: the room's whole header outvotes the entry.
        {"rec lists and JUNK", {{14, 2, 0}, {14, 6, 230}, {14, 12, 126, true}, {16, -11, 149}}},
        // The movie list's size and a byte of its type damaged, or two bytes of its code, and the code of the
        // first "rec " list one byte off: that list's whole type tells that the chunks of the streams begin
        // behind the movie list's type.
        {"rec lists and JUNK, no index", {{0, -20, 0}, {0, -13, 243}, {0, -11, 'M'}}},
        {"rec lists and JUNK", {{0, -21, 2}, {0, -24, 0}, {0, -9, 'I'}}},
        // Room whose code keeps two of its bytes and whose size is damaged: its zeros end at the whole code
        // of a "rec " list whose size leads on, so the sound chunk before it is whole and the room ends
        // there.
        {"rec lists and JUNK, no index", {{6, 2, 244}, {6, 3, 9}, {6, 4, 0}}},
        {"rec lists and JUNK, no index", {{15, 0, 0}, {15, 2, 70}, {15, 4, 0}}},
        // A "rec " list's size damaged long, a sound chunk in it two bytes short and the size of the room
        // behind it past the end of the file: the search finds the room by its code and its zeros, so the
        // sound chunk is lost as long as the room before it, and later sound keeps its time.
        {"rec lists and JUNK, no index", {{4, -6, 9}, {5, 4, 92}, {6, 5, 209}}},
        // A "rec " list's code and type each one byte off and its size damaged, around a picture whose code
        // is one byte off too: the code of that picture behind the type tells that it is a list, and the
        // picture is lost in its place.
        {"rec lists and JUNK, no index", {{4, -1, 0}, {4, -6, 64}, {4, -10, 'W'}, {4, 1, 176}}},
        // The movie list's size damaged short, to end inside the zeros of the last room: the room's size
        // reaches over that end, so the list goes on, and the chunks behind the room are whole.
        {"rec lists and JUNK, no index", {{0, -19, 31}}},
        // A picture's second entry, and a sound entry into its chunk's payload, whose offsets were damaged
        // into the index itself: no chunk stands outside the "movi" list, so neither is a sample.
        {"idx1 with extra and repeated entries", {{4, 16 + 9, 35, true}, {13, 16 + 9, 35, true}}},
        // A sound entry's offset damaged onto a whole chunk of its stream in the next part, of another size,
        // that the next part's index names with its own size: that chunk stays in its place, and the chunk
        // that the damaged entry named comes in its own.
        {"OpenDML in two parts, sound first, two sound streams", {{5, 1, 46, true}}},
        // The last sound chunk of a part, its size damaged to lead on over the standard indexes behind it to
        // the next part, and its entry's offset damaged: the indexes that the super indexes name there end
        // it, and the next part's sound keeps its time.
        {"OpenDML in three parts", {{7, 4, 216}, {7, 2, 16, true}}},
        // The count of a part's last but one standard index damaged, so that its fields reach the end of the
        // list over the last one, whose super index entry is damaged too: the stated size leads to that
        // whole index, which the walk then finds, and the sound it names is read.
        {"OpenDML in three parts", {{7, 8 + 600 + 12, 12}, {-2, 2, 138}}},
        // A sound chunk's code damaged and its entry's size damaged to lead on past the whole picture behind
        // it: the picture's own code and size outvote the entry, and the sound is lost as long as its room.
        {"OpenDML in two parts, variable and odd sizes", {{1, 3, 0}, {1, 4, 141, true}}},
        // The last picture index's code and size damaged, behind the last sound chunk: the super index names
        // that place, and the index's fields give the size that it does there, so the sound chunk's size
        // leads on to it and the chunk is whole.
        {"OpenDML in three parts", {{23, 8 + 628 + 1, 'z'}, {23, 8 + 628 + 3, 207}, {23, 8 + 628 + 5, 94}}},
        // The same in the middle part, where the index's count is damaged too: the super index's size holds
        // against the count and the stated size, which disagree.
        {"OpenDML in three parts", {{15, 8 + 614 + 1, 'p'}, {15, 8 + 614 + 4, 0}, {15, 8 + 614 + 13, 64}}},
        // The last part's first two standard indexes both with damaged codes, the first's size damaged too:
        // each stands where a super index names one, so the last sound chunk's size leads on to the first,
        // and the first's to the second.
        {"OpenDML in two parts, sound first, two sound streams",
         {{35, 8 + 630 + 2, '8'}, {35, 8 + 630 + 6, 64}, {35, 8 + 630 + 80 + 1, 20}}},
        // The second part's code and type each one byte off, the pictures' super index's code damaged and
        // the sound's count damaged past its chunk: the sound's super index still names the second part's
        // standard index, as far as its chunk holds entries, and that index's base finds the part.
        {"OpenDML in two parts, variable and odd sizes",
         {{-1, -32, 'v'}, {-2, -19, 109}, {11, 8 + 314 + 160 + 3, 'J'}, {11, 8 + 314 + 160 + 10, 'M'}}},
        // A sound chunk's digit turned the undeclared stream's, while its entry and the count of the sound's
        // entries against its header still say it is sound: its digit was damaged, and later sound keeps its
        // time.
        {"an undeclared stream", {{3, 1, '2'}}},
        // The same where another sound entry's size is damaged far too long: the sound's entries are counted
        // by the whole chunks that they name.
        {"an undeclared stream", {{1, 1, '2'}, {17, 13, 18, true}}},
        // A picture's second entry whose offset was damaged to a place further on, inside a sound chunk
        // whose size is damaged: an entry past the chunk that the next entry names hides no picture there.
        {"idx1 with extra and repeated entries", {{4, 16 + 9, 10, true}, {7, 5, 0}}},
        // A picture whose code lost a byte and whose entry's size is no picture's, with a stray entry into
        // its payload: the lost entry stands for the chunk, so one dropped frame.
        {"idx1 with extra and repeated entries", {{6, 0, 0}, {6, 12, 98, true}}},
        // A stray entry into a picture's payload, its offset's low byte damaged onto the whole sound chunk
        // behind, which its own entry names: the index names more pictures than the header counts, so the
        // stray entry is no dropped frame.
        {"idx1 with extra and repeated entries", {{6, 16 + 8, 238, true}}},
        // The same where the sound chunk's own entry lost a letter: the chunk's whole code and size give it
        // to the sound all the same.
        {"idx1 with extra and repeated entries", {{6, 16 + 8, 238, true}, {7, 2, 0, true}}},
        // A picture's entry whose offset was damaged to name no chunk, between the entries of the chunks on
        // either side of it, where the index names more pictures than their header counts: the whole chunk
        // between, of the entry's code and size, which no entry names, is the entry's. Once past the end of
        // the file, once into the header of the first chunk.
        {"idx1 with extra and repeated entries", {{2, 9, 207, true}, {4, 1, 125}, {4, 12, 0, true}}},
        {"idx1 with extra and repeated entries", {{0, 8, 0, true}, {4, 3, 0}, {4, 12, 0, true}}},
        // A picture named twice in a row, its code missing a byte and its first entry's size wiped: one
        // sample, not a dropped frame beside the picture that the second entry names.
        {"idx1 with extra and repeated entries", {{4, 0, 0}, {4, 12, 0, true}}},
        // A chunk named twice in a row, whatever damage did to the two entries, is one sample, where the
        // stream's entries are not as many as its header counts: the second entry's size wiped in an index
        // whose own size was cut short; a picture whose code is damaged, its first entry's size wiped and
        // its second's grown past the file; a sound chunk whose size is damaged, one entry's size grown
        // and the other's code one byte off and its size cut.
        {"idx1 with extra and repeated entries", {{4, 16 + 12, 0, true}, {0, -4, 0, true}}},
        {"idx1 with extra and repeated entries", {{4, 0, 0}, {4, 12, 0, true}, {4, 16 + 15, 132, true}}},
        {"idx1 with extra and repeated entries",
         {{9, 5, 18}, {9, 13, 142, true}, {9, 16 + 3, 37, true}, {9, 16 + 12, 0, true}}},
        // A sound chunk whose header and entry are damaged, and a stray entry behind in the index whose
        // offset was damaged back into that chunk's body: the index orders, so the stray entry names nothing
        // there, and the chunk is lost in its own place. Once into room behind the chunk's damaged size,
        // once at the chunk's own size.
        {"idx1 with extra and repeated entries", {{7, 5, 252}, {7, 9, 0, true}, {9, 16 + 8, 54, true}}},
        {"idx1 with extra and repeated entries", {{1, 0, 152}, {1, 10, 163, true}, {13, 16 + 9, 0, true}}},
        // A sound chunk named twice in a row, its size damaged, its first entry's offset damaged into its
        // body and its second entry's code one byte off: the two entries are one chunk's, one sample.
        {"idx1 with extra and repeated entries", {{9, 4, 110}, {9, 8, 228, true}, {9, 16 + 3, 2, true}}},
        // A sound chunk's size damaged and its entry's offset damaged far on, into a picture whose code is
        // damaged, past the chunks that the entries after it name, though the very next entry, a stray one
        // into the sound's body, names none: the moved entry hides nothing there, and the sound is lost once,
        // in its place.
        {"idx1 with extra and repeated entries", {{13, 6, 57}, {13, 9, 28, true}, {20, 2, 0}}},
        // The pictures' super index's first entry's size grown to take in all three standard indexes: the
        // entries that it would add are the next indexes' headers and entries, which name their own chunks.
        {"OpenDML in one part", {{-1, 8, 192}}},
        // The last sound chunk of the second part before a standard index whose code, size and count are all
        // damaged: the super index names that index's place, so the sound chunk's size leads on, and it is
        // whole.
        {"OpenDML in two parts", {{23, 8 + 628 + 2, 0}, {23, 8 + 628 + 5, 71}, {23, 8 + 628 + 12, 106}}},
        // The sound's super index's first entry damaged past the end of the file and its second into the
        // first's place: the index that the walk passed and no entry names stands in for the first entry
        // only where it lies before the index that the next entry names, so the sound stays in order.
        {"OpenDML in two parts", {{-2, 5, 178}, {-2, 16, 134}}},
        // A standard index's count damaged so that its fields' size takes in the whole index behind it, whose
        // super index entry is damaged past the end of the file: the stated size leads to that index, which
        // leads on in its turn, so the count was damaged and the index behind is walked and read.
        {"OpenDML in two parts", {{23, 8 + 628 + 64 + 12, 10}, {-2, 32 + 7, 210}}},
        // A standard index's base damaged, one picture it names with its size damaged and the other's entry
        // with its offset: the entry that names a chunk of the pictures' code in the list that holds the
        // index outweighs one that names a whole picture of the other part, so the base is that list's.
        {"OpenDML in two parts", {{8, 7, 168}, {11, 8 + 628 + 64 + 22, 49}, {10, 3, 175, true}}},
        // A standard index's stated size and its super index entry's size both damaged long, past the next
        // index, and its last entry's offset damaged: neither size says a count, so the header's holds.
        {"OpenDML in two parts", {{11, 8 + 628 + 7, 228}, {-1, 9, 8}, {6, 2, 8, true}}},
        // The same for the pictures' last standard index, its count damaged too: the count holds what fits
        // before the sound's index behind it, and nothing of that index's header comes as a frame.
        {"OpenDML in one part",
         {{23, 8 + 628 + 144 + 6, 222}, {23, 8 + 628 + 144 + 12, 9}, {-1, 32 + 10, 4}}},
        // A sound chunk's size damaged to lead nowhere and its entry's size damaged short, to end just before
        // the place that the next picture's entry, its offset damaged, names inside the sound: that place
        // holds no chunk whose size leads on, so it does not settle the short size, and the sound is lost
        // in its room, later sound at its time.
        {"OpenDML in two parts", {{14, 1, 0, true}, {13, 5, 0, true}, {13, 5, 130}}},
        // The first picture's digit turned one of no stream and the first sound chunk's digit turned the
        // pictures': the interleave places the sound chunk, and by it the picture before it.
        {"variable sizes, no index", {{0, 0, '1'}, {1, 1, '0'}}},
        // idx1's size damaged short, so that it names none of the last twelve chunks, and a digit of the
        // undeclared stream's chunk among them damaged one byte off the sound's code: the sound's whole
        // chunks
        // hold just what its header counts, so that chunk is no lost sound.
        {"an undeclared stream", {{0, -4, 0, true}, {25, 1, 'r'}}},
        {"an undeclared stream", {{0, -4, 0, true}, {18, 1, 'r'}}},
        // So, with a sound chunk among them whose letter is one byte off: that whole chunk of the sound's
        // digits is still the sound's, and the undeclared chunk with its digit damaged is not.
        {"an undeclared stream", {{0, -3, 0, true}, {18, 1, 'x'}, {15, 3, 'c'}}},
        {"an undeclared stream", {{0, -3, 0, true}, {25, 1, 'x'}, {20, 2, 'v'}}},
        // So, with a later sound chunk lost too, its size damaged to lead nowhere: of the two lost chunks,
        // the one whose bytes are just what the sound holds past its header's count is the extra; where both
        // are of that size, the one whose code is not the sound's.
        {"an undeclared stream", {{0, -3, 0, true}, {18, 1, 'C'}, {22, 7, 214}}},
        {"an undeclared stream", {{0, -3, 0, true}, {18, 1, 0}, {17, 5, 70}}},
        // The pictures' last standard index's count damaged long, one picture's entry's size, and a byte of
        // each super index's spare room: an entry of size 0 behind the pictures, where no chunk stands, is no
        // dropped frame where the index names more pictures than the stream's header counts.
        {"OpenDML in two parts",
         {{23, 8 + 628 + 64 + 13, 34}, {23, 8 + 628 + 64 + 44, 112}, {0, -312, 218}, {0, -486, 112}}},
        // A standard index's stated size and count damaged long and its super index entry's size wiped: the
        // bytes behind its entries are read as one more, of a size longer than the file, which names nothing
        // and is no silence, so later sound keeps its time.
        {"OpenDML in two parts, sound first, two sound streams",
         {{17, 8 + 630 + 160 + 7, 128}, {17, 8 + 630 + 160 + 13, 105}, {-3, 8, 0}}},
        // A part's last sound chunk's code damaged and its entry's size damaged to end just at the second
        // standard index behind it: the entry takes in the first, which the super index names there, so the
        // sound is lost as long as its room and later sound keeps its time.
        {"OpenDML in two parts, variable and odd sizes", {{23, 1, 177}, {23, 4, 137, true}}},
        // The sound's super index entry for the second part moved into a sound chunk, and the pictures'
        // standard index there naming the sound's code: no index stands at the moved place, so the picture
        // there is no part of one.
        {"OpenDML in two parts, variable and odd sizes", {{-2, 17, 20}, {23, 8 + 314 + 17, '1'}}},
        // The second part's code and type damaged, and the base of the pictures' standard index there: the
        // sound's standard index names that part's movie list, so the first list, walked on into it, ends
        // where its header stands, and the pictures there are found.
        {"OpenDML in two parts, variable and odd sizes",
         {{12, -24, 17}, {12, -23, 0}, {12, -15, 0}, {23, 8 + 314 + 27, 17}}},
        // The same with the first list's size damaged too and the pictures' super index's code wiped.
        {"OpenDML in two parts, variable and odd sizes",
         {{12, -24, 29}, {12, -13, 0}, {0, -5, 8}, {-1, -32, 0}}},
        // A sound entry's size damaged to take in the picture behind the chunk, whose size is damaged too:
        // the sound chunk's whole size ends where the picture's entry names its header, so it holds.
        {"OpenDML in two parts, variable and odd sizes", {{2, 6, 201}, {1, 4, 142, true}}},
        // A picture's entry's offset damaged into the sound chunk before it, whose code is damaged: the
        // sound's entry names that chunk at its place and with its size, so the picture's entry names
        // nothing there and the picture comes in its own place.
        {"OpenDML in three parts", {{11, 1, 0}, {12, 0, 94, true}}},
        // The same where the sound chunk's size is damaged, so that the map holds it as long as its room,
        // pad byte and all.
        {"OpenDML in two parts, variable and odd sizes", {{21, 5, 0}, {22, 0, 148, true}}},
        // A picture's entry's offset damaged onto the sound chunk behind it, and its size damaged past the
        // end of the file: the sound's entry names that chunk with its size, so it is no picture, and the
        // picture comes in its own place.
        {"OpenDML in two parts, variable and odd sizes", {{12, 0, 94, true}, {12, 6, 151, true}}},
        // A picture's entry's size wiped and its offset moved onto its chunk's header, which lies inside the
        // sound chunk before it: no dropped frame beside the picture that the map finds there.
        {"OpenDML in one part", {{14, 0, 208, true}, {14, 4, 0, true}, {6, 0, 206, true}}},
        // A part's last sound chunk's entry damaged long, into the standard index behind it, whose type is
        // damaged, while the pictures' super index counts none: the chunk's whole size leads on to that
        // index's whole code, whose size leads on in its turn, so the chunk's size holds.
        {"OpenDML in three parts", {{-1, -20, 0}, {15, 8 + 614 + 11, 0}, {15, 4, 118, true}}},
        // A later part's code and type each one byte off, or its code two bytes off, while neither super
        // index can name its standard indexes: its size leads on to the next part, or to the end of the file,
        // so it is a part and its chunks are read from the walk.
        {"OpenDML in three parts", {{8, -21, 'd'}, {8, -16, 'Q'}, {-1, 16 + 4, 134}, {-2, 16 + 4, 134}}},
        {"OpenDML in three parts", {{8, -23, 0}, {8, -21, 'V'}, {-1, 16 + 4, 134}, {-2, 16 + 4, 134}}},
        {"OpenDML in three parts", {{16, -22, 0}, {16, -13, 24}, {-1, 32 + 4, 134}, {-2, 32 + 4, 134}}},
        // A part's last sound chunk's size damaged long, over the standard indexes behind it, that neither
        // super
        // index can name: at the size that the sound's header leaves it stand their whole codes, whose sizes
        // lead on over the end of the chunk, so it ends there. Once into the zeros at the end of the last
        // index, once short of them.
        {"OpenDML in three parts", {{7, 4, 216}, {-1, 4, 134}, {-2, 4, 134}}},
        {"OpenDML in three parts", {{15, 4, 228}, {-1, 16 + 4, 134}, {-2, 16 + 4, 134}}},
        // A part's last sound chunk's size damaged to lead nowhere, before standard indexes whose codes are
        // damaged, one of which a super index still names: the search for the next chunk ends at that
        // index, so the lost chunk is silence of its own length. Once with a zero in the named index's
        // code, which a search passes over.
        {"OpenDML in three parts",
         {{23, 5, 100}, {23, 8 + 628 + 2, 'M'}, {23, 8 + 628 + 64, 0}, {-2, 32 + 4, 85}}},
        {"OpenDML in three parts",
         {{7, 5, 0}, {7, 8 + 600 + 3, 0}, {7, 8 + 600 + 64 + 3, 0}, {7, 0, 244, true}}},
        // A picture's entry with its size wiped and its offset moved into the header of its list, while
        // another picture's entry names nothing: the index is short of the header's count, so the pictures
        // that no entry names come in their places, and the dropped frame behind the first of them is its
        // damaged entry, not a picture more than the header counts.
        {"OpenDML in three parts", {{0, 0, 0, true}, {0, 4, 0, true}, {2, 3, 24, true}}},
        {"OpenDML in three parts", {{16, 0, 2, true}, {16, 4, 0, true}, {0, 2, 178, true}}},
        // A picture's entry with its size wiped and its offset moved onto the sound chunk behind it, which
        // the sound's own entry names with its size: the sound chunk is not the picture's, and the entry is
        // a dropped frame in its place.
        {"OpenDML in two parts, variable and odd sizes", {{0, 0, 76, true}, {0, 4, 0, true}}},
        // A sound chunk's size damaged to lead nowhere, and a picture's entry moved back into that chunk's
        // body, where it ends just at the picture's header: no header of the picture's stands at the entry's
        // place, and the whole picture that no entry names behind it is the one it names.
        {"OpenDML in two parts, variable and odd sizes",
         {{21, 6, 221}, {21, 0, 156, true}, {22, 0, 148, true}}},
        // A super index's size damaged short of its count, and the code in the fields of the standard index
        // that its last entry names one byte off: the entries past its size name standard indexes of its
        // stream, so the count holds, and the pictures of the second part are read from that index.
        {"OpenDML in two parts, sound first, two sound streams",
         {{-2, -28, 48}, {35, 8 + 630 + 80 + 17, '0'}}},
        // A part's last sound chunk's size damaged to lead over the standard index behind it, whose own size
        // is damaged, to the next one, and its entry's size damaged too: the index that the super index names
        // there begins a chunk, and the sound ends at its header.
        {"OpenDML in two parts, variable and odd sizes",
         {{11, 4, 137}, {11, 6, 5, true}, {11, 8 + 314 + 5, 237}}},
        // The movie list's size wiped below that of its type, and its type one byte off: the chunks of the
        // streams behind that type make it the list all the same, walked to its end.
        {"odd sizes, no index", {{0, -8, 0}, {0, -7, 0}, {0, -1, 'q'}}},
        // The first picture's letter damaged and its size one short, odd: with its pad byte it is the
        // pictures' one size, which leads on, so it is a dropped frame in its place, though nothing stands
        // before it.
        {"odd sizes, no index", {{0, 3, 'C'}, {0, 4, 95}}},
        // A sound chunk's size damaged, the picture behind it with two letters gone and the sound chunk
        // behind that with one: the picture's size ends where that sound chunk's code is one byte off, so the
        // sound chunk before it is silence of its own length and the picture a dropped frame.
        {"variable sizes, no index", {{3, 4, 149}, {4, 2, 0}, {4, 3, 'a'}, {5, 2, 0}}},
        // A picture's digit damaged and the sound chunk behind it with both digits and its size: the
        // picture's size leads to what is left of the sound's code, each is lost in its own place.
        {"variable sizes, no index", {{2, 1, 'p'}, {3, 0, 227}, {3, 1, 0}, {3, 4, 38}}},
        // A sound chunk's size and the picture behind it with both digits and its size damaged: the sound
        // ends where the picture's letters stand, at a size that the sound's chunks had before.
        {"variable sizes, no index", {{7, 5, 130}, {8, 0, 116}, {8, 1, 176}, {8, 4, 110}}},
        // A picture's size damaged and the sound chunk behind it with a digit, a letter and its size: what is
        // left of its code is more like the code the sound's chunks had than the pictures', though a writer
        // of pictures may write "db", and the room behind it is a size that the sound's chunks had.
        {"variable sizes, no index", {{6, 5, 93}, {7, 1, '5'}, {7, 2, 'v'}, {7, 5, 0}}},
        // A picture's size damaged, the sound chunk behind it with a digit and a letter, and the picture
        // behind that with a letter gone: what is left of the sound's code is as like the pictures' as the
        // sound's, and its whole size ends where that picture stands, so the interleave puts the sound there.
        {"variable sizes, no index", {{12, 7, 1}, {13, 1, '3'}, {13, 3, 'c'}, {14, 3, 0}}},
        // A sound chunk's digit turned the pictures', one byte off a code of each stream, and the picture
        // behind it with a digit, a letter and its size damaged: the interleave puts sound behind the picture
        // before it, and the sound chunk's whole size ends where what is left of the picture's code stands.
        {"variable sizes, no index", {{9, 1, '0'}, {10, 0, 16}, {10, 2, 161}, {10, 5, 39}}},
        // The first sound stream's super index naming the second's code, and the second's super index's size
        // damaged: a super index is that of the stream whose header list holds it, so the first sound stream
        // takes no standard index of the second's.
        {"OpenDML in two parts, sound first, two sound streams", {{-1, -15, '2'}, {-3, -28, 0}}},
        // A picture's size damaged to reach the end of the list, and the sound chunk behind it left with a
        // digit and its letters and a damaged size: the room up to the next picture holds the picture at its
        // one size and that sound chunk, each lost in its place.
        {"odd sizes, no index", {{4, 5, 16}, {5, 1, 'p'}, {5, 5, 238}}},
        // A picture's code left with one letter and its size damaged, before a sound chunk whose code lost a
        // letter: the picture's one size leads on to that chunk, whose size leads on to a code, so the whole
        // sound chunk before the picture stands, and the two damaged chunks are each lost in its place.
        {"no index", {{10, 0, 0}, {10, 1, 16}, {10, 3, 0}, {10, 7, 64}, {11, 3, 0}}},
        // The movie list's size damaged, and the last sound chunk's size damaged to reach over the old
        // index's whole header into its entries, whether or not it leads to one that reads as a header: the
        // index ends the list, and its entries are no chunks.
        {"idx1 with extra and repeated entries", {{0, -7, 0}, {23, 5, 3}}},
        {"odd sizes without pad bytes", {{0, -7, 30}, {23, 4, 161}, {3, 11, 38, true}}},
        // The old index's code left with two of its bytes and its size damaged, so that the movie list's size
        // seems to lead to nothing that follows such a list: the entries that fill the rest of the file, one
        // of them damaged, tell the index, and the list and the index stand as their headers say.
        {"idx1 from the file", {{23, 637, 0}, {23, 639, 0}, {23, 642, 220}, {0, 4, 9, true}}},
        {"odd sizes without pad bytes",
         {{23, 322, 'a'}, {23, 323, 0}, {23, 327, 0}, {15, 0, '5', true}, {3, 4, 0}}},
        // A sound chunk's entry with the pictures' digits and a letter damaged, and a picture's entry with a
        // digit gone: the index names as many pictures as their header counts, but no picture has the sound
        // chunk's size, and the chunk's whole code, of the entry's size, names the sound.
        {"odd sizes without pad bytes", {{8, 1, 0, true}, {5, 1, '0', true}, {5, 3, 'x', true}}},
        // A picture's code one letter off and its size damaged to reach just the end of the list: the whole
        // chunks in its body end it.
        {"odd sizes, no index", {{4, 2, 'a'}, {4, 5, 16}}},
        // A picture's code one digit off, its size whole, and the sound chunk behind it left with one letter
        // and its size damaged: the picture's size and the sound's room are sizes that each stream's last
        // chunks had, so each is lost in its own place.
        {"odd sizes, no index", {{12, 0, 'f'}, {13, 0, 'Z'}, {13, 1, '9'}, {13, 3, 0}, {13, 6, 154}}},
        // A picture's digit damaged, and its entry and another picture's each turned to one code of a stream
        // that no header declares: what is left of the chunk's code is more the pictures' than that stream's.
        {"odd sizes without pad bytes", {{0, 1, 217}, {0, 0, '1', true}, {14, 0, '1', true}}},
        // A sound entry and the undeclared stream's entry behind it, their offsets damaged alike, the sound's
        // into the payload of the undeclared stream's whole chunk, so that its size leads on to where the
        // other names: that chunk hides no other.
        {"an undeclared stream", {{17, 9, 28, true}, {18, 9, 31, true}}},
        // An undeclared chunk whose digit turned the pictures' and whose entry's offset, or its digit, is
        // damaged, with a sound entry's offset damaged too: the chunk of a code that no writer of ours
        // writes, which no entry of the sound names, would make the sound more than its header counts.
        {"an undeclared stream", {{18, 1, '0'}, {15, 10, 32, true}, {18, 11, 16, true}}},
        {"an undeclared stream", {{25, 1, '0'}, {25, 1, 16, true}, {3, 9, 7, true}}},
        // An undeclared chunk whose digit turned the sound's, its entry whole, and a sound entry's offset
        // damaged past the end: the sound's whole chunks are one more than its header counts by just that
        // chunk, which the entry of the undeclared code at its place names.
        {"an undeclared stream", {{11, 1, '1'}, {15, 9, 149, true}}},
        // The second sound stream's chunk, its digit turned the first's and a letter gone: the first sound
        // is then more than its header counts by just that chunk and the second short by as much, and the
        // interleave puts the second between them.
        {"two sound streams, no index", {{2, 1, '1'}, {2, 3, 0}}},
        // A sound entry's digit turned the other sound stream's, at its chunk whose size is damaged: the
        // chunk's whole code names the stream whose entries name less sound than its header counts.
        {"two sound streams", {{4, 1, '2', true}, {4, 7, 83}}},
        // A sound entry whose digit turned the pictures' and a letter was damaged, at its whole chunk of its
        // size, while a picture entry's code is damaged too, so that the pictures' entries are as many as
        // their header counts: the chunk's code names the sound, whose format fits the size and the
        // pictures' does not, so the entry is no dropped frame.
        {"two sound streams", {{29, 1, '0', true}, {29, 2, 0, true}, {6, 0, 0, true}}},
        {"an undeclared stream", {{3, 1, '0', true}, {3, 3, 'j', true}, {9, 1, 0, true}}},
        // A sound chunk's letters turned a palette change's, its size whole: sound has no palette, so it is
        // the sound's chunk that its digits and its size say.
        {"variable sizes, no index", {{7, 2, 'p'}, {7, 3, 'c'}}},
        // An odd sound chunk's size damaged to lead nowhere and the picture behind it wiped, so that the two
        // are lost as one sound chunk: the sound is then more than its header counts by the picture, its
        // header and the sound's pad byte, and the pictures one short.
        {"odd sizes, no index", {{9, 6, 167}, {10, 0, 0}, {10, 1, 176}, {10, 3, 0}, {10, 6, 8}}},
        // A sound chunk's code left with one digit and one letter and its size damaged to take in the whole
        // picture behind it: the sound is then more than its header counts by just that picture, whose whole
        // code and size fill the room, so it comes back whole.
        {"variable sizes, no index", {{11, 0, '8'}, {11, 3, 'f'}, {11, 4, 197}}},
        // The last picture's size damaged to overrun the list, which the file holds whole, and the last sound
        // chunk's code wiped behind its first digit: the picture takes in the rest of the list, where the
        // sound is short by just that chunk, so the picture keeps its own bytes and the sound is lost behind
        // them.
        {"variable sizes, no index", {{22, 6, 104}, {23, 1, 0}, {23, 2, 0}, {23, 3, 0}}},
        // A sound chunk's last letter turned a picture's and its even size one less, leading on over the pad
        // byte that an odd size has: its letters give it to the pictures, which are then one more than their
        // header counts, while the sound is short by that size with its pad byte, which sound of two-byte
        // sample frames fits and the odd size does not.
        {"variable sizes, no index", {{15, 3, 'c'}, {15, 4, 101}}},
        // A picture and the sound chunk behind it lost as one chunk of no stream, the picture's code wiped or
        // the sound's size damaged to take the picture in: the pictures are then one short of their header,
        // and the sound short by a chunk that the room holds beside a picture, in the order of the
        // interleave.
        {"odd sizes, no index", {{4, 0, 0}, {4, 5, 16}, {5, 1, 0}, {5, 5, 50}}},
        {"variable sizes, no index", {{13, 4, 155}, {14, 3, 'k'}, {14, 4, 0}}},
        // A sound chunk's size damaged so that it leads on to a whole code far behind, where no whole sound
        // chunk before it tells the sound's usual sizes: the sound then holds more than its header counts and
        // the pictures fewer, and the chunk is far larger than any other sound chunk, so the whole headers in
        // its body whose sizes lead on are whole chunks.
        {"odd sizes, no index", {{1, 4, 0}, {1, 5, 11}}},
        {"variable sizes, no index", {{1, 6, 1}, {3, 5, 24}}},
        // An undeclared stream's entry whose digit turned the sound's, at its chunk whose code is damaged one
        // byte off the undeclared stream's and two off the sound's: the sound's entries name that chunk more
        // than its header counts, so it is none of the sound's.
        {"an undeclared stream", {{4, 1, '1', true}, {4, 0, 'D'}}},
        {"an undeclared stream", {{4, 1, '1', true}, {4, 2, 0}}},
        // A sound chunk and the undeclared stream's chunk behind it damaged so that the walk loses its place
        // over both: one span lost as silence, which holds the other chunk, header and all, past what the
        // sound's header counts. The silence is what the header leaves, so later sound keeps its time.
        {"an undeclared stream", {{18, 0, ' '}, {17, 3, 0}, {17, 11, 254, true}, {18, 4, 0}}},
        {"an undeclared stream", {{10, 1, '9', true}, {11, 0, 0}, {12, 6, 55}, {10, 4, 161}}},
        // A sound entry's digit turned the other sound stream's, at its whole chunk, while another entry of
        // that stream states a size megabytes long, so that neither stream's entries count as they should:
        // the one silence that the first stream is given is just what it holds past its header's count, and
        // no sound of its own.
        {"two sound streams", {{26, 1, '1', true}, {29, 14, 32, true}}},
        {"two sound streams", {{5, 1, '1', true}, {8, 15, 2, true}}},
        // An undeclared stream's entry whose digit turned the sound's, at its whole chunk, while a sound
        // entry's code is damaged so that the sound's entries are as many as its header counts; and the
        // same with the chunk's digit and its entry's gone, and a sound chunk's size and its entry's code
        // damaged: the sound then holds just that chunk past its header's count, and its code is not the
        // sound's.
        {"an undeclared stream", {{25, 1, '1', true}, {8, 1, 233, true}}},
        {"an undeclared stream", {{18, 1, 0, true}, {10, 7, 143}, {18, 1, 0}, {10, 0, 0, true}}},
        // Two sound entries' digit damaged alike into a code that no header declares, one of them at a sound
        // chunk whose size is damaged too: the other entry's whole sound chunk shows that the code is no
        // stream's, and the damaged chunk is lost as silence in its place.
        {"an undeclared stream", {{6, 0, '4', true}, {6, 6, 110}, {15, 0, '4', true}}},
        // A sound entry one byte longer than its chunk's whole odd size, where the writer left out pad bytes
        // and the next header stands right behind the chunk: its code is whole, though its size, or the code
        // of the chunk after it, was damaged. The byte behind the chunk is no payload of its.
        {"odd sizes without pad bytes", {{15, 12, 52, true}, {16, 6, 64}}},
        {"odd sizes without pad bytes", {{3, 12, 52, true}, {5, 3, '`'}}},
        // A sound entry's size damaged to take in the picture behind its chunk, whose code is damaged too,
        // where the writer left out pad bytes: the next entry names that picture right behind the chunk's
        // whole odd size.
        {"odd sizes without pad bytes", {{21, 12, 155, true}, {22, 1, 0}}},
        // An entry's offset damaged onto a later whole chunk of its stream, code and size, which that chunk's
        // own entry names in its place: the entry out of the file's order is the damaged one, and the chunk
        // that it named is a sample in its place. A picture's, a sound chunk's, and one whose size is
        // damaged too, onto the other sound stream's chunk, while that stream's next entry's code is damaged.
        {"two sound streams", {{3, 8, 0, true}, {3, 9, 21, true}}},
        {"two sound streams", {{2, 8, 0x9e, true}, {2, 9, 0x12, true}}},
        {"two sound streams", {{8, 0, 197, true}, {0, 9, 8, true}, {0, 14, 2, true}}},
        // The standard index behind the last sound chunk with its size damaged, its code two bytes off, or
        // one byte off while the code in its fields is damaged too, and the super index entry that names it
        // moved into the sound chunk: its fields' size leads on to the next index, so the sound chunk before
        // it is whole.
        {"OpenDML in one part",
         {{23, 8 + 628 + 1, 181}, {23, 8 + 628 + 2, '2'}, {23, 8 + 628 + 5, 58}, {-1, 0, 254}}},
        {"OpenDML in two parts, variable and odd sizes",
         {{11, 8 + 314 + 1, 'S'}, {11, 8 + 314 + 4, 76}, {11, 8 + 314 + 17, 'u'}, {-1, 1, 8}}},
        // The movie list's size and the last chunk's damaged, and one or two bytes of the old index's code
        // damaged to zero, with an entry's offset or size damaged too: the search behind the last chunk stops
        // at the old index, whose entries follow to the end, and reads none of them as chunks.
        {"variable sizes", {{0, -7, 106}, {23, 6, 167}, {23, 638, 0}, {2, 8, 172, true}}},
        {"variable sizes", {{0, -6, 188}, {23, 636, 0}, {23, 6, 175}, {23, 638, 0}, {4, 12, 73, true}}},
        // A sound chunk's size damaged to lead nowhere and its entry's one byte short of the room up to the
        // next chunk, with pad bytes and without: the last byte of that room is no zero, so no pad byte.
        {"odd sizes without pad bytes", {{19, 5, 141}, {19, 12, 43, true}}},
        {"odd sizes with pad bytes", {{13, 6, 16}, {13, 12, 43, true}}},
        // An odd sound chunk's size damaged to another odd one that leads nowhere, and its entry's turned
        // even
        // to name just the room up to the next chunk: the room ends in the zero of its pad byte, as the
        // stated
        // size's low bit says, so that byte is no sound.
        {"odd sizes with pad bytes", {{9, 4, 49}, {9, 12, 52, true}}},
        // The movie list's size, the last chunk's size and the old index's header damaged together: the
        // index's entries, which name chunks walked before, end the list where its header stands, though
        // the chunk that an entry names has a damaged size, known by the room up to the next chunk, or the
        // first entry's flags are damaged.
        {"odd sizes without pad bytes", {{0, -5, 127}, {23, 5, 0}, {23, 323, 0}, {1, 6, 207}}},
        {"odd sizes with pad bytes", {{0, -5, 147}, {23, 4, 145}, {23, 326, 130}, {0, 7, 42, true}}},
        // A sound entry's digit damaged, at its whole chunk, while the undeclared stream's next entry's digit
        // turned the sound's, so that the sound's entries are as many as its header counts: the damaged
        // entry is still the sound's, and the undeclared chunk none of it.
        {"an undeclared stream", {{3, 0, 0, true}, {4, 1, '1', true}}},
        {"an undeclared stream", {{3, 0, 'x', true}, {4, 1, '1', true}}},
        // Not where the entry's code is as near the undeclared stream's and the chunk's digit was damaged
        // into the sound's: the chunk is then lost, not taken for sound.
        {"an undeclared stream", {{4, 1, 0, true}, {4, 1, '1'}}},
        // The same with its code one byte off and its count damaged too, so that no size that its fields
        // give leads on: its code and fields, which name the pictures' chunks, still tell it, and the sound
        // chunk before it is whole.
        {"OpenDML in two parts, variable and odd sizes",
         {{11, 8 + 314 + 3, 19}, {11, 8 + 314 + 6, 61}, {11, 8 + 314 + 14, 64}, {-1, 5, 182}}},
        {"OpenDML in two parts, variable and odd sizes",
         {{23, 8 + 314 + 1, 141}, {23, 8 + 314 + 7, 25}, {23, 8 + 314 + 13, 23}, {-1, 16 + 4, 192}}},
        // Near the start of the list, where no interleave is known yet: a whole sound chunk, then a picture
        // whose code is damaged but whose size, the pictures' one size, leads to a sound header one byte off
        // whose size leads nowhere. The picture is lost in its place between two sound chunks, and the one
        // before it is whole.
        {"reserved room, no index", {{2, 0, 'p'}, {2, 1, '1'}, {2, 3, 'g'}, {3, 1, '5'}, {3, 7, 38}}},
        // A sound chunk's size damaged to lead into the whole picture behind it, whose size, the pictures'
        // one size, leads to a damaged header: the picture is whole, and the two damaged chunks around it are
        // each lost in their place.
        {"reserved room, no index", {{1, 4, 136}, {3, 1, 0}, {3, 2, 'u'}, {3, 3, '0'}, {4, 3, 0}}},
        // Room whose zeros end where its own size does, then a "rec " list whose code keeps two bytes, its
        // size damaged and its type one byte off, and a picture whose code lost its first byte: the list's
        // header stands between the room and the picture, which is lost in its place.
        {"rec lists and JUNK, no index",
         {{16, -11, 241}, {16, -10, 211}, {16, -7, 130}, {16, -3, 0}, {16, 0, 0}}},
        // A sound chunk's size damaged inside a "rec " list whose size is two short, then room whose code is
        // one byte off and the next list, whose code lost its first byte to a zero: the room's own size ends
        // its zeros at that list, so the sound lost is just its chunk and no room.
        {"rec lists and JUNK, no index",
         {{12, 2, 0}, {16, -12, 0}, {14, 6, 144}, {15, 1, 226}, {13, -8, 208}}},
        // The movie list's size and the old index's size damaged, and a chunk before the index whose size
        // reaches over its header: the index's whole code and a first entry that names a chunk of its code
        // and size end the list there.
        {"idx1 from the list", {{0, -6, 104}, {22, 5, 4}, {23, 642, 178}}},
        {"idx1 with missing entries", {{0, -8, 13}, {23, 4, 220}, {23, 642, 64}, {9, 0, '8', true}}},
        // A sound chunk's letter gone and its entry damaged, while a picture's entry's offset is moved into
        // the sound chunk's body: what is left of the sound chunk's code is the sound's, and its size leads
        // on to the whole picture behind it, so it hides no chunk, and that entry names no picture there.
        {"OpenDML in three parts", {{5, 3, 0}, {5, 7, 2, true}, {6, 0, 38, true}}},
        // A sound entry's offset one header's length early, onto its chunk's damaged header, while the
        // picture before it and that picture's entry are damaged too: the entry names the chunk behind the
        // header, and no byte of the header is given as sound.
        {"black pictures and silent sound", {{4, 1, 0}, {5, 8, 246, true}, {5, 3, 0}, {4, 13, 39, true}}},
        // The movie list's code left with two bytes and its type whole, or its code whole and its type left
        // with two, and the first picture's code and size damaged too: six of the list's eight bytes and a
        // size that leads to what follows such a list tell it, and only the first picture is lost.
        {"reserved room, no index", {{0, -11, '1'}, {0, 0, 0}, {0, 3, 'g'}, {0, -12, 0}, {0, 4, 70}}},
        {"reserved room, no index", {{0, 1, 0}, {0, 6, 1}, {0, -1, '6'}, {0, 2, '6'}, {0, -3, 'g'}}},
        // A sound entry's size damaged to reach just over the room behind its chunk, whose code is one byte
        // off and whose size leads on: the chunk's whole header holds, and the room is no sound.
        {"rec lists and JUNK", {{6, 1, 20}, {5, 12, 134, true}}},
        // The first picture's code one byte off and the first silent chunk's code left with one digit and
        // its size damaged, before any sound was read: the picture's one size leaves room for sound in whole
        // sample frames before the next whole picture, so the picture and the sound are each lost in place.
        {"black pictures and silent sound, no index",
         {{0, 0, 0}, {1, 1, 17}, {1, 2, 0}, {1, 3, 226}, {1, 5, 0}}},
        // A sound chunk's size damaged to lead nowhere, and the picture behind it one byte off its code,
        // where
        // the sound's last byte is a digit: the header one byte early is one byte off a code too, and its
        // size a picture's with a pad byte, but chunks stand at even places, so the picture's header is the
        // one at the sound's end and the sound keeps its length.
        {"two sound streams, no index", {{17, 6, 64}, {18, 1, 'd'}, {18, -1, '0'}}},
        // Every silent chunk of the odd size damaged, one of them to a smaller size that ends in its own
        // silence: no whole chunk has either size, and the zeros run on to a whole code, so the chunk reaches
        // it and later sound keeps its time.
        {"black pictures and silent sound, no index",
         {{15, 4, 0}, {3, 4, 222}, {19, 6, 8}, {11, 1, 0}, {7, 0, 123}, {23, 4, 82}}},
        // A silent chunk's letter and size damaged, its size ending in its own silence, and the black picture
        // behind it left with one digit of its code and a size that leads nowhere: the zeros run on to the
        // next whole code, and that room holds just the missing sound and a picture, each lost in its place.
        {"black pictures and silent sound, no index",
         {{1, 3, 'j'}, {1, 4, 121}, {2, 0, 0}, {2, 3, 0}, {2, 7, 95}}},
        // The first picture's entry damaged in its offset, onto the sound chunk behind it, and in its size,
        // past the end of the list, with the sound's own entry whole or its size damaged too: the sound
        // chunk is its own entry's, and the picture that no entry names keeps its place.
        {"variable sizes", {{0, 8, 68, true}, {0, 13, 53, true}}},
        {"variable sizes", {{0, 8, 68, true}, {0, 13, 53, true}, {1, 14, 145, true}}},
        // A sound chunk's digit turned the pictures' and its first letter damaged, so that its code is one
        // byte off a picture's, and its size damaged to lead nowhere, behind a picture where pictures never
        // follow one another: it is the sound lost in its place, and half a sound code that stands in its
        // body by chance begins no chunk there.
        {"variable sizes, no index",
         {{13, 1, '0'}, {13, 2, '{'}, {13, 6, 208}, {13, 8 + 564, '1'}, {13, 8 + 566, 'b'}}},
        // A silent chunk's size damaged short, into its silence, where the picture behind it keeps only some
        // of its header: a size that leads to the next whole code, or the two digits of the pictures whose
        // one size does. The zeros are the silence, and the picture is lost in its place.
        {"black pictures and silent sound, no index",
         {{1, 4, 0}, {5, 5, 0}, {6, 0, 176}, {6, 1, '1'}, {7, 4, 131}}},
        {"black pictures and silent sound, no index", {{3, 5, 0}, {4, 2, 0}, {4, 3, 0}, {4, 4, 0}}},
        // A black picture left with the two digits of its code and its whole size, behind a whole silent
        // chunk and before a silent chunk whose code and size are damaged: the picture's digits and its
        // stream's one size say that the silent chunk before it is whole, and each damaged one is lost in
        // its place.
        {"black pictures and silent sound, no index",
         {{18, 2, 223}, {18, 3, 0}, {19, 0, 0}, {19, 3, 0}, {19, 4, 0}}},
        // A silent chunk's code and size damaged, its size ending in its silence, before a black picture
        // whose code lost its first byte to a zero and whose size is damaged: the zeros end at an odd place,
        // where half a sound code stands, but the picture's code one byte off stands at the even place
        // before it.
        {"black pictures and silent sound, no index", {{15, 2, 230}, {15, 5, 0}, {16, 0, 0}, {16, 4, 98}}},
        // A sound chunk's size damaged to reach four bytes on, into the size of the picture behind it, which
        // damage wiped, while that picture's code lost its first byte: a zero code that nothing whole
        // follows is no guide, and the size that the sound's chunks had ends it at the picture's header.
        {"variable sizes, no index", {{19, 4, 92}, {20, 0, 0}, {20, 4, 0}}},
        // A sound chunk's code damaged into a picture code of another letter than the pictures' chunks have,
        // its size whole: the pictures are then one more than their header counts and the sound short by
        // just that chunk, and a writer gives a stream's chunks one code, so it is the sound's.
        {"variable sizes, no index", {{17, 1, '0'}, {17, 2, 'd'}}},
        // A sound chunk left with one letter of its code and its whole size, and the picture behind it with
        // a damaged letter and a size that leads nowhere: the whole picture before them keeps its place,
        // though the sound's size is one that its chunks have had.
        {"variable sizes, no index", {{21, 0, '2'}, {21, 1, 137}, {21, 3, 205}, {22, 3, 23}, {22, 7, 217}}},
        // The first picture's size damaged to lead nowhere, the next picture's code left with its letters and
        // the sound behind it with one digit wrong: the whole sound chunk between them stands, as its size
        // leads to the damaged picture header whose own size ends the room at the next whole code.
        {"variable sizes, no index", {{0, 6, 128}, {2, 0, 0}, {2, 1, '2'}, {3, 0, '1'}}},
        // A picture's letters damaged, its digits and its one size whole, and the sound chunk behind it left
        // with a digit and a letter and its size damaged to lead nowhere: the picture is lost in its place,
        // first in the list or behind a whole sound chunk, and later pictures keep theirs.
        {"reserved room, no index", {{0, 2, 0}, {0, 3, 'k'}, {1, 0, '1'}, {1, 2, '='}, {1, 7, 122}}},
        {"no index", {{4, 2, 173}, {4, 3, 233}, {5, 1, 8}, {5, 2, 's'}, {5, 6, 190}}},
        // A sound chunk's size damaged to take in the picture behind it, whose letters are damaged, and the
        // sound chunk behind that one byte off its code: the picture's digits and its one size lead on to
        // that code, so the first sound chunk ends at the picture, which is lost in its place.
        {"reserved room, no index", {{21, 5, 10}, {22, 2, 0}, {22, 3, 'k'}, {23, 0, 153}}},
        // The first sound chunk's size damaged to lead nowhere, the picture behind it left with its letters
        // and its size whole, the sound behind that with one digit wrong, and the last sound's size damaged
        // too, before the interleave is known: the picture's size ends the room at the next whole code, so
        // the sound before it is lost in its place and the picture stands apart.
        {"variable sizes, no index", {{1, 6, 40}, {2, 0, '4'}, {2, 1, 0}, {3, 1, 'X'}, {23, 6, 128}}},
        // A silent chunk's size damaged short, into its silence, before a black picture left with one byte of
        // its code: the sound is short of its header's length by just the zeros up to the picture's header.
        {"black pictures and silent sound, no index", {{21, 4, 0}, {22, 0, 0}, {22, 1, '4'}, {22, 2, 'e'}}},
        // A sound entry's size damaged to reach over the picture behind its chunk, whose code is damaged, and
        // over the whole chunks behind that, where the picture's entry moved by as much: the index agrees
        // with itself, but the whole headers it takes in outvote it, and the sound keeps its chunk's size.
        {"reserved room", {{12, 0, 0}, {11, 13, 6, true}, {12, 9, 21, true}}},
        // A sound chunk's digits damaged into an undeclared stream's, or into a letter and a digit, its size
        // whole, behind or before another sound chunk: the sound is short of its header's length by just
        // the one size of its chunks, so the chunk is its, lost in its place, and later sound keeps its time.
        {"sound at its own rate, no index", {{13, 0, '4'}}},
        {"sound at its own rate, no index", {{13, 0, 'f'}, {13, 1, '5'}}},
        {"sound at its own rate, variable sizes, no index", {{1, 0, '1'}}},
        // Two such sound chunks far apart, the sound short by two of its chunks.
        {"sound at its own rate, no index", {{1, 0, '7'}, {16, 1, '3'}}},
        {"sound at its own rate, variable sizes, no index", {{2, 1, '8'}, {27, 1, '6'}}},
        // A sound chunk's code and size damaged past knowing behind a whole sound chunk: the whole one has
        // the sound's one size, and the room from its end to the next whole code holds just one more sound
        // chunk, so it keeps its place and only the damaged one is lost, among pictures of one size and of
        // any.
        {"sound at its own rate, no index", {{8, 0, 233}, {8, 1, 72}, {8, 3, 35}, {8, 5, 181}}},
        {"sound at its own rate, variable sizes, no index",
         {{19, 0, 41}, {19, 1, 233}, {19, 2, 140}, {19, 7, 198}}},
        // So does the first sound chunk, before any other has given the sound its one size, where the room
        // holds just one more chunk of its own size.
        {"sound at its own rate, no index", {{2, 0, 147}, {2, 2, 107}, {2, 3, 199}, {2, 6, 83}}},
        {"sound at its own rate, variable sizes, no index",
         {{2, 0, 83}, {2, 2, 140}, {2, 3, 111}, {2, 5, 139}}},
        // A sound chunk's size damaged to lead on over the next sound chunk, whose letter and size are
        // damaged, and over the whole picture behind it: cut at that picture, the room holds the sound's one
        // size and one more sound chunk, so only that one is lost.
        {"sound at its own rate, no index", {{15, 5, 19}, {16, 3, 187}, {16, 5, 146}}},
        // The first two sound chunks' headers damaged in a row, the first's size to lead nowhere and the
        // second's code past knowing: both are lost, each in its place, the second given to the sound as the
        // lost chunk before it is of just its size, so later sound keeps its time.
        {"sound at its own rate, no index", {{1, 6, 110}, {2, 0, 32}, {2, 2, 204}}},
        {"sound at its own rate, variable sizes, no index", {{1, 7, 212}, {2, 1, 137}, {2, 2, 70}}},
        // The last sound chunk's code and size damaged past knowing, behind a whole sound chunk or one whose
        // size is damaged too: the sound's header counts just what the rest of the list holds behind one more
        // header, so the chunk before has the sound's one size and only the last is lost.
        {"sound at its own rate, no index", {{31, 5, 55}, {32, 1, 144}, {32, 3, 71}, {32, 5, 43}}},
        {"sound at its own rate, variable sizes, no index",
         {{32, 0, 21}, {32, 1, 175}, {32, 3, 147}, {32, 7, 74}}},
        // A sound chunk's digit damaged next to another sound chunk, and its entry's offset damaged to name
        // past the end or inside a payload: the entries on either side name the chunks around it, whose
        // letters and size are the entry's, so it keeps its place and later sound stays at its time.
        {"sound at its own rate", {{2, 0, '4'}, {2, 11, 68, true}}},
        {"sound at its own rate, variable sizes", {{27, 0, '8'}, {27, 8, 58, true}}},
        // So where the chunk's digits turned the pictures' and its code is whole, or where the entry's
        // offset was damaged onto a chunk that an earlier entry names.
        {"sound at its own rate, variable sizes", {{1, 10, 53, true}, {1, 1, '0'}}},
        {"sound at its own rate", {{16, 9, 0, true}, {16, 1, '9'}}},
        // A sound entry's offset damaged onto a later sound chunk whose letter is damaged, which its own
        // entry names too: the entry out of the index's order names no sample, and its own chunk stands.
        {"sound at its own rate", {{15, 3, 13}, {7, 9, 31, true}}},
        // A sound entry's offset damaged onto the last sound chunk, of another size, and that chunk's entry
        // damaged onto a picture: the entry out of the index's order names no sample, and both chunks stand
        // in their places.
        {"sound at its own rate", {{8, 9, 68, true}, {32, 9, 0, true}}},
        // A sound entry's offset damaged onto a later sound chunk of its size, whose own entry's size is
        // damaged: the entry out of the index's order names no sample, and the later chunk is its own
        // entry's.
        {"sound at its own rate", {{27, 15, 32, true}, {19, 9, 57, true}}},
        {"sound at its own rate", {{10, 9, 38, true}, {18, 12, 2, true}}},
        // A sound chunk's digit and a digit of its entry's code damaged apart, next to another sound chunk:
        // each code is one byte off the sound's, and place and size agree, so the chunk is the sound's.
        {"sound at its own rate, variable sizes", {{2, 1, '5'}, {2, 1, 0, true}}},
        {"sound at its own rate", {{16, 0, 143, true}, {16, 1, '5'}}},
        // So where the entry's damaged digits look like those of a stream that no header declares, of which
        // the map holds no chunk.
        {"sound at its own rate, variable sizes", {{2, 0, '4', true}, {2, 1, '3'}}},
        {"sound at its own rate, variable sizes", {{8, 0, '4', true}, {8, 0, '8'}}},
        // A sound chunk's digit damaged next to another sound chunk, and its entry's size wiped to 0: the
        // chunk keeps its time as silence of its own size.
        {"sound at its own rate, variable sizes", {{5, 13, 0, true}, {5, 0, '8'}}},
        {"sound at its own rate", {{16, 13, 0, true}, {16, 0, '8'}}},
        // The old index's size damaged short, and a sound chunk's digit next to another sound chunk: the
        // entries fill the rest of the file, so the index does, and names the chunk.
        {"sound at its own rate", {{32, 344 + 8 + 5, 0}, {19, 0, '2'}}},
        {"sound at its own rate", {{32, 344 + 8 + 5, 0}, {2, 0, '8'}}},
        // The last sound chunk's size damaged to lead nowhere and the header of the one behind it, before the
        // index, too damaged to be known: the walk takes the room up to the index for the first, but its
        // entry ends at the header of the next entry's chunk, which ends the room, so both keep their sizes.
        {"sound at its own rate", {{31, 6, 29}, {32, 0, 168}, {32, 2, 227}, {32, 5, 91}}},
        {"sound at its own rate, variable sizes", {{31, 7, 228}, {32, 0, 250}, {32, 3, 193}, {32, 4, 161}}},
        // Such a sound chunk's letters turned a picture's, its digits the sound's or an undeclared stream's,
        // among pictures of any size: the pictures hold just what their header counts, so the letters were
        // damaged too.
        {"sound at its own rate, variable sizes, no index", {{1, 2, 'd'}}},
        {"sound at its own rate, variable sizes, no index", {{18, 1, '9'}, {18, 2, 'd'}}},
        // A picture's digit damaged into another, naming a stream that no header declares, where sound
        // follows sound about as often as it follows a picture: and another picture's size damaged, or a
        // second picture's digit. The pictures fall short of their header by just those chunks, which keep
        // their places.
        {"sound at its own rate, variable sizes, no index", {{6, 0, '1'}, {22, 4, 0}}},
        {"sound at its own rate, variable sizes, no index", {{6, 1, '4'}, {17, 1, '8'}}},
        // A picture left with a digit and a letter of its code, or with its letters alone, its size whole,
        // and a sound chunk's size damaged near it.
        {"sound at its own rate, variable sizes, no index", {{28, 0, '5'}, {28, 3, 128}, {29, 6, 216}}},
        {"sound at its own rate, variable sizes, no index", {{3, 0, '2'}, {3, 1, 252}, {10, 6, 159}}},
        // The same with the picture's size damaged too, and the size of the sound chunk behind it: the room
        // up to the next whole chunk is the picture's.
        {"sound at its own rate, variable sizes, no index",
         {{20, 0, '6'}, {20, 3, 0}, {20, 4, 100}, {21, 5, 86}}},
        // A picture's digit damaged into the sound's, its letters and size whole, and another picture's into
        // a stream that no header declares: the sound holds just that picture more than its header counts.
        {"sound at its own rate, variable sizes, no index", {{3, 1, '1'}, {9, 1, '2'}}},
        // A picture's size damaged to take in every chunk behind it up to the end of the list: the whole
        // header behind its own bytes ends it.
        {"sound at its own rate, variable sizes, no index", {{9, 5, 44}}},
        // The movie list's size damaged short and the last sound chunk's size damaged to reach past the end
        // of the file, which the part's size says is whole, and a picture's letter damaged: the last sound
        // chunk ends with the file, in its place, and the lost picture holds no sound.
        {"sound at its own rate, variable sizes, no index", {{0, -7, 0}, {11, 3, 143}, {32, 5, 65}}},
        // One such sound chunk, and the last sound chunk, shorter than the others, with its letters or digits
        // turned the pictures': that one goes back to the sound, as the pictures are one more than their
        // header counts, though the sound is then still short by one of its chunks, which takes the other.
        {"sound at its own rate, variable sizes, no index", {{19, 0, '8'}, {32, 3, 'c'}}},
        {"sound at its own rate, variable sizes, no index", {{13, 1, '9'}, {32, 1, '0'}}},
        // One such sound chunk, where the movie list's size and the last, shorter sound chunk's are damaged
        // to reach past the end: the sound is short by one of its chunks and by less than one more, the last.
        {"sound at its own rate, no index", {{0, -5, 195}, {32, 5, 154}, {19, 0, '1'}}},
        // A picture left with one digit of its code, or none, its size whole, and the sound chunk behind it
        // damaged in its size or its code, where sound follows sound about as often as it follows a picture:
        // the pictures fall short of their header by just that chunk, and the sound holds what its header
        // counts, so the chunk is a picture, dropped in its place.
        {"sound at its own rate, variable sizes, no index",
         {{20, 0, 202}, {20, 2, 210}, {20, 3, 8}, {21, 4, 117}}},
        {"sound at its own rate, variable sizes, no index",
         {{20, 0, '9'}, {20, 1, 'p'}, {20, 2, 'P'}, {21, 3, 16}}},
        // So where a letter and the size of a picture of one size are damaged, the size by its low bit.
        {"sound at its own rate, no index", {{14, 3, 'k'}, {14, 4, 63}, {20, 0, 191}}},
        // The last, shorter sound chunk with half of its code left, its size whole, and a picture's size
        // damaged: the sound falls short by just that chunk, and the pictures hold what their header counts.
        {"sound at its own rate, variable sizes, no index", {{3, 7, 4}, {32, 1, '9'}, {32, 2, 0}}},
        // A picture's digit damaged into the sound's, its size whole or damaged, and a sound chunk's digit
        // into a stream that no header declares: the pictures fall short by just that chunk, and the sound
        // without it falls short by just one of its chunks, which the other is.
        {"sound at its own rate, variable sizes, no index", {{9, 1, '1'}, {16, 1, '5'}}},
        {"sound at its own rate, variable sizes, no index", {{20, 1, '1'}, {20, 7, 17}, {16, 0, '2'}}},
        // Two sound chunks side by side, the first's size damaged and the second's code and size, taken for
        // one chunk: the sound holds just the header between them more than its header counts, and each is
        // silence of its own size in its place. So where the second is the last, shorter one.
        {"sound at its own rate, variable sizes, no index",
         {{12, 7, 239}, {13, 2, 'g'}, {13, 3, 0}, {13, 6, 75}, {32, 0, 6}}},
        {"sound at its own rate, no index", {{31, 7, 30}, {32, 2, 'N'}, {32, 3, 'B'}, {32, 4, 108}}},
        // So where the first's header is whole and its size leads to the second's damaged header, behind a
        // picture whose size is damaged: the first is whole, and only the second is lost.
        {"sound at its own rate, variable sizes, no index", {{5, 4, 30}, {3, 5, 0}, {5, 1, 0}, {5, 0, '1'}}},
        // The sizes of the file and of the movie list damaged, and the last, shorter sound chunk's size, with
        // a
        // picture's size and a sound chunk's letter: the walk ends before the last chunk, which stands in its
        // place behind it, and the lost picture holds no sound.
        {"sound at its own rate, variable sizes, no index",
         {{0, -319, 73}, {0, -7, 0}, {32, 6, 2}, {3, 6, 211}, {7, 3, 0}}},
        // A sound chunk's digit damaged into a stream that no header declares and its size to lead exactly
        // to a picture's code far on: the chunk swallowed all between, its size is in doubt, and the whole
        // headers in its body end it.
        {"sound at its own rate, no index", {{5, 0, '2'}, {5, 5, 36}}},
        // A sound chunk's letter gone, and the picture behind it damaged in its code and size, taken with it
        // for one chunk, with another sound chunk's size damaged elsewhere: the sound holds just the picture
        // and its header more than its header counts, and of the chunks that may hold them, the one that
        // keeps its stream's one size when they are taken off does.
        {"sound at its own rate, variable sizes, no index",
         {{13, 3, 0}, {14, 0, ' '}, {14, 1, 'l'}, {14, 7, 63}, {23, 6, 51}}},
        // A picture's letter damaged, and the low bit of the last, shorter sound chunk's size: the pictures
        // are one more than their header counts, and the sound short by just that chunk, whose whole code is
        // the sound's.
        {"sound at its own rate, variable sizes, no index", {{11, 3, 'a'}, {32, 4, 87}}},
        // The first sound chunk's size damaged to land halfway to the next whole code, past the damaged
        // headers of the picture behind it and of the sound behind that: the room holds just one more chunk
        // of that size, but where its header would stand are a picture's bytes, so the size is not the
        // sound's, with sound of one byte a sample frame or of two, and of one sound stream or two.
        {"odd sizes, no index", {{1, 4, 100}, {2, 1, 0}, {3, 7, 229}}},
        {"two sound streams, no index", {{2, 4, 148}, {3, 4, 0}, {4, 3, 0}}},
        // A sound chunk's header damaged, and the letters of the undeclared stream's chunk behind it: a lost
        // chunk behind a lost sound chunk of its size may be the undeclared stream's, whose other chunks the
        // list holds, and is not given to the sound.
        {"an undeclared stream", {{4, 2, 's'}, {3, 9, 7, true}, {4, 14, 228, true}, {3, 3, 44}}},
        // The entry of an undeclared stream's chunk given the sound's digit, its offset damaged to name
        // nothing: the chunk between its neighbours' chunks bears the undeclared code of other chunks, and
        // stays that stream's.
        {"an undeclared stream", {{11, 8, 66, true}, {3, 8, 6, true}, {11, 1, '1', true}}},
        // Two sound chunks side by side whose headers are damaged, the first one's size leading into the
        // second one's body: the span holds just two chunks of the sound's one size and a header, and is
        // two silences of that size, not one that moves all later sound by a header's bytes. So where the
        // second is the last, shorter chunk and the header counts just what is left for it.
        {"sound at its own rate, no index", {{1, 4, 46}, {2, 1, 211}, {2, 5, 18}, {21, 7, 116}, {2, 2, 0}}},
        {"sound at its own rate, no index", {{32, 2, 78}, {32, 3, 66}, {31, 7, 30}, {32, 4, 108}}},
        // A sound chunk's digit damaged and its size damaged to lead on, by chance, to a whole header far
        // behind it: a size that none of the sound's chunks had is in doubt under a damaged code too, and the
        // whole header in its body ends it.
        {"sound at its own rate, no index", {{5, 0, 50}, {5, 5, 36}}},
        // So under a code that keeps the sound's digits alone, which the walk reads as a code of its stream.
        {"sound at its own rate, no index", {{13, 5, 36}, {13, 3, 102}, {13, 2, 90}}},
        // A sound chunk's size four bytes over, into the next one's header, whose letter and size are
        // damaged: the sound's one size ends it at that header, and the chunk behind is lost in its place.
        {"sound at its own rate, no index", {{27, 5, 0}, {26, 4, 4}, {27, 2, 55}}},
        // A picture between two sound chunks with a letter and its size's low bit damaged, where sound
        // follows sound about as often as it follows a picture: its digits, its letter left and its size with
        // the pad byte, the pictures' one size, make it a dropped frame in its place.
        {"sound at its own rate, no index", {{14, 3, 107}, {20, 0, 191}, {14, 4, 63}}},
        // A picture's code and size damaged and the code of the sound chunk behind it: the walk takes both
        // for one sound chunk, which holds just a picture and its header more than the sound's header
        // counts, at its start, where what is left of its code is the picture's.
        {"sound at its own rate, no index", {{10, 6, 242}, {9, 5, 19}, {10, 0, 18}, {9, 1, 201}}},
        // A whole chunk whose size leads to a header with three bytes of its code damaged, and the header
        // behind that one damaged too: the header it leads to keeps half of one that the writer writes, so
        // the chunk is whole. A sound chunk before a picture among uncompressed pictures, before a sound
        // chunk among pictures of any size, and a picture before a sound chunk.
        {"uncompressed with mono sound, no index",
         {{32, 1, 210}, {32, 2, 179}, {32, 3, 43}, {33, 0, 192}, {33, 1, 38}, {33, 6, 26}}},
        {"Motion-JPEG with stereo sound, no index",
         {{24, 1, 247}, {24, 2, 0}, {24, 3, 81}, {25, 1, 71}, {25, 4, 142}}},
        {"Motion-JPEG with stereo sound, no index",
         {{29, 0, 162}, {29, 2, 191}, {29, 3, 113}, {29, 7, 176}, {30, 0, 82}}},
        // A picture's header left with one digit and half of its size, behind a whole chunk, whose size leads
        // to the next sound chunk's damaged header: it keeps half of a picture's header, so the two damaged
        // headers in a row each cost only their own chunk.
        {"uncompressed with mono sound, no index",
         {{21, 0, 131}, {21, 1, 112}, {22, 0, 92}, {22, 3, 244}, {22, 5, 138}}},
        // A picture's header left with one digit and its size, before a damaged sound header, among pictures
        // of any size: lost, it is the pictures', whose header it keeps half of, and not the sound's.
        {"Motion-JPEG with stereo sound, no index", {{9, 0, 33}, {9, 2, 5}, {9, 3, 205}, {10, 2, 125}}},
        // An uncompressed picture left with half of its header and its size damaged, before a damaged sound
        // header: its one size leads to that header, which keeps half of the sound's in its turn.
        {"uncompressed with mono sound, no index",
         {{23, 0, 140}, {23, 3, 238}, {23, 4, 253}, {24, 1, 13}, {24, 2, 211}, {24, 7, 16}}},
        // A Motion-JPEG picture's header left with one letter of its code, after a whole sound chunk, among
        // pictures of any size: the low bytes of its size reach the next header, so it keeps half of a
        // picture's header there and the sound chunk before it is whole. Its size damaged high, and an odd
        // size damaged in its second byte, which reaches that header over its pad byte.
        {"Motion-JPEG with stereo sound, no index", {{3, 0, 202}, {3, 1, 47}, {3, 2, 21}, {3, 6, 83}}},
        {"Motion-JPEG with stereo sound, no index", {{17, 0, 197}, {17, 1, 121}, {17, 2, 36}, {17, 5, 112}}},
        // So where the sound header behind it is damaged too, in its letters and size: the picture's size
        // reaches that header, the first that keeps half of the sound's.
        {"Motion-JPEG with stereo sound, no index",
         {{6, 0, 85}, {6, 1, 55}, {6, 2, 96}, {6, 4, 114}, {7, 2, 111}, {7, 3, 59}, {7, 5, 52}}},
        // The list's last two sound chunks damaged behind a whole picture: the first keeps a letter and its
        // size, half of a sound header, though no chunk is found behind it; the picture is whole.
        {"Motion-JPEG with stereo sound, no index",
         {{31, 0, 179}, {31, 1, 225}, {31, 3, 199}, {32, 0, 126}, {32, 2, 146}, {32, 7, 176}}},
        // The second sound chunk's size damaged, with only one sound chunk before it, and the picture's
        // letters behind it: the size of the one sound chunk seen ends it at the picture's header, which
        // keeps half of a picture's, so it is sound of that size and the picture is lost in its place.
        {"Motion-JPEG with stereo sound, no index", {{2, 4, 87}, {3, 2, 125}, {3, 3, 199}, {3, 7, 43}}},
        // A picture's header left with one digit and a sound header behind it left with a digit and a
        // letter, both sizes damaged: the span the walk lost holds two chunks, split where the sound's header
        // keeps half of one, each lost in its place.
        {"Motion-JPEG with stereo sound, no index",
         {{9, 1, 15}, {9, 2, 72}, {9, 3, 104}, {9, 7, 146}, {10, 0, 127}, {10, 3, 13}, {10, 5, 234}}},
        // So where the sound's header keeps a digit, a palette change's first letter and its size, in a
        // movie with no palette: that letter names no pictures.
        {"Motion-JPEG with stereo sound, no index",
         {{5, 1, 106}, {5, 2, 112}, {6, 0, 49}, {6, 1, 23}, {6, 7, 96}}},
        // The first picture's digit and the first sound chunk's digit and letter damaged, before any sound
        // chunk is whole: the sound header keeps two bytes of its code and could keep its size, more than
        // a picture's could, so it is sound.
        {"Motion-JPEG with stereo sound, no index", {{0, 1, 55}, {1, 0, 105}, {1, 2, 168}}},
        // But not over a stream whose sizes are known: the second sound stream's chunk, left with a digit and
        // its letters, is not the first's, whose chunks until then were all lost.
        {"two sound streams, no index", {{1, 1, 0}, {4, 0, 52}, {5, 1, 88}}},
        // An uncompressed picture's header left with a digit, a letter and its size, before a sound header
        // that kept none of its code: the picture's one size ends it just a sound chunk short of the next
        // chunk found, so each is lost in its place.
        {"uncompressed with mono sound, no index",
         {{23, 0, 175}, {23, 2, 37}, {24, 0, 199}, {24, 1, 197}, {24, 3, 126}, {24, 5, 115}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.layout);
        const auto named = [&](const Layout& each) { return std::string(each.name) == row.layout; };
        const Layout* layout = nullptr;
        for (const std::vector<Layout>* each : {&Layouts(), &OwnRateLayouts(), &CodedLayouts()})
            if (const auto found = std::ranges::find_if(*each, named); found != each->end()) layout = &*found;
        ASSERT_TRUE(layout);
        const Known known(*layout);
        Bytes bytes = known.bytes;
        std::vector<Change> changes;
        for (const Byte& each : row.bytes) {
            const size_t base = each.chunk < 0
                                    ? known.avi.superIndexEntries[static_cast<size_t>(-1 - each.chunk)]
                                : each.inEntry ? known.avi.chunks[static_cast<size_t>(each.chunk)].entry
                                               : known.avi.chunks[static_cast<size_t>(each.chunk)].header;
            const auto offset = static_cast<size_t>(static_cast<ptrdiff_t>(base) + each.at);
            changes.push_back({offset, bytes[offset], each.value});
            bytes[offset] = each.value;
        }
        EXPECT_EQ(Judge(known, bytes, changes), "") << Listed(known, changes);
    }
}

}  // namespace
}  // namespace test
