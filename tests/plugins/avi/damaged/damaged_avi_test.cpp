// Damaged AVI files laid out byte by byte, read through rawavi, aviio and the AVI library. Every frame and
// sample that the damage spares comes back at its own place, judged against the bytes that were stored; a
// lost picture is a dropped frame (the one before it again), lost sound is silence of its own length.
#include <gtest/gtest.h>

#include "libs/media/avi_file.h"
#include "pluginhost/include/formats.h"
#include "tests/support/avi_builder.h"
#include "tests/support/folders.h"
#include "tests/support/plugins.h"
#include "tests/support/tools.h"
#include "tests/support/writers.h"
#include "wmlib/include/wmlib.h"

namespace test {
namespace {

using Index = AviBuilder::Index;
using media::FourCc;

constexpr int kFrames = 10;

// What a reader gave back, or what it should.
struct Reading {
    std::vector<Bytes> frames;
    Bytes sound;
};

Reading ThroughPlugin(const char* plugin, const std::string& name) {
    Reading reading;
    const ReadingFile file(plugin, name);
    if (!file) return reading;
    const ImageFormatStruct format = file.Offered(FormatId::kRgb24);
    for (int i = 0; i < file.info.FrameCount; ++i) {
        ImageFormatStruct delivered;
        Bytes pixels = file.ReadFrame(i, format, &delivered);
        pixels.resize(std::min(pixels.size(), static_cast<size_t>(std::max(delivered.ImageSize, 0))));
        reading.frames.push_back(std::move(pixels));
    }
    if (file.info.AudioFormatCount > 0 && file.info.SampleCount > 0)
        reading.sound = file.ReadSamples(0, file.info.SampleCount, file.info.AudioFormats[0]);
    return reading;
}

Reading ThroughLibrary(const std::string& name, const AviBuilder& avi) {
    Reading reading;
    WMLib_FileInfo info;
    AVIReader reader(name.c_str(), &info);
    if (!reader.GetIsValidAVIFile()) return reading;
    for (unsigned i = 0; info.m_Video && i < info.m_NoFrames; ++i) {
        unsigned char* data = reader.LoadVideoFrame(i, kFrames, 1, false);
        reading.frames.emplace_back(data, data ? data + avi.FrameBytes() : data);
        if (data) reader.ReleaseVideoFrame(data);
    }
    if (info.m_Audio) {
        reading.sound.resize(size_t{info.m_NoSamples} * avi.SampleBytes());
        EXPECT_TRUE(reader.LoadAudioSamples(reading.sound.data(), 0, info.m_NoSamples));
    }
    return reading;
}

Reading Stored(const AviBuilder& avi) {
    return {avi.frames, avi.sound};
}

// A lost picture shows the one before it, or the first one after it.
Reading Dropped(Reading reading, std::initializer_list<size_t> lost) {
    for (const size_t frame : lost) reading.frames[frame] = reading.frames[frame > 0 ? frame - 1 : frame + 1];
    return reading;
}

void ExpectSame(const Reading& got, const Reading& want) {
    ASSERT_EQ(got.frames.size(), want.frames.size());
    for (size_t i = 0; i < want.frames.size(); ++i)
        EXPECT_TRUE(got.frames[i] == want.frames[i]) << "frame " << i;
    ASSERT_EQ(got.sound.size(), want.sound.size());
    const auto differ = std::ranges::mismatch(got.sound, want.sound);
    EXPECT_TRUE(differ.in1 == got.sound.end())
        << "sound differs from byte " << differ.in1 - got.sound.begin();
}

// Reads the file through every reader that takes it: rawavi takes no sound.
void ExpectEveryReaderGives(const Bytes& bytes, const AviBuilder& avi, const Reading& want) {
    WriteBytes("damaged.avi", bytes);
    if (want.sound.empty()) {
        SCOPED_TRACE("rawavi");
        ExpectSame(ThroughPlugin("rawavi.vxf", "damaged.avi"), want);
    }
    {
        SCOPED_TRACE("aviio");
        ExpectSame(ThroughPlugin("aviio.vxf", "damaged.avi"), want);
    }
    SCOPED_TRACE("AVI library");
    ExpectSame(ThroughLibrary("damaged.avi", avi), want);
}

// Pictures with sound chunks of `samples` each between them, in step.
AviBuilder Interleaved(AviBuilder::Options options, size_t samples = 400, bool groups = false) {
    AviBuilder avi(options);
    for (int i = 0; i < kFrames; ++i) {
        if (groups) avi.BeginGroup();
        avi.Picture();
        if (options.sampleRate) avi.Sound(samples + static_cast<size_t>(i % 3));
        if (groups) avi.EndGroup();
    }
    return avi;
}

// The place of a chunk's size word, and of the code or size in its index entry.
size_t SizeAt(const AviBuilder& avi, size_t chunk) {
    return avi.chunks[chunk].header + 4;
}
size_t EntryAt(const AviBuilder& avi, size_t chunk) {
    return avi.chunks[chunk].entry;
}

uint32_t Size(const Bytes& bytes, const AviBuilder& avi, size_t chunk) {
    return WordAt(bytes, SizeAt(avi, chunk));
}

// Interleaved pictures and sound: chunk 2k is picture k, 2k + 1 its sound.
constexpr size_t Picture(size_t k) {
    return 2 * k;
}
constexpr size_t SoundOf(size_t k) {
    return 2 * k + 1;
}

struct Case {
    const char* what;
    std::function<AviBuilder()> make;
    std::function<void(Bytes&, const AviBuilder&)> damage;
    std::initializer_list<size_t> lostFrames = {};
    std::initializer_list<size_t> lostSound = {};  // chunks, as silence of their own length
};

// Lost sound chunks of `bytes`, before the damage, as silence in their places.
Reading Silenced(Reading reading, const Bytes& bytes, const AviBuilder& avi,
                 std::initializer_list<size_t> lost) {
    const uint8_t silence = avi.SampleBytes() == 1 ? 0x80 : 0;
    size_t at = 0;
    for (size_t chunk = 0; chunk < avi.chunks.size(); ++chunk) {
        if (avi.chunks[chunk].id != FourCc("01wb")) continue;
        const size_t size = Size(bytes, avi, chunk);
        if (std::ranges::find(lost, chunk) != lost.end())
            std::fill_n(reading.sound.begin() + static_cast<ptrdiff_t>(at), size, silence);
        at += size;
    }
    return reading;
}

void Check(const Case& test) {
    SCOPED_TRACE(test.what);
    AviBuilder avi = test.make();
    Bytes bytes = avi.Build();
    const Reading want = Silenced(Dropped(Stored(avi), test.lostFrames), bytes, avi, test.lostSound);
    test.damage(bytes, avi);
    ExpectEveryReaderGives(bytes, avi, want);
}

AviBuilder::Options WithIndex(Index index) {
    return {.index = index};
}

// A picture whose bytes 8 to 15 look like the header of a chunk of 16 bytes, though its code is none that a
// writer puts in a "movi" list.
AviBuilder WithHeaderLikePicture(Index index) {
    AviBuilder avi(WithIndex(index));
    for (int i = 0; i < kFrames; ++i) {
        Bytes pixels(avi.FrameBytes(), 0x40);
        if (i == 4) {
            const uint8_t header[] = {'w', 'x', 'y', 'z', 16, 0, 0, 0};
            std::ranges::copy(header, pixels.begin() + 8);
        }
        avi.Picture(pixels);
        avi.Sound(400);
    }
    return avi;
}

TEST(DamagedAvi, AChunkCodeIsOneThatAWriterPutsInAMovieList) {
    const auto longer = [](Bytes& bytes, const AviBuilder& avi) {
        SetWord(bytes, SizeAt(avi, SoundOf(3)), Size(bytes, avi, SoundOf(3)) + 16);
    };
    for (const Index index : {Index::kOld, Index::kNone}) {
        Check({"a sound chunk 16 bytes longer than it is before a picture that looks like a chunk",
               [=] { return WithHeaderLikePicture(index); },
               longer,
               {},
               // Without an index nothing tells the sound chunk's length.
               index == Index::kNone ? std::initializer_list<size_t>{SoundOf(3)}
                                     : std::initializer_list<size_t>{}});
    }
}

TEST(DamagedAvi, AWholeIndexEntryBeatsADamagedHeader) {
    Check({"a sound chunk whose size takes in the whole picture after it", [] { return Interleaved({}); },
           [](Bytes& bytes, const AviBuilder& avi) {
               SetWord(bytes, SizeAt(avi, SoundOf(4)),
                       Size(bytes, avi, SoundOf(4)) + 8 + Size(bytes, avi, Picture(5)));
           }});
}

TEST(DamagedAvi, TheDamagedChunkIsLostNotItsNeighbour) {
    const auto sized = [](std::initializer_list<size_t> chunks, uint32_t size) {
        return [=](Bytes& bytes, const AviBuilder& avi) {
            for (const size_t chunk : chunks) SetWord(bytes, SizeAt(avi, chunk), size);
        };
    };
    // Letters that no writer uses, the digits left whole.
    const auto lettersOf = [](size_t chunk) {
        return [=](Bytes& bytes, const AviBuilder& avi) { bytes[avi.chunks[chunk].header + 2] = '\x01'; };
    };
    const auto both = [](auto first, auto second) {
        return [=](Bytes& bytes, const AviBuilder& avi) {
            first(bytes, avi);
            second(bytes, avi);
        };
    };
    const auto plain = [] { return Interleaved(WithIndex(Index::kNone)); };
    // Without an index nothing tells how long a sound chunk of a damaged size is: it is lost. An uncompressed
    // picture has the size of its format.
    const Case cases[] = {
        {"a picture's size of 0xFFFFFFFF after a sound chunk", plain, sized({Picture(3)}, 0xFFFFFFFF)},
        {"a picture's size of 0x7FFFFFFF after a sound chunk", plain, sized({Picture(3)}, 0x7FFFFFFF)},
        {"three damaged sizes",
         plain,
         sized({Picture(2), SoundOf(5), Picture(7)}, 0xFFFFFFFF),
         {},
         {SoundOf(5)}},
        {"a sound chunk's damaged size before a picture's damaged code",
         plain,
         both(sized({SoundOf(3)}, 0xFFFFFFFF), lettersOf(Picture(4))),
         {4},
         {SoundOf(3)}},
        {"a picture's damaged size before a sound chunk's damaged code",
         plain,
         both(sized({Picture(3)}, 0x7FFFFFFF), lettersOf(SoundOf(3))),
         {},
         {SoundOf(3)}},
        {"a sound chunk's damaged size, the chunk ending in silence",
         plain,
         both(sized({SoundOf(3)}, 0xFFFFFFFF),
              [](Bytes& bytes, const AviBuilder& avi) {
                  const size_t end = avi.chunks[Picture(4)].header;
                  std::fill(bytes.begin() + static_cast<ptrdiff_t>(end - 16), bytes.begin() + end, 0);
              }),
         {},
         {SoundOf(3)}},
        {"a damaged size of a rec list", [] { return Interleaved(WithIndex(Index::kNone), 400, true); },
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, avi.chunks[Picture(4)].header - 8, 0xFFFFFFFF);
         }},
    };
    for (const Case& test : cases) Check(test);
}

// A chunk is read as most of its evidence says: its code's digits and letters, its size against its stream's
// format, and the index entry at its place. Its digits alone outvote none of the others.
TEST(DamagedAvi, AChunksStreamIsWhatMostOfItsEvidenceSays) {
    const auto at = [](size_t chunk, size_t byte, char value) {
        return [=](Bytes& bytes, const AviBuilder& avi) { bytes[avi.chunks[chunk].header + byte] = value; };
    };
    const auto inEntry = [](size_t chunk, size_t byte, char value) {
        return [=](Bytes& bytes, const AviBuilder& avi) { bytes[EntryAt(avi, chunk) + byte] = value; };
    };
    const auto plain = [] { return Interleaved({}); };
    const auto noIndex = [] { return Interleaved(WithIndex(Index::kNone)); };
    // An undeclared stream's chunk after picture 4.
    const auto undeclared = [] {
        AviBuilder avi({});
        for (int i = 0; i < kFrames; ++i) {
            avi.Picture();
            avi.Sound(400 + static_cast<size_t>(i % 3));
            if (i == 4) avi.Chunk(FourCc("02wb"), Bytes(802, 0x55));
        }
        return avi;
    };
    const Case cases[] = {
        {"a sound entry flipped to name the pictures", plain, inEntry(SoundOf(6), 1, '0')},
        {"a picture whose chunk letters are damaged", [] { return Interleaved({.sampleRate = 0}); },
         at(3, 2, '`')},
        {"a picture whose digits name the sound", plain, at(Picture(4), 1, '1')},
        {"a picture whose digits name the sound, without an index", noIndex, at(Picture(4), 1, '1')},
        {"a sound chunk whose digits name the pictures", plain, at(SoundOf(4), 1, '0')},
        {"a sound chunk whose digits name the pictures, without an index", noIndex, at(SoundOf(4), 1, '0')},
        {"a sound chunk whose letters name a picture", plain, at(SoundOf(4), 2, 'd')},
        // Its code and its entry's both "00dc": a size that no picture of the format has outvotes them.
        {"a sound chunk and its entry relabelled as a picture", plain,
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, avi.chunks[SoundOf(4)].header, FourCc("00dc"));
             SetWord(bytes, EntryAt(avi, SoundOf(4)), FourCc("00dc"));
         }},
        {"an undeclared chunk whose digits name the sound", undeclared, at(10, 1, '1')},
        {"a picture's letters damaged into other letters", plain, at(Picture(4), 3, 'C')},
        {"a picture's letters damaged into other letters, without an index", noIndex, at(Picture(4), 3, 's')},
        {"a picture's letters damaged into other letters, pictures alone",
         [] { return Interleaved({.sampleRate = 0}); }, at(4, 3, 'C')},
        {"a picture's letters damaged into other letters, pictures alone without an index",
         [] { return Interleaved({.sampleRate = 0, .index = Index::kNone}); }, at(4, 3, 's')},
    };
    for (const Case& test : cases) Check(test);
}

// The old index's entries of one stream, rewritten by `change`; the sizes of the index and the form follow.
template <typename Change>
void RewriteOldIndex(Bytes& bytes, Change change) {
    const size_t at = Find(bytes, "idx1");
    std::vector<Bytes> entries;
    for (size_t i = at + 8; i + 16 <= at + 8 + WordAt(bytes, at + 4); i += 16)
        entries.emplace_back(bytes.begin() + static_cast<ptrdiff_t>(i),
                             bytes.begin() + static_cast<ptrdiff_t>(i + 16));
    change(entries);
    bytes.resize(at + 8);
    for (const Bytes& entry : entries) bytes.insert(bytes.end(), entry.begin(), entry.end());
    SetWord(bytes, at + 4, static_cast<uint32_t>(bytes.size() - at - 8));
    SetWord(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
}

bool IsSoundEntry(const Bytes& entry) {
    return entry[1] == '1';
}

// The index says in what order samples come and which an editor dropped; the chunks that are there say which
// exist.
TEST(DamagedAvi, TheIndexOrdersAndTheChunksSayWhatIsThere) {
    const auto plain = [] { return Interleaved({}); };
    const auto rewrite = [](auto change) {
        return [=](Bytes& bytes, const AviBuilder&) { RewriteOldIndex(bytes, change); };
    };
    using Entries = std::vector<Bytes>;
    const auto offsetOf = [](Bytes& entry, int32_t by) { SetWord(entry, 8, WordAt(entry, 8) + by); };
    const Case cases[] = {
        {"an index without its last entries", plain, rewrite([](Entries& e) { e.resize(e.size() - 5); })},
        {"an index without its first entries", plain,
         rewrite([](Entries& e) { e.erase(e.begin(), e.begin() + 5); })},
        {"an index without its sound entries", plain,
         rewrite([](Entries& e) { std::erase_if(e, IsSoundEntry); })},
        {"an entry into a payload", plain, rewrite([=](Entries& e) { offsetOf(e[6], 24); })},
        {"an entry beyond the end", plain, rewrite([=](Entries& e) {
             e.insert(e.begin() + 7, e[6]);
             offsetOf(e[7], 1'000'000);
         })},
        {"a repeated entry", plain, rewrite([](Entries& e) { e.insert(e.begin() + 7, e[6]); })},
        {"a repeated entry whose first copy's size is damaged, at a chunk whose code is damaged", plain,
         [=](Bytes& bytes, const AviBuilder& avi) {
             bytes[avi.chunks[SoundOf(4)].header + 3] = 0;
             RewriteOldIndex(bytes, [](Entries& e) {
                 e.insert(e.begin() + SoundOf(4) + 1, e[SoundOf(4)]);
                 SetWord(e[SoundOf(4)], 12, WordAt(e[SoundOf(4)], 12) - 100);
             });
         }},
        {"an entry of size 0 for a whole chunk", plain,
         [](Bytes& bytes, const AviBuilder& avi) { SetWord(bytes, EntryAt(avi, Picture(4)) + 12, 0); }},
    };
    for (const Case& test : cases) Check(test);

    // Where the stream header counts no more samples than the index names, the index holds alone: a picture
    // whose entry an editor removed is not shown.
    AviBuilder avi = Interleaved({});
    Bytes bytes = avi.Build();
    RewriteOldIndex(bytes, [&](Entries& e) { e.erase(e.begin() + 8); });
    const size_t strh = Find(bytes, "strh");
    SetWord(bytes, strh + 8 + 32, kFrames - 1);
    SetWord(bytes, Find(bytes, "avih") + 8 + 16, kFrames - 1);
    Reading want = Stored(avi);
    want.frames.erase(want.frames.begin() + 4);
    ExpectEveryReaderGives(bytes, avi, want);
}

// Where the walk lost its place, the chunks that the span's length and the known sizes say stand there keep
// their places, each lost by itself.
TEST(DamagedAvi, PlacesAreKeptByWhatIsKnown) {
    const auto pictures = [](int count, Index index) {
        return [=] {
            AviBuilder avi({.sampleRate = 0, .index = index});
            for (int i = 0; i < count; ++i) avi.Picture();
            return avi;
        };
    };
    const auto garbled = [](size_t first, size_t count) {
        return [=](Bytes& bytes, const AviBuilder& avi) {
            for (size_t chunk = first; chunk < first + count; ++chunk)
                for (size_t byte = 0; byte < 8; ++byte) bytes[avi.chunks[chunk].header + byte] ^= 0xA5;
        };
    };
    const auto sized = [](std::initializer_list<size_t> chunks, uint32_t size) {
        return [=](Bytes& bytes, const AviBuilder& avi) {
            for (const size_t chunk : chunks) SetWord(bytes, SizeAt(avi, chunk), size);
        };
    };
    const auto plain = [] { return Interleaved(WithIndex(Index::kNone)); };
    const Case cases[] = {
        {"ten garbled picture headers in a row",
         pictures(20, Index::kNone),
         garbled(5, 10),
         {5, 6, 7, 8, 9, 10, 11, 12, 13, 14}},
        {"a damaged picture size in an uncompressed stream", plain, sized({Picture(3)}, 0x7FFFFFFF)},
        {"two damaged sizes in a row", plain, sized({SoundOf(3), Picture(4)}, 0xFFFFFFFF), {}, {SoundOf(3)}},
        {"two damaged sizes with a whole chunk between them",
         plain,
         sized({SoundOf(3), SoundOf(4)}, 0xFFFFFFFF),
         {},
         {SoundOf(3), SoundOf(4)}},
        {"a lost sound chunk whose entry's size is damaged",
         [] { return Interleaved({}); },
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, SizeAt(avi, SoundOf(3)), 0xFFFFFFFF);
             SetWord(bytes, EntryAt(avi, SoundOf(3)) + 12, WordAt(bytes, EntryAt(avi, SoundOf(3)) + 12) + 1);
         },
         {},
         {SoundOf(3)}},
        // Sound chunk 3 holds 401 samples, 8 bits each.
        {"an odd sound chunk stated one byte longer, the index whole",
         [] { return Interleaved({.bitsPerSample = 8}, 401); },
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, SizeAt(avi, SoundOf(3)), Size(bytes, avi, SoundOf(3)) + 1);
         }},
    };
    for (const Case& test : cases) Check(test);
}

TEST(DamagedAvi, PadBytesAreNotData) {
    // 8-bit sound in chunks of odd sizes.
    const auto odd = [](bool padOmitted) {
        return [=] {
            return Interleaved({.bitsPerSample = 8, .index = Index::kNone, .padOmitted = padOmitted}, 401);
        };
    };
    const auto none = [](Bytes&, const AviBuilder&) {};
    const Case cases[] = {
        {"a writer that leaves out pad bytes", odd(true), none},
        {"a writer that leaves out pad bytes, and a damaged first picture", odd(true),
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, SizeAt(avi, Picture(0)), Size(bytes, avi, Picture(0)) + 16);
         }},
        {"a damaged picture before an odd sound chunk", odd(false),
         [](Bytes& bytes, const AviBuilder& avi) { SetWord(bytes, SizeAt(avi, Picture(3)), 0xFFFFFFF0); }},
        // Sound chunk 3 holds 401 samples.
        {"a damaged odd sound chunk before its pad byte",
         odd(false),
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, SizeAt(avi, SoundOf(3)), Size(bytes, avi, SoundOf(3)) + 16);
         },
         {},
         {SoundOf(3)}},
        {"a damaged odd sound chunk before its pad byte, its index entry whole",
         [] { return Interleaved({.bitsPerSample = 8}, 401); },
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, SizeAt(avi, SoundOf(3)), Size(bytes, avi, SoundOf(3)) + 16);
         }},
        {"an even sound chunk stated one byte short, its last byte taken for a pad byte",
         [] { return Interleaved({.bitsPerSample = 8, .index = Index::kNone}, 400); },
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, SizeAt(avi, SoundOf(3)), Size(bytes, avi, SoundOf(3)) - 1);
         }},
        {"an even sound chunk whose odd size swallows the picture after it",
         [] { return Interleaved({.bitsPerSample = 8, .index = Index::kNone}, 400); },
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, SizeAt(avi, SoundOf(3)),
                     Size(bytes, avi, SoundOf(3)) + 7 + static_cast<uint32_t>(avi.FrameBytes()));
         }},
        {"an odd sound chunk whose even size swallows its pad byte and the picture after it", odd(false),
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, SizeAt(avi, SoundOf(3)),
                     Size(bytes, avi, SoundOf(3)) + 9 + static_cast<uint32_t>(avi.FrameBytes()));
         }},
        {"a damaged odd sound chunk before its pad byte and a damaged picture",
         odd(false),
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, SizeAt(avi, SoundOf(3)), Size(bytes, avi, SoundOf(3)) + 16);
             bytes[avi.chunks[Picture(4)].header + 3] = '\x01';
         },
         {4},
         {SoundOf(3)}},
    };
    for (const Case& test : cases) Check(test);

    // 24-bit sound, which the host's readers do not take: sound chunk 3 holds 401 sample frames of three
    // bytes, and its size is damaged to an even one.
    AviBuilder avi = Interleaved({.bitsPerSample = 24, .index = Index::kNone}, 401);
    Bytes bytes = avi.Build();
    const Reading want = Silenced(Stored(avi), bytes, avi, {SoundOf(3)});
    SetWord(bytes, SizeAt(avi, SoundOf(3)), 0xFFFFFFF0);
    WriteBytes("damaged.avi", bytes);
    ExpectSame(ThroughLibrary("damaged.avi", avi), want);
}

// Zero bytes are what a chunk holds, or room that a writer reserved: they end nothing.
TEST(DamagedAvi, AZeroCodeEndsNothing) {
    const auto withRoom = [](Index index) {
        return [=] {
            AviBuilder avi = Interleaved(WithIndex(index));
            avi.Room(300'000);
            return avi;
        };
    };
    // Picture 4 black, or zero-filled JUNK before it.
    const auto black = [](Index index) {
        return [=] {
            AviBuilder avi(WithIndex(index));
            for (int i = 0; i < kFrames; ++i) {
                avi.Picture(i == 4 ? std::optional(Bytes(avi.FrameBytes(), 0)) : std::nullopt);
                avi.Sound(400 + static_cast<size_t>(i % 3));
            }
            return avi;
        };
    };
    const auto junk = [](Index index) {
        return [=] {
            AviBuilder avi(WithIndex(index));
            for (int i = 0; i < kFrames; ++i) {
                if (i == 4) avi.Chunk(FourCc("JUNK"), Bytes(1000, 0));
                avi.Picture();
                avi.Sound(400 + static_cast<size_t>(i % 3));
            }
            return avi;
        };
    };
    const auto longer = [](size_t chunk, uint32_t by) {
        return [=](Bytes& bytes, const AviBuilder& avi) {
            SetWord(bytes, SizeAt(avi, chunk), Size(bytes, avi, chunk) + by);
        };
    };
    const auto zeroed = [](size_t chunk, size_t count) {
        return [=](Bytes& bytes, const AviBuilder& avi) {
            std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(avi.chunks[chunk].header), count, 0);
        };
    };
    const auto none = [](Bytes&, const AviBuilder&) {};
    const Case cases[] = {
        {"room at the end of the list", withRoom(Index::kNone), none},
        {"room at the end of the list after a damaged last size",
         withRoom(Index::kNone),
         [](Bytes& bytes, const AviBuilder& avi) { SetWord(bytes, SizeAt(avi, SoundOf(9)), 0xFFFFFFF0); },
         {},
         {SoundOf(9)}},
        {"a zeroed picture code",
         [] { return Interleaved(WithIndex(Index::kNone)); },
         zeroed(Picture(4), 4),
         {4}},
        {"a zeroed sound code",
         [] { return Interleaved(WithIndex(Index::kNone)); },
         zeroed(SoundOf(4), 4),
         {},
         {SoundOf(4)}},
        {"a zeroed picture code, the index whole", [] { return Interleaved({}); }, zeroed(Picture(4), 4)},
        // JUNK is chunk 8, picture 4 chunk 9.
        {"zero-filled JUNK whose header is zeroed", junk(Index::kNone), zeroed(8, 8)},
        {"a sound size into zero-filled JUNK", junk(Index::kNone), longer(SoundOf(3), 16), {}, {SoundOf(3)}},
        {"a sound size into zero-filled JUNK, the index whole", junk(Index::kOld), longer(SoundOf(3), 16)},
        {"a sound size into a black picture", black(Index::kNone), longer(SoundOf(3), 16), {}, {SoundOf(3)}},
        {"a sound size into a black picture, the index whole", black(Index::kOld), longer(SoundOf(3), 16)},
    };
    for (const Case& test : cases) Check(test);
}

TEST(DamagedAvi, AMovieListOfNoSizeOrTooLargeIsWalkedToItsPartsEnd) {
    const auto moviSized = [](uint32_t size) {
        return [=](Bytes& bytes, const AviBuilder& avi) { SetWord(bytes, avi.movi - 4, size); };
    };
    const auto overrun = [](Bytes& bytes, const AviBuilder& avi) {
        SetWord(bytes, avi.movi - 4, WordAt(bytes, avi.movi - 4) + 100'000);
    };
    const auto withRoom = [] {
        AviBuilder avi = Interleaved({});
        avi.Room(4096);
        return avi;
    };
    const Case cases[] = {
        {"a movie list of size 0", [] { return Interleaved({}); }, moviSized(0)},
        {"a movie list beyond its part", [] { return Interleaved({}); }, overrun},
        {"a movie list of size 0 without an index", [] { return Interleaved(WithIndex(Index::kNone)); },
         moviSized(0)},
        {"a movie list one byte short without an index", [] { return Interleaved(WithIndex(Index::kNone)); },
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, avi.movi - 4, WordAt(bytes, avi.movi - 4) - 1);
         }},
        // The old index's entries look like chunks, each of the size of its flags.
        {"a movie list beyond its part, and room before the old index, whose code is damaged", withRoom,
         [=](Bytes& bytes, const AviBuilder& avi) {
             overrun(bytes, avi);
             bytes[Find(bytes, "idx1") + 2] = 'y';
         }},
        {"a movie list beyond its part, and an old index whose code and size are damaged",
         [] { return Interleaved({}); },
         [=](Bytes& bytes, const AviBuilder& avi) {
             overrun(bytes, avi);
             const size_t index = Find(bytes, "idx1");
             bytes[index + 1] = 'Q';
             bytes[index + 2] = 'Q';
             bytes[index + 4] ^= 0x20;
         }},
        {"a movie list beyond its part, and room before the old index, whose first byte is zero", withRoom,
         [=](Bytes& bytes, const AviBuilder& avi) {
             overrun(bytes, avi);
             bytes[Find(bytes, "idx1")] = 0;
         }},
    };
    for (const Case& test : cases) Check(test);
}

// The movie list and the form are known by what they hold and what follows them, one damaged byte of their
// headers notwithstanding.
TEST(DamagedAvi, TheMovieListIsKnownByItsChunks) {
    const auto byte = [](auto place, char value) {
        return [=](Bytes& bytes, const AviBuilder& avi) { bytes[place(avi)] = value; };
    };
    const auto listCode = [](const AviBuilder& avi) { return avi.movi - 6; };
    const auto listType = [](const AviBuilder& avi) { return avi.movi + 2; };
    const auto listSize = [](const AviBuilder& avi) { return avi.movi - 3; };
    const auto formSize = [](const AviBuilder& avi) { return avi.riffSize + 1; };
    for (const Index index : {Index::kOld, Index::kNone}) {
        const auto plain = [=] { return Interleaved(WithIndex(index)); };
        const Case cases[] = {
            {"a damaged list code", plain, byte(listCode, 's')},
            {"a damaged list type", plain, byte(listType, 'w')},
            {"three bytes of the list type damaged", plain,
             [](Bytes& bytes, const AviBuilder& avi) {
                 std::copy_n("\xDC\xEF\xE9", 3, bytes.begin() + avi.movi);
             }},
            {"a damaged list size", plain, byte(listSize, '\x7F')},
            {"a damaged form size", plain, byte(formSize, '\x01')},
            {"a form size below that of its type", plain,
             [](Bytes& bytes, const AviBuilder& avi) { SetWord(bytes, avi.riffSize, 2); }},
        };
        for (const Case& test : cases) Check(test);
    }
    // Without an index, a list whose code and type each keep three bytes, and whose first chunk's header is
    // damaged too, is still known by a size that ends it where the file ends.
    const auto headersDamaged = [](Bytes& bytes, const AviBuilder& avi) {
        bytes[avi.movi - 5] = 0x8D;
        bytes[avi.movi + 1] = 0;
        const size_t first = avi.chunks[Picture(0)].header;
        bytes[first] = 0;
        bytes[first + 2] = 0;
        bytes[first + 7] = 0x20;
    };
    Check({"a damaged list code and type before a damaged first header",
           [] { return Interleaved(WithIndex(Index::kNone)); },
           headersDamaged,
           {0}});
}

// Without an index, a header inside a chunk whose size is in doubt is that of the chunk that the damaged size
// swallowed: each costs only itself. Letters of a palette change in a stream whose pictures have no palette
// were damaged.
TEST(DamagedAvi, AChunkThatADamagedHeaderHidesIsFound) {
    const auto plain = [] { return Interleaved(WithIndex(Index::kNone)); };
    // Picture 4 is black.
    const auto black = [] {
        AviBuilder avi(WithIndex(Index::kNone));
        for (int i = 0; i < kFrames; ++i) {
            avi.Picture(i == 4 ? Bytes(avi.FrameBytes(), 0) : std::optional<Bytes>());
            avi.Sound(400 + static_cast<size_t>(i % 3));
        }
        return avi;
    };
    const auto grown = [](size_t chunk, uint32_t more) {
        return [=](Bytes& bytes, const AviBuilder& avi) {
            SetWord(bytes, SizeAt(avi, chunk), Size(bytes, avi, chunk) + more);
        };
    };
    const Case cases[] = {
        {"a picture whose letters are damaged into a palette change's", plain,
         [](Bytes& bytes, const AviBuilder& avi) { bytes[avi.chunks[Picture(4)].header + 2] = 'p'; }},
        {"a sound chunk whose size swallows the picture after it", plain,
         [](Bytes& bytes, const AviBuilder& avi) {
             SetWord(bytes, SizeAt(avi, SoundOf(3)),
                     Size(bytes, avi, SoundOf(3)) + 8 + static_cast<uint32_t>(avi.FrameBytes()));
         }},
        {"a sound size that its format cannot fit, into a black picture whose code is damaged",
         black,
         [=](Bytes& bytes, const AviBuilder& avi) {
             grown(SoundOf(3), 17)(bytes, avi);
             bytes[avi.chunks[Picture(4)].header + 2] = '\xE2';
         },
         {4}},
        {"a sound size that leads to bytes in a picture like what is left of a damaged code",
         [] {
             AviBuilder avi(WithIndex(Index::kNone));
             for (int i = 0; i < kFrames; ++i) {
                 Bytes pixels(avi.FrameBytes(), static_cast<uint8_t>(0x40 + i));
                 if (i == 5)
                     std::ranges::copy(Bytes{0xFD, '0', '3', 'b', 0x12, 0x34, 0x56, 0x78},
                                       pixels.begin() + 8);
                 avi.Picture(pixels);
                 avi.Sound(400 + static_cast<size_t>(i % 3));
             }
             return avi;
         },
         [](Bytes& bytes, const AviBuilder& avi) {
             const size_t body = avi.chunks[SoundOf(3)].header + 8;
             SetWord(bytes, SizeAt(avi, SoundOf(3)),
                     static_cast<uint32_t>(avi.chunks[Picture(5)].header + 16 - body));
         }},
        {"a sound size that ends in the header of a black picture", black, grown(SoundOf(3), 6)},
        {"a sound size that reaches over the chunks after it into the room that ends the list",
         [] {
             AviBuilder avi = Interleaved(WithIndex(Index::kNone));
             avi.Room(4096);
             return avi;
         },
         [](Bytes& bytes, const AviBuilder& avi) {
             const size_t end = avi.movi + WordAt(bytes, avi.movi - 4);
             SetWord(bytes, SizeAt(avi, SoundOf(5)),
                     static_cast<uint32_t>(end - 4 - (avi.chunks[SoundOf(5)].header + 8)));
         }},
        {"a sound size into a black picture whose own size is damaged", black,
         [=](Bytes& bytes, const AviBuilder& avi) {
             grown(SoundOf(3), 40)(bytes, avi);
             bytes[SizeAt(avi, Picture(4)) + 3] = 4;
         }},
    };
    for (const Case& test : cases) Check(test);

    // Two sound streams, where a chunk of the second has a digit damaged into the first's: the streams'
    // headers count the sound that each holds; or where its size swallows the picture after it. aviio reads
    // the last sound stream, the AVI library the first.
    AviBuilder avi({.index = Index::kNone, .soundStreams = 2});
    for (int i = 0; i < kFrames; ++i) {
        avi.Picture();
        avi.Sound(400 + static_cast<size_t>(i % 3), 0);
        avi.Sound(402 + static_cast<size_t>(i % 3), 1);
    }
    const Bytes stored = avi.Build();
    const size_t second = avi.chunks[3 * 4 + 2].header;
    for (const auto& [what, damage] :
         std::initializer_list<std::pair<const char*, std::function<void(Bytes&)>>>{
             {"a digit", [&](Bytes& bytes) { bytes[second + 1] = '1'; }},
             {"a size",
              [&](Bytes& bytes) {
                  SetWord(bytes, second + 4,
                          WordAt(bytes, second + 4) + 8 + static_cast<uint32_t>(avi.FrameBytes()));
              }},
         }) {
        SCOPED_TRACE(what);
        Bytes bytes = stored;
        damage(bytes);
        WriteBytes("damaged.avi", bytes);
        {
            SCOPED_TRACE("aviio");
            ExpectSame(ThroughPlugin("aviio.vxf", "damaged.avi"), {avi.frames, avi.soundOf[1]});
        }
        SCOPED_TRACE("AVI library");
        ExpectSame(ThroughLibrary("damaged.avi", avi), {avi.frames, avi.soundOf[0]});
    }
}

// Damaged codes in a row, each with a size that leads on, cost only their own chunks; a chunk of a stream
// that no header declares is none of the declared streams'.
TEST(DamagedAvi, DamagedCodesInARowCostOnlyThemselves) {
    const auto plain = [] { return Interleaved(WithIndex(Index::kNone)); };
    const Case rows[] = {
        {"a picture's digit and the next sound chunk's letter",
         plain,
         [](Bytes& bytes, const AviBuilder& avi) {
             bytes[avi.chunks[Picture(4)].header] = '4';
             bytes[avi.chunks[SoundOf(4)].header + 2] = '\xEE';
         },
         {4},
         {SoundOf(4)}},
        {"a sound chunk's digit that names an undeclared stream",
         plain,
         [](Bytes& bytes, const AviBuilder& avi) { bytes[avi.chunks[SoundOf(4)].header] = '2'; },
         {},
         {SoundOf(4)}},
        {"a sound chunk's digit and size",
         plain,
         [](Bytes& bytes, const AviBuilder& avi) {
             bytes[avi.chunks[SoundOf(4)].header + 1] = 0;
             bytes[avi.chunks[SoundOf(4)].header + 5] ^= 0x35;
         },
         {},
         {SoundOf(4)}},
        {"a rec list's code", [] { return Interleaved(WithIndex(Index::kNone), 400, true); },
         [](Bytes& bytes, const AviBuilder& avi) { bytes[avi.chunks[Picture(4)].header - 11] = 'j'; }},
        {"a rec list's type", [] { return Interleaved(WithIndex(Index::kNone), 400, true); },
         [](Bytes& bytes, const AviBuilder& avi) { bytes[avi.chunks[Picture(4)].header - 3] = 'x'; }},
        {"a rec list's code and type, and the code of the picture in it",
         [] { return Interleaved(WithIndex(Index::kNone), 400, true); },
         [](Bytes& bytes, const AviBuilder& avi) {
             const size_t picture = avi.chunks[Picture(4)].header;
             bytes[picture - 10] = '\x81';
             bytes[picture - 2] = 0;
             bytes[picture] = 'F';
         },
         {4}},
        {"two bytes of a rec list's code and two of its type",
         [] { return Interleaved(WithIndex(Index::kNone), 400, true); },
         [](Bytes& bytes, const AviBuilder& avi) {
             const size_t picture = avi.chunks[Picture(4)].header;
             bytes[picture - 12] = '\xCC';
             bytes[picture - 11] = '\xC9';
             bytes[picture - 3] = 'a';
             bytes[picture - 2] = 0;
         }},
        {"the last rec list's size, four bytes short",
         [] { return Interleaved(WithIndex(Index::kNone), 400, true); },
         [](Bytes& bytes, const AviBuilder& avi) {
             const size_t size = avi.chunks[Picture(kFrames - 1)].header - 8;
             SetWord(bytes, size, WordAt(bytes, size) - 4);
         }},
        {"an undeclared stream's chunk",
         [] {
             AviBuilder avi(WithIndex(Index::kNone));
             for (int i = 0; i < kFrames; ++i) {
                 avi.Picture();
                 avi.Sound(400 + static_cast<size_t>(i % 3));
                 if (i == 4) avi.Chunk(FourCc("02wb"), Bytes(802, 0x55));
             }
             return avi;
         },
         [](Bytes&, const AviBuilder&) {}},
    };
    for (const Case& test : rows) Check(test);
}

TEST(DamagedAvi, TheWriterStoresWhatFfmpegReads) {
    AviBuilder avi = Interleaved({});
    WriteBytes("whole.avi", avi.Build());
    Ffmpeg("-i whole.avi -f rawvideo -vf vflip -pix_fmt bgr24 frames.raw");
    const Bytes frames = ReadBytes("frames.raw");
    ASSERT_EQ(frames.size(), kFrames * avi.FrameBytes());
    for (int i = 0; i < kFrames; ++i) {
        EXPECT_TRUE(
            std::equal(avi.frames[i].begin(), avi.frames[i].end(), frames.begin() + i * avi.FrameBytes()));
    }
    const std::vector<int16_t> samples = DecodeSamples("whole.avi");
    ASSERT_EQ(samples.size() * 2, avi.sound.size());
    EXPECT_TRUE(
        std::equal(avi.sound.begin(), avi.sound.end(), reinterpret_cast<const uint8_t*>(samples.data())));
    ExpectEveryReaderGives(ReadBytes("whole.avi"), avi, Stored(avi));
}

// The index of a stream, as the readers see it.
std::optional<media::AviStreamIndex> StreamIndex(const Bytes& bytes, size_t stream) {
    const media::MemorySource source(bytes);
    media::AviChunkMap map;
    if (!media::MapAviChunks(source, bytes.size(), map)) return std::nullopt;
    const auto file = media::ReadAviFile(source, map);
    if (!file || file->streams.size() <= stream) return std::nullopt;
    return media::ReadAviIndex(source, map, file->streams[stream]);
}
std::optional<media::AviStreamIndex> PictureIndex(const Bytes& bytes) {
    return StreamIndex(bytes, 0);
}

// Pictures of any size, two sound chunks behind most of them as many writers put them, and no index; one
// chunk's header damaged. The streams' lengths say which stream's the lost chunk is, though a picture is
// followed by sound more often than sound by sound: it is lost in its place, a dropped frame or silence, and
// every other chunk comes back where it was stored.
// - the first sound chunk's code damaged into the pictures' digits, and its size damaged;
// - a picture's code left with one letter behind sound, and its size damaged to lead past the end.
TEST(DamagedAvi, TheStreamsLengthsPlaceALostChunkWhereTheInterleaveIsUneven) {
    AviBuilder avi({.index = Index::kNone, .compressed = true});
    for (int i = 0; i < kFrames; ++i) {
        avi.Picture();
        avi.Sound(200);
        if (i % 3 != 2) avi.Sound(200);
    }
    const Bytes whole = avi.Build();
    struct Case {
        size_t chunk;
        void (*damage)(Bytes&, const AviBuilder&, size_t);
    };
    const Case cases[] = {
        {1,
         [](Bytes& bytes, const AviBuilder& built, size_t chunk) {
             bytes[built.chunks[chunk].header + 1] = '0';
             bytes[SizeAt(built, chunk) + 1] -= 1;
         }},
        {3,
         [](Bytes& bytes, const AviBuilder& built, size_t chunk) {
             const size_t header = built.chunks[chunk].header;
             bytes[header] = 'g';
             bytes[header + 1] = 'Q';
             bytes[header + 2] = 0xA7;
             bytes[SizeAt(built, chunk) + 2] = 98;
         }},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.chunk);
        Bytes bytes = whole;
        each.damage(bytes, avi, each.chunk);
        for (const size_t stream : {0, 1}) {
            SCOPED_TRACE(stream);
            const auto index = StreamIndex(bytes, stream);
            ASSERT_TRUE(index);
            size_t k = 0;
            for (const AviBuilder::Placed& chunk : avi.chunks) {
                if (chunk.stream != static_cast<int>(stream)) continue;
                ASSERT_LT(k, index->samples.size());
                const media::AviSample& sample = index->samples[k++];
                if (chunk.header != avi.chunks[each.chunk].header) {
                    EXPECT_EQ(sample.size, chunk.size) << k;
                    EXPECT_EQ(sample.position, chunk.header + 8) << k;
                } else if (stream == 0) {
                    EXPECT_EQ(sample.size, 0u) << k;
                } else {
                    EXPECT_EQ(sample.size, chunk.size) << k;
                    EXPECT_TRUE(sample.missing);
                }
            }
            EXPECT_EQ(index->samples.size(), k);
        }
    }
}

// A chunk of a movie list as ffmpeg writes it, and where it stands in its stream.
struct StoredChunk {
    size_t header;
    uint32_t size;
    bool sound;     // else a picture
    size_t offset;  // of a sound chunk, its first byte in the sound; of a picture, its number
};

// The chunks of the movie list of `whole` in file order, and what its sound and its pictures come to.
struct StoredMovie {
    std::vector<StoredChunk> chunks;
    size_t soundBytes = 0, pictures = 0;
};

StoredMovie MovieChunks(const Bytes& whole) {
    StoredMovie movie;
    for (size_t at = Find(whole, "movi") + 4; at + 8 <= whole.size();) {
        const uint32_t id = WordAt(whole, at), size = WordAt(whole, at + 4);
        if (id == FourCc("LIST")) {  // a "rec " list: its chunks follow its type
            at += 12;
            continue;
        }
        const bool sound = id == FourCc("01wb");
        movie.chunks.push_back({at, size, sound, sound ? movie.soundBytes : movie.pictures});
        if (sound)
            movie.soundBytes += size;
        else
            ++movie.pictures;
        at += 8 + size + size % 2;
    }
    return movie;
}

// Sets bytes of the header at `header`, each at its place in the header.
void SetHeaderBytes(Bytes& bytes, size_t header, std::initializer_list<std::pair<size_t, uint8_t>> changes) {
    for (const auto& [at, value] : changes) bytes[header + at] = value;
}

// The movie that ffmpeg wrote as `name`, cut before its index.
Bytes CutBeforeIndex(const std::string& name) {
    Bytes whole = ReadBytes(name);
    whole.resize(Find(whole, "idx1"));
    return whole;
}

// ffmpeg's reading of the 16-bit sound of `name`, as bytes.
Bytes DecodedSound(const std::string& name) {
    const std::vector<int16_t> decoded = DecodeSamples(name);
    return {reinterpret_cast<const uint8_t*>(decoded.data()),
            reinterpret_cast<const uint8_t*>(decoded.data() + decoded.size())};
}

// Of the chunks of a movie that ffmpeg wrote, those past the first pictures, where the streams' sizes and
// interleave are known.
constexpr size_t kSettled = 8;

// A movie as ffmpeg writes it, MJPEG pictures and 16-bit stereo sound, cut before its index: a sound chunk
// left with one letter of its code behind a picture whose code has one digit damaged, both sizes whole. Each
// is lost in its place, the picture as a dropped frame and the sound as silence of its length, and every
// other chunk comes back where it was stored.
TEST(DamagedAvi, TwoDamagedCodesInAnFfmpegMovieCostOnlyThemselves) {
    Ffmpeg(
        "-f lavfi -i testsrc=size=320x240:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 -t 2 "
        "-ac 2 -c:v mjpeg -c:a pcm_s16le made.avi");
    const Bytes whole = CutBeforeIndex("made.avi");
    const std::vector<StoredChunk> chunks = MovieChunks(whole).chunks;
    size_t tried = 0;
    for (size_t sound = 0; sound + 1 < chunks.size() && tried < 3; ++sound) {
        if (!chunks[sound].sound || chunks[sound + 1].sound) continue;
        ++tried;
        SCOPED_TRACE(sound);
        Bytes bytes = whole;
        const uint8_t code[] = {8, 56, 4};
        std::ranges::copy(code, bytes.begin() + static_cast<ptrdiff_t>(chunks[sound].header));
        bytes[chunks[sound + 1].header + 1] = 143;
        for (const int stream : {0, 1}) {
            SCOPED_TRACE(stream);
            const auto index = StreamIndex(bytes, static_cast<size_t>(stream));
            ASSERT_TRUE(index);
            size_t k = 0;
            for (size_t i = 0; i < chunks.size(); ++i) {
                if (chunks[i].sound != (stream == 1)) continue;
                ASSERT_LT(k, index->samples.size());
                const media::AviSample& sample = index->samples[k++];
                if (i != sound && i != sound + 1) {
                    EXPECT_EQ(sample.size, chunks[i].size) << k;
                    EXPECT_EQ(sample.position, chunks[i].header + 8) << k;
                } else if (stream == 0) {
                    EXPECT_EQ(sample.size, 0u) << k;
                } else {
                    EXPECT_EQ(sample.size, chunks[i].size) << k;
                    EXPECT_TRUE(sample.missing) << k;
                }
            }
            EXPECT_EQ(index->samples.size(), k);
        }
    }
    EXPECT_EQ(tried, 3u);
}

// A Motion-JPEG movie with 16-bit stereo sound: aviio gives `pictures` frames and `sound`, and so does the
// AVI library, which decodes no Motion-JPEG, of its sound alone.
void ExpectPicturesAndSound(const char* path, size_t pictures, const Bytes& sound) {
    {
        SCOPED_TRACE("aviio");
        const ReadingFile file("aviio.vxf", path);
        ASSERT_TRUE(file);
        EXPECT_EQ(file.info.FrameCount, static_cast<int>(pictures));
        ASSERT_GT(file.info.AudioFormatCount, 0);
        const Bytes got = file.ReadSamples(0, file.info.SampleCount, file.info.AudioFormats[0]);
        ASSERT_EQ(got.size(), sound.size());
        EXPECT_TRUE(got == sound) << "sound differs from byte "
                                  << std::ranges::mismatch(got, sound).in1 - got.begin();
    }
    SCOPED_TRACE("AVI library");
    WMLib_FileInfo info;
    AVIReader reader(path, &info, true);
    ASSERT_TRUE(reader.GetIsValidAVIFile());
    ASSERT_EQ(size_t{info.m_NoSamples} * 4, sound.size());
    Bytes got(sound.size());
    ASSERT_TRUE(reader.LoadAudioSamples(got.data(), 0, info.m_NoSamples));
    EXPECT_TRUE(got == sound) << "sound differs from byte "
                              << std::ranges::mismatch(got, sound).in1 - got.begin();
}

// A movie as ffmpeg writes it, cut before its index: its bytes and chunks, and ffmpeg's reading of its sound.
struct CodedMovie {
    Bytes whole;
    StoredMovie movie;
    Bytes sound;
};

// Of 2 s of 160 x 120 Motion-JPEG pictures and 16-bit stereo sound at 44.1 kHz, whose sound chunks come
// about 1.7 to a picture.
CodedMovie MotionJpegWithStereoSound(const std::string& name) {
    Ffmpeg(
        "-f lavfi -i testsrc=size=160x120:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 -t 2 "
        "-ac 2 -c:v mjpeg -c:a pcm_s16le " +
        name);
    CodedMovie coded;
    coded.sound = DecodedSound(name);
    coded.whole = CutBeforeIndex(name);
    coded.movie = MovieChunks(coded.whole);
    return coded;
}

// A movie as ffmpeg writes it, cut before its index, whose sound chunks come about 1.7 to a picture, so that
// many pictures are followed by two of them: one digit damaged in the code of the second of two costs only
// that chunk's sound. aviio and the AVI library give ffmpeg's reading of the whole file's sound with just
// that chunk's bytes silent, and aviio every picture.
TEST(DamagedAvi, ADamagedCodeBesideAnotherSoundChunkCostsOnlyItsOwnSound) {
    const CodedMovie coded = MotionJpegWithStereoSound("paired.avi");
    const Bytes& whole = coded.whole;
    const Bytes& stored = coded.sound;
    const StoredMovie& movie = coded.movie;
    ASSERT_EQ(movie.soundBytes, stored.size());
    // The sound chunks at the start of the list, before the interleave is known, are left whole.
    size_t tried = 0;
    for (size_t i = 1; i < movie.chunks.size(); ++i) {
        const StoredChunk& sound = movie.chunks[i];
        if (!sound.sound || !movie.chunks[i - 1].sound || sound.offset < kSettled * sound.size || tried == 3)
            continue;
        SCOPED_TRACE(sound.header);
        Bytes bytes = whole;
        bytes[sound.header + tried % 2] = tried % 2 == 0 ? '4' : '7';
        ++tried;
        WriteBytes("damaged.avi", bytes);
        Bytes want = stored;
        std::fill_n(want.begin() + static_cast<ptrdiff_t>(sound.offset), sound.size, 0);
        ExpectPicturesAndSound("damaged.avi", movie.pictures, want);
    }
    EXPECT_EQ(tried, 3u);
}

// A Motion-JPEG movie with stereo sound as ffmpeg writes it, cut before its index. Where a picture behind a
// whole sound chunk loses three bytes of its code and its size a high byte, and in two of four cases the
// sound chunk behind it its letters and a byte of its size too, as a bad stretch of a disc leaves them, only
// the damaged chunks are lost: the sound chunk before the picture is heard, the picture is a dropped frame in
// its place and a damaged sound chunk is silence of its length. Held to ffmpeg's reading of the whole
// file's sound, through aviio and the AVI library.
TEST(DamagedAvi, APictureWithHalfItsHeaderLeftCostsOnlyItselfAndTheChunkBehind) {
    const CodedMovie coded = MotionJpegWithStereoSound("coded.avi");
    const Bytes& whole = coded.whole;
    const Bytes& stored = coded.sound;
    const StoredMovie& movie = coded.movie;
    const std::vector<StoredChunk>& chunks = movie.chunks;
    ASSERT_EQ(movie.soundBytes, stored.size());
    size_t tried = 0, seen = 0;
    for (size_t i = 1; i + 1 < chunks.size() && tried < 4; ++i) {
        if (chunks[i].sound || !chunks[i - 1].sound || !chunks[i + 1].sound || ++seen <= kSettled ||
            seen % 3 != 0)
            continue;
        SCOPED_TRACE(chunks[i].header);
        const bool behind = tried % 2 != 0;
        ++tried;
        Bytes bytes = whole;
        SetHeaderBytes(bytes, chunks[i].header, {{0, 0xca}, {1, 0x2f}, {2, 0x15}, {6, 0x53}});
        if (behind) SetHeaderBytes(bytes, chunks[i + 1].header, {{2, 0x6f}, {3, 0x3b}, {5, 0x34}});
        WriteBytes("damaged.avi", bytes);
        Bytes want = stored;
        if (behind)
            std::fill_n(want.begin() + static_cast<ptrdiff_t>(chunks[i + 1].offset), chunks[i + 1].size, 0);
        ExpectPicturesAndSound("damaged.avi", movie.pictures, want);
    }
    EXPECT_EQ(tried, 4u);
}

// A Motion-JPEG movie without sound as ffmpeg writes it, cut before its index, its pictures of every size.
// Where two pictures in a row lose most of their headers, the first keeping three bytes of its code and the
// second one, as a bad stretch of a disc leaves them, each is a dropped frame in its place: the second is
// told by the start of a JPEG behind its header. aviio gives every other picture in its place, each as
// aviio decodes the undamaged file.
TEST(DamagedAvi, TwoMotionJpegPicturesDamagedInARowAreEachADroppedFrame) {
    Ffmpeg("-f lavfi -i testsrc2=size=160x120:rate=25 -t 2 -c:v mjpeg -q:v 5 silent.avi");
    const Bytes whole = CutBeforeIndex("silent.avi");
    WriteBytes("whole.avi", whole);
    const Reading want = ThroughPlugin("aviio.vxf", "whole.avi");
    const std::vector<StoredChunk> chunks = MovieChunks(whole).chunks;
    ASSERT_EQ(chunks.size(), want.frames.size());
    for (const size_t picture : {size_t{9}, size_t{24}, size_t{41}}) {
        SCOPED_TRACE(picture);
        Bytes bytes = whole;
        SetHeaderBytes(bytes, chunks[picture].header, {{0, 0x86}, {5, 0xbd}, {6, 0x19}, {7, 0xd0}});
        SetHeaderBytes(bytes, chunks[picture + 1].header, {{0, 0xba}, {1, 0x41}, {3, 0x1f}, {5, 0xb2}});
        WriteBytes("damaged.avi", bytes);
        ExpectSame(ThroughPlugin("aviio.vxf", "damaged.avi"), Dropped(want, {picture, picture + 1}));
    }
}

// 4 s of 320 x 240 Motion-JPEG pictures without sound as ffmpeg writes them, cut before the index, and
// aviio's reading of the undamaged file.
struct SilentMovie {
    Bytes whole;
    std::vector<StoredChunk> chunks;
    Reading reading;
};

SilentMovie MotionJpegWithoutSound() {
    Ffmpeg("-f lavfi -i testsrc2=size=320x240:rate=25 -t 4 -c:v mjpeg -q:v 5 pictures.avi");
    SilentMovie made;
    made.whole = CutBeforeIndex("pictures.avi");
    WriteBytes("whole.avi", made.whole);
    made.reading = ThroughPlugin("aviio.vxf", "whole.avi");
    made.chunks = MovieChunks(made.whole).chunks;
    EXPECT_EQ(made.chunks.size(), made.reading.frames.size());
    return made;
}

// A Motion-JPEG movie without sound as ffmpeg writes it, cut before its index, where a whole picture's last
// bytes read as the fields of a standard index before the next picture's code, as now and then they do. Where
// the two pictures before it lose most of their headers in a row, as a bad stretch of a disc leaves them,
// each is a dropped frame in its place and the whole picture behind them stands: aviio gives every other
// picture in its place, each as aviio decodes the undamaged file.
TEST(DamagedAvi, TwoPicturesDamagedBeforeOneThatEndsLikeAnIndexAreEachADroppedFrame) {
    const SilentMovie made = MotionJpegWithoutSound();
    const Bytes& whole = made.whole;
    const Reading& want = made.reading;
    const std::vector<StoredChunk>& chunks = made.chunks;
    // The sub-type and type of an index of chunks, 8 bytes before the code that the index names.
    std::vector<size_t> before;
    for (size_t i = 3; i < chunks.size(); ++i)
        if (whole[chunks[i].header - 6] == 0 && whole[chunks[i].header - 5] == 1) before.push_back(i - 3);
    ASSERT_GE(before.size(), 2u);
    struct Case {
        const char* what;
        std::initializer_list<std::pair<size_t, uint8_t>> first, second;
    };
    const Case cases[] = {
        {"the first keeps three bytes of its code and a size that reaches into the second, the second its "
         "letters",
         {{3, 0xba}, {5, 0x30}},
         {{0, 0x25}, {1, 0xb0}, {5, 0xc4}}},
        {"the first keeps a digit and its size's low bytes, the second a digit, a letter and half its size",
         {{0, 0xd8}, {2, 0xdd}, {3, 0x91}, {6, 0x26}},
         {{1, 0xb5}, {2, 0x3f}, {5, 0x3f}, {7, 0xa6}}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        for (const size_t picture : before) {
            SCOPED_TRACE(picture);
            Bytes bytes = whole;
            SetHeaderBytes(bytes, chunks[picture].header, test.first);
            SetHeaderBytes(bytes, chunks[picture + 1].header, test.second);
            WriteBytes("damaged.avi", bytes);
            ExpectSame(ThroughPlugin("aviio.vxf", "damaged.avi"), Dropped(want, {picture, picture + 1}));
        }
    }
}

// The same movie, where the size of the last picture but one is damaged to run past the end of the list, and
// the last picture keeps two bytes of its code and half of its header: the last but one is whole up to that
// header and the last is a dropped frame in its place.
TEST(DamagedAvi, ThePictureBeforeADamagedLastOneEndsAtItsHeader) {
    const SilentMovie made = MotionJpegWithoutSound();
    const size_t last = made.chunks.size() - 1;
    Bytes bytes = made.whole;
    SetHeaderBytes(bytes, made.chunks[last - 1].header, {{6, 0xf0}, {7, 0x0d}});
    SetHeaderBytes(bytes, made.chunks[last].header, {{2, 0xd8}, {3, 0x51}, {5, 0xb5}});
    WriteBytes("damaged.avi", bytes);
    ExpectSame(ThroughPlugin("aviio.vxf", "damaged.avi"), Dropped(made.reading, {last}));
}

// 2 s of 64 x 48 uncompressed pictures and 16-bit mono sound at 48 kHz as ffmpeg writes them, cut before the
// index, with ffmpeg's reading of its pictures and sound. Its test pattern's pictures begin in black, and
// most pictures have two sound chunks behind them.
struct UncompressedMovie {
    Bytes whole;
    StoredMovie movie;
    Reading reading;
};

UncompressedMovie UncompressedWithMonoSound() {
    Ffmpeg(
        "-f lavfi -i testsrc=size=64x48:rate=25 -f lavfi -i sine=frequency=600:sample_rate=48000 -t 2 -ac 1 "
        "-c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le rows.avi");
    UncompressedMovie made;
    made.reading.sound = DecodedSound("rows.avi");
    Ffmpeg("-i rows.avi -vf vflip -pix_fmt bgr24 -f rawvideo frames.raw");
    const Bytes frames = ReadBytes("frames.raw");
    constexpr size_t kFrameBytes = 64 * 48 * 3;
    for (size_t at = 0; at + kFrameBytes <= frames.size(); at += kFrameBytes)
        made.reading.frames.emplace_back(frames.begin() + static_cast<ptrdiff_t>(at),
                                         frames.begin() + static_cast<ptrdiff_t>(at + kFrameBytes));
    made.whole = CutBeforeIndex("rows.avi");
    made.movie = MovieChunks(made.whole);
    EXPECT_EQ(made.movie.soundBytes, made.reading.sound.size());
    EXPECT_EQ(made.movie.pictures, made.reading.frames.size());
    return made;
}

// A movie of uncompressed pictures as ffmpeg writes it, cut before its index, with two sound chunks behind
// most pictures. Where the second of two sound chunks and the picture behind it are damaged in a row, as a
// bad stretch of a disc leaves them (three bytes of the sound's code and one of its size, both of the
// picture's digits and a byte of its size), aviio loses just those two: the picture is a dropped frame in
// its place, the sound chunk silence of its length, and the whole sound chunk before them is heard. Both are
// held to ffmpeg's reading of the undamaged file.
TEST(DamagedAvi, ASoundChunkAndThePictureBehindItDamagedInARowCostOnlyThemselves) {
    const UncompressedMovie made = UncompressedWithMonoSound();
    const std::vector<StoredChunk>& chunks = made.movie.chunks;
    size_t tried = 0;
    for (size_t i = 1; i + 1 < chunks.size() && tried < 3; ++i) {
        if (!chunks[i - 1].sound || !chunks[i].sound || chunks[i + 1].sound ||
            chunks[i + 1].offset < kSettled || chunks[i + 1].offset % 4 != tried)
            continue;
        ++tried;
        SCOPED_TRACE(chunks[i].header);
        Bytes bytes = made.whole;
        SetHeaderBytes(bytes, chunks[i].header, {{0, 0x11}, {1, 0x05}, {3, 0x67}, {6, 0x8d}});
        SetHeaderBytes(bytes, chunks[i + 1].header, {{0, 0x8a}, {1, 0x5d}, {4, 0x47}});
        WriteBytes("damaged.avi", bytes);
        Reading lost = Dropped(made.reading, {chunks[i + 1].offset});
        std::fill_n(lost.sound.begin() + static_cast<ptrdiff_t>(chunks[i].offset), chunks[i].size, 0);
        ExpectSame(ThroughPlugin("aviio.vxf", "damaged.avi"), lost);
    }
    EXPECT_EQ(tried, 3u);
}

// A sound chunk whose code keeps three of its bytes and whose damaged size lands among the black first bytes
// of the picture behind it, where that picture's header keeps half of its bytes or less, as a bad stretch of
// a disc leaves them: the sound chunk's one size, that ends it at the picture's header, outvotes the size
// that leads into black. aviio loses just the two, the picture as a dropped frame in its place and the sound
// as silence of its length, held to ffmpeg's reading of the undamaged file. Each case at another sound chunk
// behind a sound chunk, past the first pictures, or at the first sound chunk that a picture follows.
TEST(DamagedAvi, ASoundSizeThatLandsInABlackPictureCostsOnlyTheSoundAndThatPicture) {
    const UncompressedMovie made = UncompressedWithMonoSound();
    const std::vector<StoredChunk>& chunks = made.movie.chunks;
    struct Case {
        const char* what;
        std::initializer_list<std::pair<size_t, uint8_t>> sound, picture;
        bool first = false;
    };
    const Case cases[] = {
        {"a letter of the sound's code and its size over the picture; the picture's last letter and its size",
         {{2, 0x1d}, {5, 0x87}},
         {{3, 0x52}, {5, 0x21}}},
        {"the sound's last letter and its size odd; three bytes of the picture's code and its size",
         {{3, 'M'}, {4, 0x0f}},
         {{0, 0xda}, {1, 0xca}, {2, 0xff}, {5, 0x97}}},
        {"the sound's last letter and an even size; a digit, a letter and a size byte of the picture's",
         {{3, 'r'}, {4, 0xd0}},
         {{1, '!'}, {3, '<'}, {7, 0xb5}}},
        {"the sound's first digit and its size odd; the picture's first digit, a letter and two size bytes",
         {{0, 'R'}, {4, 0x0d}},
         {{0, '%'}, {2, 0x14}, {4, 0xbe}, {6, 0xe1}},
         true},
    };
    size_t settled = 1;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        size_t i = test.first ? 0 : settled + 1;
        while (i + 1 < chunks.size() &&
               (!chunks[i].sound || chunks[i + 1].sound ||
                (!test.first && (!chunks[i - 1].sound || chunks[i + 1].offset < kSettled))))
            ++i;
        ASSERT_LT(i + 1, chunks.size());
        if (!test.first) settled = i + 4;
        SCOPED_TRACE(chunks[i].header);
        Bytes bytes = made.whole;
        SetHeaderBytes(bytes, chunks[i].header, test.sound);
        SetHeaderBytes(bytes, chunks[i + 1].header, test.picture);
        WriteBytes("damaged.avi", bytes);
        Reading lost = Dropped(made.reading, {chunks[i + 1].offset});
        std::fill_n(lost.sound.begin() + static_cast<ptrdiff_t>(chunks[i].offset), chunks[i].size, 0);
        ExpectSame(ThroughPlugin("aviio.vxf", "damaged.avi"), lost);
    }
}

// Where the movie list's size runs past its part, the last chunk's size may reach over the old index that
// ends the list: the index still ends it, and the damaged chunk is read by its entry.
TEST(DamagedAvi, TheOldIndexEndsAMovieListThatRunsPastItsPart) {
    AviBuilder avi({.sampleRate = 0, .compressed = true});
    for (int i = 0; i < kFrames; ++i) avi.Picture();
    Bytes bytes = avi.Build();
    SetWord(bytes, avi.movi - 4, WordAt(bytes, avi.movi - 4) + 100'000);
    const size_t last = avi.chunks.size() - 1;
    SetWord(bytes, SizeAt(avi, last), static_cast<uint32_t>(bytes.size() - avi.chunks[last].header - 8 - 4));
    const auto index = PictureIndex(bytes);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->samples.size(), size_t{kFrames});
    for (size_t frame = 0; frame < kFrames; ++frame) {
        EXPECT_EQ(index->samples[frame].position, avi.chunks[frame].header + 8) << frame;
        EXPECT_EQ(index->samples[frame].size, avi.chunks[frame].size) << frame;
    }
}

// Without an index only the first picture shown is known to stand alone: after a lost first picture, the
// next one, or no seek in a compressed file finds a picture to decode from.
TEST(DamagedAvi, AfterALostFirstPictureTheNextStandsAlone) {
    AviBuilder avi = Interleaved(WithIndex(Index::kNone));
    Bytes bytes = avi.Build();
    SetWord(bytes, SizeAt(avi, Picture(0)), 0xFFFFFFFF);
    bytes[avi.chunks[Picture(0)].header + 2] = '\x01';
    const auto index = PictureIndex(bytes);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->samples.size(), size_t{kFrames});
    EXPECT_EQ(index->samples[0].size, 0u);
    for (size_t frame = 1; frame < kFrames; ++frame)
        EXPECT_EQ(index->samples[frame].keyFrame, frame == 1) << frame;
}

// One damaged offset among the first entries of the old index moves none of the others: the base that most of
// them agree on holds, and the key frames that they mark stay marked.
TEST(DamagedAvi, OneDamagedOffsetMovesNoOtherEntry) {
    AviBuilder avi = Interleaved({.keyFrameEvery = 2});
    Bytes bytes = avi.Build();
    // The first picture's entry now names it as if counted from behind the list's type.
    const size_t offset = EntryAt(avi, Picture(0)) + 8;
    SetWord(bytes, offset, WordAt(bytes, offset) - 4);
    const auto index = PictureIndex(bytes);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->samples.size(), size_t{kFrames});
    for (size_t frame = 0; frame < kFrames; ++frame) {
        EXPECT_EQ(index->samples[frame].position, avi.chunks[Picture(frame)].header + 8) << frame;
        EXPECT_EQ(index->samples[frame].keyFrame, frame % 2 == 0) << frame;
    }
    ExpectEveryReaderGives(bytes, avi, Stored(avi));
}

// The old index whose code is damaged is known by its entries, which name our streams' chunks up to the end
// of the part: it is read, and the key frames that it marks stay marked.
TEST(DamagedAvi, TheOldIndexIsKnownByItsEntries) {
    for (const char* code : {"idy1",
                             "iQ\x01"
                             "1"}) {
        SCOPED_TRACE(code);
        AviBuilder avi = Interleaved({.keyFrameEvery = 2});
        Bytes bytes = avi.Build();
        std::copy_n(code, 4, bytes.begin() + static_cast<ptrdiff_t>(Find(bytes, "idx1")));
        const auto index = PictureIndex(bytes);
        ASSERT_TRUE(index);
        ASSERT_EQ(index->samples.size(), size_t{kFrames});
        for (size_t frame = 0; frame < kFrames; ++frame)
            EXPECT_EQ(index->samples[frame].keyFrame, frame % 2 == 0) << frame;
        ExpectEveryReaderGives(bytes, avi, Stored(avi));
    }
}

// One bad entry of a super index, or one bad standard index, costs only the chunks that it names: they are
// found in the movie list, and the key frames that the other indexes mark stay marked.
TEST(DamagedAvi, ABadOpenDmlIndexCostsOnlyItsOwnChunks) {
    for (const int sampleRate : {0, 8000}) {
        const auto clip = [=] {
            return Interleaved({.sampleRate = sampleRate,
                                .index = Index::kOpenDml,
                                .entriesPerIndex = 3,
                                .keyFrameEvery = 2});
        };
        const auto pictureIndex = [](const Bytes& bytes, int n) {
            size_t at = Find(bytes, "movi");
            for (int i = 0; i <= n; ++i) at = Find(bytes, "ix00", at + 1);
            return at;
        };
        const Case cases[] = {
            {"a super index entry beyond the file", clip,
             [](Bytes& bytes, const AviBuilder&) {
                 SetWord(bytes, Find(bytes, "indx") + 8 + 24 + 16, 0xFFFFFFF0);
             }},
            {"a standard index of another type", clip,
             [&](Bytes& bytes, const AviBuilder&) { bytes[pictureIndex(bytes, 1) + 8 + 3] = 7; }},
            {"a standard index longer than its chunk", clip,
             [&](Bytes& bytes, const AviBuilder&) { SetWord(bytes, pictureIndex(bytes, 1) + 8 + 4, 1000); }},
        };
        for (const Case& test : cases) {
            Check(test);
            AviBuilder avi = test.make();
            Bytes bytes = avi.Build();
            test.damage(bytes, avi);
            const auto index = PictureIndex(bytes);
            ASSERT_TRUE(index);
            ASSERT_EQ(index->samples.size(), size_t{kFrames});
            for (const size_t frame : {0, 1, 2, 6, 7, 8, 9}) {
                EXPECT_EQ(index->samples[frame].keyFrame, frame % 2 == 0) << test.what << ", frame " << frame;
            }
        }
    }
}

// A standard index is read by all its evidence: its own fields, its code, the super index's entry and the
// chunks that its entries name. Damage to one of them costs nothing, nor is an index's body read as chunks.
TEST(DamagedAvi, ADamagedStandardIndexIsReadByItsOtherFields) {
    const auto clip = [](int parts) {
        return [=] { return Interleaved({.index = Index::kOpenDml, .entriesPerIndex = 4, .parts = parts}); };
    };
    // The header of the n-th standard index of a code.
    const auto standard = [](const Bytes& bytes, const char* code, int n) {
        size_t at = Find(bytes, "movi");
        for (int i = 0; i <= n; ++i) at = Find(bytes, code, at + 1);
        return at;
    };
    const Case cases[] = {
        {"a size that ends inside it", clip(1),
         [&](Bytes& bytes, const AviBuilder&) { SetWord(bytes, standard(bytes, "ix00", 2) + 4, 8); }},
        {"a base that damage moved", clip(2),
         [&](Bytes& bytes, const AviBuilder&) { bytes[standard(bytes, "ix01", 1) + 8 + 12] -= 8; }},
        {"an entry count that agrees with neither its size nor its super index entry", clip(3),
         [&](Bytes& bytes, const AviBuilder&) {
             const size_t ix = standard(bytes, "ix00", 1);
             bytes[ix + 8 + 4] += 8;
             bytes[ix + 5] = 97;
         }},
        {"a dropped frame's entry inside a chunk's header", clip(1),
         [&](Bytes& bytes, const AviBuilder& avi) {
             const size_t entry = avi.chunks[Picture(6)].entry;
             SetWord(bytes, entry, WordAt(bytes, entry) - 4);
             SetWord(bytes, entry + 4, 0);
         }},
        {"a base that damage moved, with one entry's size and the other's chunk's digits damaged",
         [] { return Interleaved({.index = Index::kOpenDml, .entriesPerIndex = 2, .parts = 2}); },
         [&](Bytes& bytes, const AviBuilder&) {
             const size_t ix = standard(bytes, "ix00", 1), base = ix + 8 + 12, entries = ix + 32;
             const size_t second = WordAt(bytes, base) + WordAt(bytes, entries + 8) - 8;
             bytes[base + 1] += 21;
             SetWord(bytes, entries + 4, 0);
             bytes[second + 1] = 'Q';
         }},
    };
    for (const Case& test : cases) Check(test);
}

// Each part of an OpenDML file is found by the standard indexes that its super index names, whatever the
// damage to the part's own header; a super index that misses a part leaves it to its chunks.
TEST(DamagedAvi, EveryOpenDmlPartIsFound) {
    const auto parts = [](int count) {
        return [=] { return Interleaved({.index = Index::kOpenDml, .entriesPerIndex = 3, .parts = count}); };
    };
    const auto laterForm = [](int n, size_t byte, uint8_t value) {
        return [=](Bytes& bytes, const AviBuilder&) {
            size_t at = 0;
            for (int i = 0; i <= n; ++i) at = Find(bytes, "AVIX", at + 1);
            bytes[at - 8 + byte] = value;
        };
    };
    const Case cases[] = {
        {"a second part whose code is damaged", parts(2), laterForm(0, 2, 'x')},
        {"a second part whose type is damaged", parts(2), laterForm(0, 9, 'Y')},
        {"a second part whose size is damaged", parts(3), laterForm(0, 6, 0x40)},
        {"a first part whose size runs past the file, and a second one that falls short", parts(3),
         [=](Bytes& bytes, const AviBuilder& avi) {
             bytes[avi.riffSize + 3] = 4;
             laterForm(0, 4, 0)(bytes, avi);
         }},
        {"a third part's movie list whose code is damaged", parts(3),
         [](Bytes& bytes, const AviBuilder&) {
             const size_t part = Find(bytes, "AVIX", Find(bytes, "AVIX") + 1);
             bytes[Find(bytes, "movi", part) - 8] = 'M';
         }},
        {"a super index one entry short", parts(2),
         [](Bytes& bytes, const AviBuilder&) {
             const size_t count = Find(bytes, "indx") + 8 + 4;
             SetWord(bytes, count, WordAt(bytes, count) - 1);
         }},
    };
    for (const Case& test : cases) Check(test);
}

// A file with both indexes whose OpenDML index cannot be read, neither its super index nor its standard
// indexes, is read by its old one: the key frames are those that it marks, not those of the OpenDML index.
TEST(DamagedAvi, AnUnreadableOpenDmlIndexLeavesTheOldOne) {
    AviBuilder avi({.sampleRate = 0, .index = Index::kOpenDml, .keyFrameEvery = 3});
    for (int i = 0; i < kFrames; ++i) avi.Picture();
    Bytes bytes = avi.Build();
    {
        media::ByteWriter old;
        old.U32(FourCc("idx1"));
        old.U32(static_cast<uint32_t>(avi.chunks.size() * 16));
        for (size_t i = 0; i < avi.chunks.size(); ++i) {
            old.U32(avi.chunks[i].id);
            old.U32(i % 2 == 0 ? 0x10 : 0);
            old.U32(static_cast<uint32_t>(avi.chunks[i].header - avi.movi));
            old.U32(WordAt(bytes, avi.chunks[i].header + 4));
        }
        const Bytes entries = old.Take();
        bytes.insert(bytes.end(), entries.begin(), entries.end());
        SetWord(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
    }
    // A super index of no known type whose entries are of no known size, and standard indexes whose fields
    // are all damaged.
    bytes[Find(bytes, "indx") + 8] = 9;
    bytes[Find(bytes, "indx") + 8 + 3] = 7;
    for (size_t at = Find(bytes, "ix00"); at < bytes.size(); at = Find(bytes, "ix00", at + 1))
        std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(at + 8), 24, 0xEE);
    const auto index = PictureIndex(bytes);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->samples.size(), size_t{kFrames});
    for (size_t i = 0; i < kFrames; ++i) {
        EXPECT_EQ(index->samples[i].position, avi.chunks[i].header + 8) << i;
        EXPECT_EQ(index->samples[i].keyFrame, i % 2 == 0) << i;
    }
    ExpectEveryReaderGives(bytes, avi, Stored(avi));
}

// With two fields to an entry, nothing says where the second field of a chunk begins that only the movie
// list names: such a chunk is a dropped frame, and the frames after it keep their places.
TEST(DamagedAvi, ABadIndexOfFieldsCostsOnlyItsOwnFrames) {
    AviBuilder avi =
        Interleaved({.sampleRate = 0, .index = Index::kOpenDml, .entriesPerIndex = 3, .fieldIndex = true});
    Bytes bytes = avi.Build();
    size_t second = Find(bytes, "ix00", Find(bytes, "ix00", avi.movi) + 1);
    // Its type alone damaged, its code still says what it is.
    bytes[second + 8 + 3] = 7;
    const auto whole = PictureIndex(bytes);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->samples.size(), 2u * kFrames);
    for (size_t frame = 0; frame < kFrames && whole->samples.size() == 2u * kFrames; ++frame)
        EXPECT_EQ(whole->samples[2 * frame].position, avi.chunks[frame].header + 8) << frame;
    bytes[second] = 'j';
    const auto index = PictureIndex(bytes);
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->fieldIndex);
    ASSERT_EQ(index->samples.size(), 2u * kFrames);
    for (size_t frame = 0; frame < kFrames; ++frame) {
        const media::AviSample &first = index->samples[2 * frame], &other = index->samples[2 * frame + 1];
        if (frame >= 3 && frame < 6) {
            EXPECT_EQ(first.size + other.size, 0u) << frame;
            continue;
        }
        const uint32_t half = static_cast<uint32_t>(avi.FrameBytes() / 2);
        EXPECT_EQ(first.position, avi.chunks[frame].header + 8) << frame;
        EXPECT_EQ(first.size, half) << frame;
        EXPECT_EQ(other.position, first.position + half) << frame;
    }
    WriteBytes("fields.avi", bytes);
    const ReadingFile file("rawavi.vxf", "fields.avi");
    ASSERT_TRUE(file);
    EXPECT_EQ(file.info.FrameCount, kFrames);
}

// DV with its sound inside names its chunks "00__".
TEST(DamagedAvi, WalksChunksWhoseCodesEndInUnderscores) {
    AviBuilder avi = Interleaved({.sampleRate = 0, .index = Index::kNone});
    Bytes bytes = avi.Build();
    for (const AviBuilder::Placed& chunk : avi.chunks) SetWord(bytes, chunk.header, FourCc("00__"));
    const auto index = PictureIndex(bytes);
    ASSERT_TRUE(index);
    ASSERT_EQ(index->samples.size(), size_t{kFrames});
    for (size_t i = 0; i < kFrames; ++i) EXPECT_EQ(index->samples[i].position, avi.chunks[i].header + 8) << i;
}

}  // namespace
}  // namespace test
