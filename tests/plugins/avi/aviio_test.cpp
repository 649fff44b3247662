/*
 * Drives the AVI plugin as writer and as reader, and holds what comes back against ffmpeg's
 * reading or against what was sent. Writing tests let the writer go out of scope before anything
 * opens the file. Reading tests have ffmpeg make a clip, in some cases change or cut its bytes,
 * and then compare frames and samples at their places. File names are reused within a test, so a
 * reference has to be decoded before its file is replaced. Tests of compression install the fake
 * codec first, since the plugin finds it only then.
 */
#include "callback/texts/avi.h"
#include "libs/win/file.h"
#include "libs/win/sync.h"
#include "tests/plugins/avi/avi_fixtures.h"

namespace test {
namespace {

constexpr char kPlugin[] = "aviio.vxf";

// The same count gives the same samples on each run, and a shorter request gives the start of a
// longer one. The state wraps at 32 bits and its upper half is the sample: the first state is
// 1015568748, the first sample 15496.
std::vector<int16_t> Noise(size_t count) {
    std::vector<int16_t> samples(count);
    uint32_t state = 1;
    for (int16_t& sample : samples)
        sample = static_cast<int16_t>((state = state * 1664525 + 1013904223) >> 16);
    return samples;
}

ByteSpan BytesOf(std::span<const int16_t> samples) {
    return media::AsBytes(samples.data(), samples.size_bytes());
}

// Pictures of 16 x 8 at 10 frames a second, sound of 8 kHz mono.
void MakeClip(const std::string& name, const std::string& seconds, const std::string& codec = "pcm_s16le") {
    Ffmpeg("-f lavfi -i sine=r=8000:d=" + seconds + " -f lavfi -i testsrc=s=16x8:r=10:d=" + seconds +
           " -c:v rawvideo -pix_fmt bgr24 -c:a " + codec + " " + name);
}

// The place of the header of chunk `n` (from 0) with that code in the "movi" list.
size_t NthChunk(ByteSpan file, const char* code, int n) {
    size_t at = Find(file, "movi");
    // Each search starts one byte behind the last match, or it would find the same header again.
    // This looks for the code's bytes and does not follow chunk sizes, so it counts correctly only
    // where no payload contains the code.
    for (int i = 0; i <= n; ++i) at = Find(file, code, at + 1);
    return at;
}

OpenFileForWriteStruct Request(const ImageFormatStruct& image, int frameCount,
                               const AudioFormatStruct& audio = {}) {
    // The sample count is only the channel count, not the amount to come. The first test below
    // requests 2 and sends 25,600 sample frames, and the finished file must state the latter.
    return {
        .FrameCount = frameCount, .SampleCount = audio.Channels, .ImageFormat = image, .AudioFormat = audio};
}

TEST(Aviio, EveryFrameAndSampleArrivesWhicheverIsSentFirst) {
    enum class Order { InStep, SoundFirst, SoundLast, TwoThreads };
    constexpr int kFrames = 70;
    // Values for one picture's time: 8000 / 25 = 320 sample frames of two channels, so 640. The 80
    // blocks below last ten pictures, or 0.4 s, longer than the 70 frames.
    constexpr size_t kBlock = 2 * 8000 / 25;
    const Frames frames = Decode(Texture(15, 8, kFrames), kRgb24, kFrames);
    const std::vector<int16_t> sound = Noise(kBlock * (kFrames + 10));  // outlasts the pictures
    const AudioFormatStruct audio = MakePcmFormat(8000, 2);
    const ImageFormatStruct image = VideoFormat(kRgb24.guid, 15, 8);

    for (const auto& [order, compression] :
         {std::pair{Order::InStep, Compression{.padding = 2048, .audioLeads = true}},
          {Order::SoundFirst, {.padding = 512}},
          {Order::SoundLast, {}},
          {Order::TwoThreads, {.padding = 6}}}) {
        SCOPED_TRACE(static_cast<int>(order));
        {
            // The writer lives in this inner block so that it is destroyed before ffmpeg and the
            // reader open both.avi.
            const WritingFile file(kPlugin, "both",
                                   Request(WithCompression(image, compression), kFrames, audio));
            const auto sendSound = [&](size_t from, size_t to) {
                for (size_t i = from; i < to; ++i) {
                    EXPECT_TRUE(file.WriteSound(audio, std::span(sound).subspan(i * kBlock, kBlock)));
                }
            };
            win::Thread other;
            if (order == Order::TwoThreads) other = win::Thread([&] { sendSound(0, kFrames); });
            if (order == Order::SoundFirst) sendSound(0, kFrames);
            for (size_t i = 0; i < kFrames; ++i) {
                ASSERT_TRUE(file.Write(image, frames[i]));
                if (order == Order::InStep) sendSound(i, i + 1);
            }
            // The thread has to finish its 70 blocks before the tail is sent, or the tail could
            // land among them. In the other orders no thread was started and there is nothing to
            // wait for.
            other.Join();
            // With the sound last, all 80 blocks go here; in the other orders blocks 0 to 69 are
            // already written and only the last ten remain.
            sendSound(order == Order::SoundLast ? 0 : kFrames, kFrames + 10);
        }
        EXPECT_TRUE(Decode("-i both.avi", kRgb24, kFrames) == frames);
        EXPECT_TRUE(Near(DecodeSamples("both.avi"), sound));

        const ReadingFile file(kPlugin, "both.avi");
        ASSERT_EQ(file.info.FrameCount, kFrames);
        ASSERT_EQ(file.info.SampleCount, static_cast<int>(sound.size() / 2));
        EXPECT_TRUE(Near(Read(file, kFrames - 1, kRgb24.guid), frames.back()));
        // Sample frame 333 is value 666 of the interleaved sound. It lies inside the second block
        // of 320 frames, so the read begins in mid-block and runs over many block boundaries.
        EXPECT_TRUE(
            Near(file.ReadSamples(333, 20'000, audio), BytesOf(std::span(sound).subspan(666, 40'000))));
    }
}

TEST(Aviio, LaysFramesOutOnThePaddingAndRefusesSoundTooLongForASlot) {
    ImageFormatStruct image = VideoFormat(kRgb24.guid, 8, 2);
    image.Rate = 29'970'026;
    image.Scale = 1'000'000;
    const AudioFormatStruct audio = MakePcmFormat(44'100, 2);
    {
        const WritingFile file(
            kPlugin, "padded",
            Request(WithCompression(image, {.padding = 512, .audioLeads = true}), 2, audio));
        // Opening a writer creates no file; later tests rely on this to keep an old file and to
        // put a link in its place.
        EXPECT_FALSE(win::FileExists("padded.avi"));
        ASSERT_TRUE(file.WriteAll(image, Frames(2, Bytes(48))));
        EXPECT_TRUE(
            file.WriteSound(audio, std::vector<int16_t>(2 * 1586)));  // would leave four bytes of its slot
        // Created after the accepted write, so the count covers the refused one alone.
        const Messages messages;
        EXPECT_FALSE(file.WriteSound(audio, std::vector<int16_t>(2 * 1588)));
        EXPECT_EQ(messages.Count(Text::AviAudioWriteError), 1);
    }
    const Bytes bytes = ReadBytes("padded.avi");
    // The list's type ends at 500 and the first sound chunk starts at 512, so 12 bytes between
    // them bring that chunk onto the padding.
    EXPECT_EQ(Find(bytes, "movi"), 496u);
    EXPECT_EQ(Find(bytes, "01wb"), 512u);
    // 23 steps of 6656 bytes, each 13 times the padding, put the first picture at 153,600, again a
    // multiple of 512. That is one step more than the 22 initial frames expected in the main
    // header below.
    EXPECT_EQ(Find(bytes, "00xx"), 512u + 23 * 6656);
    // The header's fields start 8 bytes behind its code, so this is the flags word at 12 and the
    // next one the initial frames at 20. 0x110 combines the flags for an index (0x10) and for
    // interleaving (0x100).
    EXPECT_EQ(WordAt(bytes, Find(bytes, "avih") + 20), 0x110u);
    EXPECT_EQ(WordAt(bytes, Find(bytes, "avih") + 28), 22u);
    EXPECT_EQ(WordAt(bytes, Find(bytes, "strh") + 4), 64u);
    // Only the accepted samples are in the file: the refused write left nothing behind.
    EXPECT_EQ(DecodeSamples("padded.avi").size(), 2u * 1586);
}

TEST(Aviio, ConvertsFramesAndSoundToTheFilesFormats) {
    const Bytes picture = Decode(Pattern(34, 10, 1), kRgb24, 1)[0];
    const std::vector<int16_t> sound = Noise(301);
    {
        // The file is opened for 32-bit pictures and 8-bit sound, while 24-bit pictures and 16-bit
        // sound are sent below, so both have to be converted on the way.
        const WritingFile file(
            kPlugin, "wide",
            Request(WithCompression(VideoFormat(kRgba.guid, 34, 10), {}), 1, MakePcmFormat(8000, 1, 8)));
        EXPECT_EQ(file.info.AudioFormatCount, 2);
        ASSERT_TRUE(file.Write(VideoFormat(kRgb24.guid, 34, 10), picture));
        ASSERT_TRUE(file.WriteSound(MakePcmFormat(8000, 1), sound));
    }
    EXPECT_TRUE(Near(Decode("-i wide.avi", kRgb24, 1)[0], picture));
    // Keeping 8 of 16 bits drops the low byte: 0x1234 comes back as 0x1200, 52 too small. 255 is
    // the most that this can lose.
    EXPECT_TRUE(Near(DecodeSamples("wide.avi"), sound, 255));
}

TEST(Aviio, ReadsUncompressedFilesOfEveryDepth) {
    for (const char* encoding : {"bgr24", "bgr24 -flipped_raw_rgb 1", "bgra", "rgb555le", "pal8"}) {
        SCOPED_TRACE(encoding);
        // At a width of 35, rows take 105, 70 and 35 bytes at 24, 16 and 8 bits. None is a
        // multiple of four, so a reader that forgot the padding of stored rows would slant the
        // picture. The flipped variant stores the rows in the opposite vertical order.
        Ffmpeg(Pattern(35, 17, 2) + " -c:v rawvideo -pix_fmt " + encoding + " plain.avi");
        const ReadingFile file(kPlugin, "plain");
        ASSERT_EQ(file.info.ImageFormatCount, 2);
        EXPECT_TRUE(Near(Read(file, 1, kRgb24.guid), Decode("-i plain.avi", kRgb24, 2)[1]));
        ImageFormatStruct format = file.Offered(kRgba.guid);
        EXPECT_FALSE(file.ReadFrame(0, format).empty());
        // The read before this one succeeded with the full size, so one byte less is the only
        // reason for the next to fail. A short buffer gets no part of a picture.
        --format.ImageSize;
        EXPECT_TRUE(file.ReadFrame(0, format).empty());
        // The clip has frames 0 and 1; index 2 is the first one past the end.
        EXPECT_TRUE(Read(file, 2, kRgb24.guid).empty());
    }
}

TEST(Aviio, ReadsCompressedFilesTheSameInOrderAndBySeeking) {
    for (const char* codec : {"msvideo1", "cinepak"}) {
        SCOPED_TRACE(codec);
        // With a key frame asked for every five pictures, a frame such as 8 depends on those since
        // frame 5, and seeking to it alone is not enough to decode it.
        Ffmpeg(Pattern(64, 48, 12) + " -g 5 -keyint_min 5 -c:v " + codec + " coded.avi");
        const Frames expected = Decode("-i coded.avi", kRgb24, 12);
        // The second reader goes backwards through the same file in another format, its calls
        // alternating with the first one's. State shared between the two would spoil the frames in
        // order.
        const ReadingFile file(kPlugin, "coded.avi"), other(kPlugin, "coded.avi");
        ASSERT_TRUE(file);
        Frames inOrder;
        for (int i = 0; i < 12; ++i) {
            inOrder.push_back(Read(file, i, kRgb24.guid));
            EXPECT_TRUE(Near(inOrder[i], expected[i], 2)) << i;
            Read(other, 11 - i, kRgba.guid);
        }
        // Jumps forward and back, a single step on and a repeated frame. The judge is the reader's
        // own pass in order, so a difference here comes from seeking and not from the decoder.
        for (const int i : {8, 3, 4, 11, 0, 9, 9, 2})
            EXPECT_TRUE(Near(Read(file, i, kRgb24.guid), inOrder[i])) << i;
    }
}

// No codec for Motion-JPEG is installed here, so the frames come from our own decoder.
TEST(Aviio, ReadsMotionJpegWithItsSoundWithoutAnInstalledCodec) {
    Ffmpeg("-f lavfi -i sine=r=8000:d=0.6 " + Texture(90, 50, 6) +
           " -c:v mjpeg -q:v 2 -c:a pcm_s16le clip.avi");
    const ReadingFile file(kPlugin, "clip.avi");
    ASSERT_TRUE(file);
    EXPECT_EQ(file.info.FrameCount, 6);
    ASSERT_EQ(file.info.ImageFormatCount, 3);
    for (const RawLayout& layout : {kYuy2, kRgb24, kRgba}) {
        SCOPED_TRACE(layout.guid);
        const Frames expected = Decode("-i clip.avi", layout, 6);
        // JPEG decoders may round differently, so likeness to ffmpeg's picture is measured instead
        // of equal bytes.
        for (const int i : {0, 1, 5, 5, 2}) EXPECT_GT(Psnr(Read(file, i, layout.guid), expected[i]), 42) << i;
    }
    const std::vector<int16_t> sound = DecodeSamples("clip.avi");
    ASSERT_EQ(file.info.SampleCount, static_cast<int>(sound.size()));
    const ByteSpan expected = BytesOf(sound);
    EXPECT_EQ(file.ReadSamples(0, file.info.SampleCount, file.info.AudioFormats[0]),
              Bytes(expected.begin(), expected.end()));

    Bytes bytes = ReadBytes("clip.avi");
    const size_t firstFrame = Find(bytes, "00dc", Find(bytes, "movi"));
    // Skipping the 8 bytes of code and size keeps the chunk itself whole; only the start of its
    // JPEG data is wiped, with the marker that every JPEG begins with.
    std::fill_n(bytes.begin() + firstFrame + 8, 64, 0);  // no longer a picture
    WriteBytes("broken.avi", bytes);
    const ReadingFile broken(kPlugin, "broken.avi");
    ASSERT_TRUE(broken);
    EXPECT_TRUE(Read(broken, 0, kYuy2.guid).empty());
    // Each Motion-JPEG picture is coded by itself, so the one after the broken picture must still
    // decode.
    EXPECT_GT(Psnr(Read(broken, 1, kYuy2.guid), Decode("-i clip.avi", kYuy2, 6)[1]), 42);
}

TEST(Aviio, DeliversPcmSoundAndOffersNoOther) {
    const auto make = [](const std::string& codec) { MakeClip("sound.avi", "0.5", codec); };
    // Each call replaces sound.avi, so a reader of the previous version has to be gone by then;
    // the loop's scope sees to that.
    for (const char* codec : {"pcm_s24le", "adpcm_ms"}) {
        make(codec);
        const ReadingFile file(kPlugin, "sound.avi");
        EXPECT_EQ(file.info.FrameCount, 5);
        // Sound that cannot be delivered is not offered, yet the file still opens and keeps its
        // five pictures (0.5 s at 10 a second).
        EXPECT_EQ(file.info.AudioFormatCount, 0);
        EXPECT_TRUE(file.ReadSamples(0, 10, MakePcmFormat(8000, 1)).empty());
    }
    make("pcm_s16le");
    // 16-bit sound is not reduced to 8 bits on request, whereas the 8-bit file below is offered in
    // two formats, the second of them compared as 16-bit.
    EXPECT_TRUE(ReadingFile(kPlugin, "sound.avi").ReadSamples(0, 10, MakePcmFormat(8000, 1, 8)).empty());

    make("pcm_u8");
    std::vector<int16_t> expected = DecodeSamples("sound.avi");
    // Half a second at 8 kHz is 4000 samples; growing the vector adds 600 zeros, the silence
    // expected where the file has no more sound.
    expected.resize(4600);
    Bytes bytes = ReadBytes("sound.avi");
    // The length field lies 32 bytes into the stream header, which starts with "auds". The read of
    // samples 1000 to 4599 below thus passes both the real end at 4000 and the stated one at 4300.
    SetWord(bytes, Find(bytes, "auds") + 32, 4300);  // more than the chunks hold
    WriteBytes("sound.avi", bytes);
    const ReadingFile file(kPlugin, "sound.avi");
    ASSERT_EQ(file.info.AudioFormatCount, 2);
    EXPECT_STREQ(file.info.AudioFormats[0].Description, "8KHz 8bit Mono");
    EXPECT_TRUE(Near(file.ReadSamples(1000, 3600, file.info.AudioFormats[1]),
                     BytesOf(std::span(expected).subspan(1000))));
    // Wholly past the end the read still succeeds and gives silence, which in unsigned 8-bit sound
    // is the midpoint 0x80 and not 0.
    EXPECT_EQ(file.ReadSamples(5000, 4, file.info.AudioFormats[0]), Bytes(4, 0x80));
}

TEST(Aviio, ReadsTheWholeFramesAndSoundOfAFileCutShort) {
    MakeClip("whole.avi", "0.5");
    const Frames frames = Decode("-i whole.avi", kRgb24, 5);
    const std::vector<int16_t> sound = DecodeSamples("whole.avi");
    Bytes bytes = ReadBytes("whole.avi");
    // Cuts inside the fourth picture: its 8-byte header and 100 of its 16 * 8 * 3 = 384 bytes
    // remain. The index, which stands behind the movie list, is lost with the rest.
    bytes.resize(NthChunk(bytes, "00dc", 3) + 8 + 100);
    WriteBytes("cut.avi", bytes);

    const ReadingFile file(kPlugin, "cut.avi");
    ASSERT_TRUE(file);
    EXPECT_EQ(file.info.FrameCount, 3);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(Read(file, i, kRgb24.guid), frames[i])) << i;
    // The partly stored picture counts as absent and is not delivered half filled.
    EXPECT_TRUE(Read(file, 3, kRgb24.guid).empty());
    const std::vector<int16_t> heard = DecodeSamples("cut.avi");
    ASSERT_EQ(heard.size(), 3 * 1024u);
    EXPECT_EQ(file.info.SampleCount, static_cast<int>(heard.size()));
    const ByteSpan expected = BytesOf(heard);
    EXPECT_EQ(file.ReadSamples(0, static_cast<int>(heard.size()), file.info.AudioFormats[0]),
              Bytes(expected.begin(), expected.end()));
    // Ties ffmpeg's reading of the cut file to the whole one, so that the reference used above is
    // itself known to be the true start of the sound.
    EXPECT_TRUE(std::ranges::equal(std::span(sound).first(heard.size()), heard));
}

// A damaged chunk header or index entry costs nothing that the index or the chunks still tell: the judge is
// the file before the damage.
TEST(Aviio, ReadsEveryFrameAndSampleInPlaceDespiteOneDamagedChunkOrEntry) {
    MakeClip("whole.avi", "1");
    const Frames frames = Decode("-i whole.avi", kRgb24, 10);
    const std::vector<int16_t> sound = DecodeSamples("whole.avi");
    const Bytes whole = ReadBytes("whole.avi");
    const auto chunk = [&](const char* code, int n) { return NthChunk(whole, code, n); };
    const auto entry = [&](size_t chunkAt) {
        // The entries start behind the 8-byte chunk header and take 16 bytes each: code, flags,
        // offset, size. The offset counts from the "movi" type, so a chunk directly behind those
        // four letters has offset 4.
        const size_t entries = Find(whole, "idx1") + 8;
        for (size_t at = entries; at < whole.size(); at += 16) {
            if (WordAt(whole, at + 8) == chunkAt - Find(whole, "movi")) return at;
        }
        return whole.size();
    };
    const auto changed = [&](size_t position, uint32_t word) {
        Bytes bytes = whole;
        SetWord(bytes, position, word);
        return bytes;
    };
    // Without an index the walk through the chunks must find its place again.
    const auto cut = [&](Bytes bytes) {
        // The form's size word is left as it was, so it now states more than the file holds.
        bytes.resize(Find(bytes, "idx1"));
        return bytes;
    };
    // The samples of a sound chunk that is lost: silence in their place keeps the rest in step.
    size_t lostFrom = 0;
    // Chunk sizes are in bytes and mono 16-bit samples take two. If the first chunks hold 1024
    // samples each, the fourth one covers samples 3072 to 4095.
    for (int i = 0; i < 3; ++i) lostFrom += WordAt(whole, chunk("01wb", i) + 4) / 2;
    const size_t lostCount = WordAt(whole, chunk("01wb", 3) + 4) / 2;
    std::vector<int16_t> lost = sound;
    std::fill_n(lost.begin() + static_cast<ptrdiff_t>(lostFrom), lostCount, int16_t{0});
    const struct {
        const char* what;
        Bytes bytes;
        // Refers to one of the two vectors above, full or silenced, which therefore have to
        // outlive the table.
        const std::vector<int16_t>& sound;
        int droppedFrame = -1;  // shows the frame before it
    } cases[] = {
        {"a sound chunk 16 bytes longer than it is",
         changed(chunk("01wb", 3) + 4, WordAt(whole, chunk("01wb", 3) + 4) + 16), sound},
        // Without an index nothing tells how long a chunk of a damaged size is: it is lost.
        {"a sound chunk 16 bytes longer than it is, without an index",
         cut(changed(chunk("01wb", 3) + 4, WordAt(whole, chunk("01wb", 3) + 4) + 16)), lost},
        // An uncompressed picture has its format's size.
        {"a picture chunk 16 bytes shorter than it is, without an index",
         cut(changed(chunk("00dc", 4) + 4, WordAt(whole, chunk("00dc", 4) + 4) - 16)), sound},
        {"a picture chunk 16 bytes longer than it is",
         changed(chunk("00dc", 4) + 4, WordAt(whole, chunk("00dc", 4) + 4) + 16), sound},
        {"a sound entry whose code names no stream", changed(entry(chunk("01wb", 2)), media::FourCc("0?wb")),
         sound},
        // Its letters, its size and its entry name the sound; without the entry it is lost.
        {"a sound chunk whose code names no stream", changed(chunk("01wb", 3), media::FourCc("0?wb")), sound},
        {"a sound chunk whose code names no stream, without an index",
         cut(changed(chunk("01wb", 3), media::FourCc("0?wb"))), lost},
        {"a picture entry whose code names no stream",
         changed(entry(chunk("00dc", 2)), media::FourCc("?0dc")), sound},
        {"a picture entry at another stream's chunk",
         changed(entry(chunk("00dc", 6)) + 8, static_cast<uint32_t>(chunk("01wb", 6) - Find(whole, "movi"))),
         sound},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        WriteBytes("damaged.avi", test.bytes);
        const ReadingFile file(kPlugin, "damaged.avi");
        ASSERT_TRUE(file);
        EXPECT_EQ(file.info.FrameCount, 10);
        // The check of the count does not stop the test, so the limit keeps a reader that reports
        // more frames from indexing past the ten references.
        for (int i = 0; i < std::min(file.info.FrameCount, 10); ++i) {
            EXPECT_TRUE(Near(Read(file, i, kRgb24.guid), frames[i == test.droppedFrame ? i - 1 : i])) << i;
        }
        // Holds for the silenced cases too: a lost chunk keeps its length, or all sound after it
        // would come too early.
        EXPECT_EQ(file.info.SampleCount, static_cast<int>(sound.size()));
        const ByteSpan expected = BytesOf(test.sound);
        EXPECT_EQ(file.ReadSamples(0, static_cast<int>(sound.size()), file.info.AudioFormats[0]),
                  Bytes(expected.begin(), expected.end()));
    }
}

TEST(Aviio, WritesAndReadsThroughAnInstalledCodec) {
    auto* const takeDecodedCount = win::FindExport<int()>(InstallTinyCodec(), "TakeDecodedChunkCount");
    const Frames frames = Decode(Texture(18, 6, 10), kRgb24, 10);
    const ImageFormatStruct image = VideoFormat(kRgb24.guid, 18, 6);
    // The writer is a temporary, destroyed at the end of this statement, before ffprobe looks at
    // the file.
    ASSERT_TRUE(WritingFile(kPlugin, "tiny",
                            WithCompression(image, {.handler = "TINY", .padding = 512, .keyFrameRate = 4}))
                    .WriteAll(image, frames));
    // Keeps the first flag letter of each packet: a key frame at 0, 4 and 8, as the key frame rate
    // of 4 asks.
    EXPECT_EQ(
        Shell("ffprobe -v quiet -show_entries packet=flags -of csv=p=0 tiny.avi | cut -c1 | tr -d '\\n'"),
        "K___K___K_");
    Bytes bytes = ReadBytes("tiny.avi");
    EXPECT_EQ(Find(bytes, "00dc"), 1024u);
    {
        const ReadingFile file(kPlugin, "tiny.avi");
        EXPECT_STREQ(file.info.ImageFormats[0].Description, "18 X 6 24 Bit Tiny codec");
        // Pairs of a frame and the chunks decoded to reach it since the previous count. A repeat
        // costs 0 and a step from 1 to 3 costs 2. Going back from 7 to 5 restarts at key frame 4
        // and costs 2. From 5 to 9 decoding starts at key frame 8, again 2, where carrying on from
        // 5 would cost 4.
        for (const auto& [frame, decoded] :
             {std::pair{0, 1}, {1, 1}, {1, 0}, {3, 2}, {7, 4}, {5, 2}, {9, 2}}) {
            EXPECT_TRUE(Near(Read(file, frame, kRgb24.guid), frames[frame])) << frame;
            EXPECT_EQ(takeDecodedCount(), decoded) << frame;
        }
    }
    // The first chunk starts at 1024 and the padding puts the second 512 bytes on; 8 more skip its
    // header, so this spoils the first data byte of frame 1.
    bytes[1024 + 512 + 8] = '?';
    WriteBytes("tiny.avi", bytes);
    const ReadingFile damaged(kPlugin, "tiny.avi");
    // Frames 1 and 2 fail, the latter because it builds on the former, while key frames 0 and 4
    // decode. Asking for frame 1 twice shows that a failure is not followed by a stale picture.
    for (const int frame : {0, 1, 1, 2, 4})
        EXPECT_EQ(Read(damaged, frame, kRgb24.guid).empty(), frame % 4 != 0) << frame;
}

TEST(Aviio, AsksBeforeDroppingADataRateThatTheSoundAloneExceeds) {
    InstallTinyCodec();
    const ImageFormatStruct image = VideoFormat(kRgb24.guid, 4, 2);
    for (const int answer : {IDNO, IDYES}) {
        // A fresh object for each answer, so the count starts again and must be one question
        // whether it is refused or accepted.
        const Messages messages(answer);
        const WritingFile file(kPlugin, "slow",
                               Request(WithCompression(image, {.handler = "TINY", .dataRate = 100}), 1,
                                       MakePcmFormat(44'100, 2)));
        EXPECT_EQ(file.Write(image, Bytes(24)), answer == IDYES);
        EXPECT_EQ(messages.Count(Text::DataRateTooLow), 1);
    }
}

TEST(Aviio, ARefusedOpenSparesTheOldFile) {
    // The codec has to be present, so that the 32-bit case below is refused for its format and not
    // for want of a codec.
    InstallTinyCodec();
    const Bytes old = {1, 2, 3};
    WriteBytes("old.avi", old);
    const ImageFormatStruct image = VideoFormat(kRgb24.guid, 4, 2);
    EXPECT_FALSE(WritingFile(kPlugin, "old", image)) << "no settings";
    EXPECT_FALSE(WritingFile(kPlugin, "old", WithCompression(image, {.handler = "NONE"})));
    EXPECT_FALSE(
        WritingFile(kPlugin, "old", WithCompression(VideoFormat(kRgba.guid, 4, 2), {.handler = "TINY"})));
    EXPECT_EQ(ReadBytes("old.avi"), old);
    // The settings are valid here, so the length of the name is the only ground for refusal.
    EXPECT_FALSE(WritingFile(kPlugin, std::string(PluginPath::kLongest, 'x'), WithCompression(image, {})));
}

TEST(Aviio, NeedsVideoAndRoomOnTheDisk) {
    const AudioFormatStruct audio = MakePcmFormat(8000, 1);
    const Messages messages;
    EXPECT_FALSE(WritingFile(kPlugin, "mute", Request({}, 0, audio)).WriteSound(audio, Noise(10)));
    EXPECT_EQ(messages.Count(Text::AviNeedsVideo), 1);

    const ImageFormatStruct image = VideoFormat(kRgb24.guid, 4, 2);
    WritingFile file(kPlugin, "full.avi", WithCompression(image, {}));
    // Possible only because opening has not created the file yet. Writes to /dev/full fail as on a
    // full disk, so the first picture meets the error.
    Shell("ln -s /dev/full full.avi");
    EXPECT_FALSE(file.Write(image, Bytes(24)));
    ReadingFileInfoStruct info;
    EXPECT_EQ(CALL_PLUGIN(file.module, AVFILE_GetReadingFileInfo, file.handle, &info), 0)
        << "a writer is no reader";
    // Closing reports the failure as well, so a caller that overlooked the failed write still
    // learns that the file is incomplete.
    EXPECT_FALSE(file.Close());
}

}  // namespace
}  // namespace test
