/*
 * Writes clips through the board plugin as movies, native files, OpenDML files and numbered
 * stills, then checks them three ways: the bytes on disk, what ffmpeg or ImageMagick makes of
 * them, and what the plugin reads back. Usually Decode turns a test pattern into frames,
 * WriteBoardClip writes them and returns the name that the plugin hands back, and ReadingFile
 * opens that name for Read. The damage tests overwrite one word of a good file and expect opening
 * to fail. Offsets and sizes are literal numbers, so a change to a header, to sector padding or to
 * an index size in the plugin must be matched here.
 */
#include "callback/texts/board.h"
#include "libs/media/mov_atoms.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "tests/fakes/full_disk.h"
#include "tests/plugins/board/board_fixtures.h"

namespace test {
namespace {

// A range that runs past the end of the file gives no bytes at all rather than a shortened piece,
// so a truncated file shows up as a difference in size. The whole file is read anew on each call.
Bytes FileRange(const std::string& name, size_t from, size_t count) {
    const Bytes all = ReadBytes(name);
    return from + count <= all.size() ? Bytes(all.begin() + from, all.begin() + from + count) : Bytes{};
}

// The board's pixels carry no alpha.
Bytes WithoutAlpha(Bytes pixels) {
    // Alpha is the last of a pixel's four bytes, at 3, 7, 11 and so on. Expected pictures pass
    // through here before they are compared with what the plugin delivers.
    for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 0;
    return pixels;
}

// The frames end to end with no padding, which is the form of ffmpeg's raw stream copy. Slot
// padding that leaked into a packet would shift what follows.
Bytes Joined(const Frames& frames) {
    Bytes all;
    for (const Bytes& frame : frames) all.insert(all.end(), frame.begin(), frame.end());
    return all;
}

TEST(BoardMov, FfmpegFindsTheMovieOverTheFrames) {
    const Frames frames = Decode(Pattern(720, 486, 3), kUyvy, 3);
    const std::string name = WriteBoardClip("x", BoardFormat(FormatId::kUyvy, 720, 486),
                                            BoardFormat(FormatId::kUyvy, 720, 486), frames);
    EXPECT_EQ(name, "x.MOV");
    // The movie states its rate in hundredths: 30000/1001 is 29.97, hence 2997/100. The OpenDML
    // file of the same format keeps 30000/1001.
    EXPECT_EQ(media::Trim(Shell("ffprobe -v error -select_streams v -show_entries "
                                "stream=codec_tag_string,r_frame_rate,nb_frames -of csv=p=0 x.MOV")),
              "zryv,2997/100,3");
    // A stream copy passes the packets on undecoded, so this compares the stored bytes themselves,
    // found through the movie's own sample tables.
    Ffmpeg("-i x.MOV -map 0:v -c copy -f data copied.bin");
    EXPECT_TRUE(Near(ReadBytes("copied.bin"), Joined(frames)));
    // Frames lie in slots of whole sectors from byte 1024.
    EXPECT_TRUE(Near(FileRange(name, 1024 + 2 * 699'904, 699'840), frames[2]));

    const ReadingFile file(kBoard, name);
    ASSERT_TRUE(file);
    EXPECT_EQ(file.info.FrameCount, 3);
    EXPECT_EQ(file.info.Flags, FieldFlag::kFielded | FieldFlag::kEvenFirst);
    // The frames are asked for out of order, so reading can't depend on the last position. Index 7
    // lies past the end and gives the last frame, 2.
    for (const int i : {2, 0, 1, 7})
        EXPECT_TRUE(Near(Read(file, i, FormatId::kUyvy), frames[std::min(i, 2)]));
}

TEST(BoardMov, ConvertsTheHostsPixelsWithTheBoardsCoefficients) {
    // One solid colour and the bytes that the board stores for it. White has luma 233, not the
    // usual 235, and grey 128 has Cb 129, one off neutral, so a textbook conversion does not
    // reproduce this table.
    struct Case {
        uint8_t red, green, blue, cb, y, cr;
    };
    constexpr Case kCases[] = {{255, 0, 0, 91, 81, 239},
                               {255, 255, 255, 128, 233, 128},
                               {0, 0, 0, 128, 16, 128},
                               {128, 128, 128, 129, 124, 128}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(media::Format("%d %d %d", c.red, c.green, c.blue));
        const std::string name =
            WriteBoardClip("solid", BoardFormat(FormatId::kUyvy, 720, 486),
                           BoardFormat(FormatId::kRgba, 720, 486), {Solid(720, 486, c.red, c.green, c.blue)});
        // The first pixel pair follows the 1024-byte header in the order Cb, Y0, Cr, Y1. In a
        // solid picture both pixels share one luma, which is why y stands twice.
        EXPECT_TRUE(Near(FileRange(name, 1024, 4), Bytes{c.cb, c.y, c.cr, c.y}));
    }
}

TEST(BoardMov, ItsPicturesAgreeWithFfmpegsReadingOfTheFrames) {
    const Frames pictures = Decode(Texture(720, 576, 2), kRgba, 2);
    const std::string name = WriteBoardClip("picture", BoardFormat(FormatId::kUyvy, 720, 576),
                                            BoardFormat(FormatId::kRgba, 720, 576), pictures);
    const ReadingFile file(kBoard, name);
    ASSERT_TRUE(file);
    for (int i = 0; i < 2; ++i) {
        // At 720 x 576 a frame has 829,440 bytes, exactly 1620 sectors of 512. The slot then has
        // no padding, and the frame size is also the step from one frame to the next.
        WriteBytes("stored.uyvy", FileRange(name, 1024 + i * 829'440, 829'440));
        const Bytes expected = Decode("-f rawvideo -pix_fmt uyvy422 -s 720x576 -i stored.uyvy", kRgba, 1)[0];
        const Bytes ours = Read(file, i, FormatId::kRgba);
        EXPECT_TRUE(Near(ours, WithoutAlpha(expected), 3));
        // The comparison with ffmpeg covers the reading of the stored bytes alone: a fault in
        // writing, such as swapped chroma, would look the same to both readers. Comparing with the
        // source picture covers the way in as well.
        EXPECT_GT(Psnr(ours, WithoutAlpha(pictures[i])), 35);
    }
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST(BoardNative, WritesHeaderAndWholeSlotsThatReadBack) {
    // The slot is the frame rounded up to whole sectors. 1920 x 1035 x 2 = 3,974,400 bytes is
    // 7762.5 sectors, so the slot has 7763, or 3,974,656 bytes. Of an odd number of lines the
    // first field has one more, 518 and 517; a progressive picture counts its lines in the first
    // field and has 0 in the second.
    struct Case {
        int width, height;
        bool progressive;
        uint32_t slot, field1, field2;
    };
    constexpr Case kCases[] = {{1920, 1080, false, 4'147'200, 540, 540},
                               {1280, 720, true, 1'843'200, 720, 0},
                               {1920, 1035, false, 3'974'656, 518, 517},
                               {720, 486, false, 699'904, 243, 243}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.height);
        const Frames frames = Decode(Pattern(c.width, c.height, 3), kUyvy, 3);
        const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, c.width, c.height, c.progressive);
        const std::string name = WriteBoardClip("take.mov.zarn", format, format, frames);
        ASSERT_EQ(name, "take.mov.zarn");
        const Bytes file = ReadBytes(name);
        // The last slot is padded like the others and nothing follows it, so the file size alone
        // gives the number of frames.
        ASSERT_EQ(file.size(), 4096 + 3 * c.slot);
        EXPECT_EQ(media::AsText(ByteSpan(file).first(4)), "Zarn");
        // Consecutive words from byte 4. Among them byte 12 has the start of the frames, byte 16
        // the bytes of a frame, byte 20 those of its slot, and byte 28 is 1 for an interlaced
        // picture. The tests below patch the words at 8, 16 and 20.
        const uint32_t expected[] = {
            4152, 2, 4096, static_cast<uint32_t>(frames[0].size()), c.slot, 0, c.progressive ? 0u : 1u};
        for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(WordAt(file, 4 + 4 * i), expected[i]) << i;
        EXPECT_EQ(WordAt(file, 36), static_cast<uint32_t>(c.width));
        EXPECT_EQ(WordAt(file, 40), c.field1);
        EXPECT_EQ(WordAt(file, 44), c.field2);

        const ReadingFile reader(kBoard, name);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader.info.FrameCount, 3);
        EXPECT_EQ(reader.Offered(FormatId::kUyvy).Height, c.height);
        // Past its end a native file reads its first frame.
        for (const int i : {1, 2, 0, 3}) EXPECT_TRUE(Near(Read(reader, i, FormatId::kUyvy), frames[i % 3]));
    }
}

// A slot larger than its frame, even by several frames, holds one frame; a part of a slot at the end holds
// none.
TEST(BoardNative, CountsWholeSlots) {
    const Frames frames = Decode(Pattern(720, 486, 3), kUyvy, 3);
    const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, 720, 486);
    const Bytes written = ReadBytes(WriteBoardClip("take.mov.zarn", format, format, frames));
    const size_t slot = WordAt(written, 20);
    // Three times 699,904 is 2,099,712 bytes. Each slot could hold three frames, so a reader that
    // stepped by the frame size would find too many.
    const size_t wide = 3 * slot;
    Bytes file(written.begin(), written.begin() + 4096);
    SetWord(file, 20, static_cast<uint32_t>(wide));
    for (const Bytes& frame : frames) {
        file.insert(file.end(), frame.begin(), frame.end());
        // After the frame has been appended, this adds zeros up to the slot's full width: the file
        // grows by exactly `wide` in each round.
        file.resize(file.size() + wide - frame.size());
    }
    // The tail is one sector short of a slot. Its 2,099,200 bytes have room for two whole frames
    // and still must not be counted.
    file.resize(file.size() + wide - 512);
    WriteBytes("wide.mov.zarn", file);

    const ReadingFile reader(kBoard, "wide.mov.zarn");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader.info.FrameCount, 3);
    for (const int i : {2, 1, 3}) EXPECT_TRUE(Near(Read(reader, i, FormatId::kUyvy), frames[i % 3])) << i;
}

// Each damaged file is refused and nothing is written beyond the buffer, which the reading helper checks.
TEST(BoardFiles, RefuseDamagedFiles) {
    const Frames frames = Decode(Pattern(720, 486, 2), kUyvy, 2);
    const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, 720, 486);
    const Bytes mov = ReadBytes(WriteBoardClip("good", format, format, frames));
    const Bytes native = ReadBytes(WriteBoardClip("good.mov.zarn", format, format, frames));
    // One word to overwrite and where. The original is held by reference, so both good files have
    // to outlive the table; each round damages its own copy.
    struct Damage {
        const char* name;
        const Bytes& original;
        size_t position;
        uint32_t word;
    };
    // The words are stored low byte first. In the native file 0x6E72617A spells "zarn" against the
    // true "Zarn", so case matters, and version 3 stands in place of 2. A 486-line frame has
    // 699,840 bytes in a slot of 699,904: 800,000 frame bytes exceed that slot, and a slot of 1000
    // is smaller than the frame.
    const Damage kDamages[] = {
        {"signature.MOV", mov, 16, 0x4E52415B},  // "[ARN" for "ZARN"
        {"frames.MOV", mov, 108, 3},             // more frames than the file holds
        {"slot.MOV", mov, 96, 699'841},          // a slot of no whole sectors
        {"bytes.MOV", mov, 92, 800'000},         // larger than its slot
        {"width.MOV", mov, 72, 0},
        {"wide.MOV", mov, 72, 1920},  // a picture larger than the frame's bytes, and than its slot
        {"magic.zarn", native, 0, 0x6E72617A},
        {"version.zarn", native, 8, 3},
        {"slot.zarn", native, 20, 1000},
        {"frame.zarn", native, 16, 0},
    };
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        Bytes file = damage.original;
        SetWord(file, damage.position, damage.word);
        WriteBytes(damage.name, file);
        EXPECT_FALSE(ReadingFile(kBoard, damage.name));
    }
    // The cut falls inside the 1024-byte header, before the first frame.
    WriteBytes("short.MOV", ByteSpan(mov).first(300));
    EXPECT_FALSE(ReadingFile(kBoard, "short.MOV"));
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// ffmpeg's planar 10-bit 4:2:2 frame as 8-bit pairs Cb, Y0, Cr, Y1, taking the top bits of each sample.
Bytes TopBitsOf(const Bytes& planar, int width, int height) {
    // A sample is ten bits in two bytes, low byte first. Shifting right by two keeps the top
    // eight: the bytes FF 03 are 1023 and become 255.
    const auto sample = [&](size_t index) {
        return static_cast<uint8_t>((planar[2 * index] | planar[2 * index + 1] << 8) >> 2);
    };
    // The planes follow one another as Y, Cb, Cr. In 4:2:2 each chroma plane has half as many
    // samples as luma, so Cb begins at index luma and Cr at luma + chroma.
    const size_t luma = size_t(width) * height, chroma = luma / 2;
    Bytes pairs;
    for (size_t i = 0; i < chroma; ++i) {
        // Chroma sample i belongs to the luma samples 2i and 2i + 1. For i = 1 the four bytes come
        // from Cb 1, Y 2, Cr 1 and Y 3.
        for (const size_t index : {luma + i, 2 * i, luma + chroma + i, 2 * i + 1})
            pairs.push_back(sample(index));
    }
    return pairs;
}

TEST(BoardTenBit, FramesAreTheLayoutThatFfmpegCallsV210) {
    for (const int width : {720, 1920}) {
        const int height = width == 720 ? 486 : 1080;
        SCOPED_TRACE(width);
        const std::string pattern = Texture(width, height, 1);
        Ffmpeg(pattern + " -pix_fmt yuv422p10le -c:v v210 -f rawvideo theirs.v210");
        const Bytes planar = Decode(pattern, {"", "-pix_fmt yuv422p10le"}, 1)[0];
        const ImageFormatStruct format = BoardFormat(kTenBit, width, height);
        const Bytes v210 = ReadBytes("theirs.v210");
        // v210 pads its rows to multiples of 48 pixels, or 128 bytes. 720 is 15 times 48 and 1920
        // is 40 times 48, so neither width has padding and 8/3 bytes per pixel is exact. Another
        // width could break this equality.
        ASSERT_EQ(v210.size(), size_t(width) * height * 8 / 3);

        // Theirs, stored as it is, reads back as 8-bit pairs.
        const std::string stored = WriteBoardClip("theirs", format, format, {v210});
        const ReadingFile file(kBoard, stored);
        ASSERT_TRUE(file);
        EXPECT_STREQ(file.info.ImageFormats[0].Description, "guid_YUV422_10BIT");
        EXPECT_TRUE(Near(Read(file, 0, FormatId::kUyvy), TopBitsOf(planar, width, height)));

        // Ours decodes in ffmpeg to the 8-bit pairs widened by the board's rule.
        const Bytes picture = Decode(pattern, kRgba, 1)[0];
        // The same RGBA picture goes into an 8-bit and a 10-bit file, so the bytes of the first
        // predict the samples of the second.
        const std::string eight = WriteBoardClip("eight", BoardFormat(FormatId::kUyvy, width, height),
                                                 BoardFormat(FormatId::kRgba, width, height), {picture});
        const std::string ten =
            WriteBoardClip("ten", format, BoardFormat(FormatId::kRgba, width, height), {picture});
        const Bytes pairs = FileRange(eight, 1024, size_t(width) * height * 2);
        Ffmpeg("-c:v v210 -i ten.MOV -f rawvideo -pix_fmt yuv422p10le decoded.raw");
        EXPECT_TRUE(Near(TopBitsOf(ReadBytes("decoded.raw"), width, height), pairs));
        Ffmpeg("-c:v v210 -i ten.MOV -f rawvideo -pix_fmt yuv422p10le -frames:v 1 decoded.raw");
        const Bytes decoded = ReadBytes("decoded.raw");
        // Index 0 is the first Y. The first Cb follows the whole luma plane, at width x height.
        const auto tenBits = [&](size_t index) { return decoded[2 * index] | decoded[2 * index + 1] << 8; };
        // Cb of the first pair takes its low bits from that pair's Y1, Y0 from Cb.
        EXPECT_EQ(tenBits(size_t(width) * height), pairs[0] << 2 | pairs[3] >> 6);
        // The low two bits are the top two bits of the neighbouring byte, not zeros. With Cb 128
        // and Y0 81 the ten-bit Y0 is 81 x 4 + 2 = 326.
        EXPECT_EQ(tenBits(0), pairs[1] << 2 | pairs[0] >> 6);

        // Its pictures read as those of the 8-bit file.
        const ReadingFile tenFile(kBoard, ten), eightFile(kBoard, eight);
        EXPECT_TRUE(Near(Read(tenFile, 0, FormatId::kRgba), Read(eightFile, 0, FormatId::kRgba)));
    }
}

TEST(BoardTenBit, TakesOnlyItsOwnLayoutAndRgba) {
    const ImageFormatStruct format = BoardFormat(kTenBit, 720, 486);
    WritingFile clip(kBoard, "refusing", format);
    ASSERT_TRUE(clip);
    // The file's own layout comes first and the host's RGBA second; 8-bit pairs are not on offer,
    // and the write with them below is refused.
    ASSERT_EQ(clip.info.ImageFormatCount, 2);
    EXPECT_EQ(clip.info.ImageFormats[0].ImageSize, 933'120);
    EXPECT_EQ(clip.info.ImageFormats[0].Flags, 0x102u);
    EXPECT_FALSE(clip.Write(BoardFormat(FormatId::kUyvy, 720, 486), Bytes(720 * 486 * 2)));
    // RGBA is accepted at the file's own size alone: 576 lines do not go into a file of 486.
    EXPECT_FALSE(clip.Write(BoardFormat(FormatId::kRgba, 720, 576), Bytes(720 * 576 * 4)));
    // A frame shorter than the file's is refused, in its own layout and in the host's.
    EXPECT_FALSE(clip.Write(format, Bytes(933'120 - 1)));
    EXPECT_FALSE(clip.Write(BoardFormat(FormatId::kRgba, 720, 486), Bytes(720 * 486 * 4 - 4)));
    // The same clip took four refusals just before. A refused frame must leave the writer usable,
    // so both accepted layouts still go in.
    EXPECT_TRUE(clip.Write(format, Bytes(933'120)));
    EXPECT_TRUE(clip.Write(BoardFormat(FormatId::kRgba, 720, 486), Bytes(720 * 486 * 4)));
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST(BoardAvi, WritesOpenDmlThatFfmpegAndWeReadBack) {
    // The size is the 16,896-byte header, three slots, a standard index of 16,384 bytes and a
    // legacy index of 512. At 486 lines that is 16,896 + 3 x 699,904 + 16,384 + 512 = 2,133,504.
    // headerAligned marks the frames that leave room in their slot for a chunk header.
    struct Case {
        int height;
        size_t size;
        bool headerAligned;
    };
    for (const Case c : {Case{486, 2'133'504, true}, Case{576, 2'522'112, false}}) {
        SCOPED_TRACE(c.height);
        const Frames frames = Decode(Pattern(720, c.height, 3), kUyvy, 3);
        const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, 720, c.height);
        const std::string name = WriteBoardClip("take.mov.avi", format, format, frames);
        ASSERT_EQ(name, "take.mov.avi");
        const Bytes file = ReadBytes(name);
        EXPECT_EQ(file.size(), c.size);
        // A RIFF size leaves out the eight bytes of the tag and of the size itself.
        EXPECT_EQ(WordAt(file, 4), c.size - 8);
        // The first slot follows the 33-sector header.
        if (c.headerAligned) {
            EXPECT_EQ(media::AsText(ByteSpan(file).subspan(16'896, 4)), "00dc");
            EXPECT_EQ(WordAt(file, 16'900), 699'840u);
            EXPECT_EQ(media::AsText(ByteSpan(file).subspan(16'896 + 8 + 699'840, 4)), "JUNK");
            // The slot is filled up by a second chunk: 699,904 less the 8-byte header, 699,840
            // bytes of data and another 8-byte header leaves 48.
            EXPECT_EQ(WordAt(file, 16'896 + 12 + 699'840), 48u);
        } else {
            // A frame of 576 lines fills its 1620 sectors completely. It has no chunk header, and
            // its pixels start right at the slot.
            EXPECT_TRUE(Near(ByteSpan(file).subspan(16'896, frames[0].size()), frames[0]));
        }
        // The standard index that the super index names: each entry the offset of a frame's data and its
        // size.
        const size_t index = WordAt(file, 244);
        // The offset in the super index has 64 bits. Its upper half must be 0 here, as only the
        // lower half was read above.
        ASSERT_EQ(WordAt(file, 248), 0u);
        ASSERT_LE(index + 16'384, file.size());
        EXPECT_EQ(media::AsText(ByteSpan(file).subspan(index, 4)), "00ix");
        ASSERT_EQ(WordAt(file, index + 12), 3u);
        const size_t base = WordAt(file, index + 20);
        for (size_t i = 0; i < 3; ++i) {
            // An entry has eight bytes, offset and then size, and the entries begin 32 bytes into
            // the index. The offset counts from the base stored at byte 20 and points at the
            // pixels, past any chunk header.
            const size_t data = base + WordAt(file, index + 32 + 8 * i);
            EXPECT_EQ(WordAt(file, index + 36 + 8 * i), frames[i].size()) << i;
            ASSERT_LE(data + frames[i].size(), file.size());
            EXPECT_TRUE(Near(ByteSpan(file).subspan(data, frames[i].size()), frames[i])) << i;
        }
        Ffmpeg("-i take.mov.avi -map 0:v -c copy -f data copied.bin");
        EXPECT_TRUE(Near(ReadBytes("copied.bin"), Joined(frames)));
        EXPECT_EQ(media::Trim(Shell("ffprobe -v error -show_entries stream=codec_tag_string,r_frame_rate "
                                    "-of csv=p=0 take.mov.avi")),
                  "ZRYV,30000/1001");

        const ReadingFile reader(kBoard, name);
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader.info.FrameCount, 3);
        // Index 9 lies past the end and repeats the last frame, as in the movie.
        for (const int i : {0, 2, 1, 9})
            EXPECT_TRUE(Near(Read(reader, i, FormatId::kUyvy), frames[std::min(i, 2)]));
    }
}

TEST(BoardAvi, AClosedEmptyFileHasItsIndexesAndSizes) {
    const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, 720, 486);
    WriteBoardClip("empty.mov.avi", format, format, {});
    const Bytes file = ReadBytes("empty.mov.avi");
    // Header, one standard index and the legacy index, with no slot between them: 16,896 + 16,384
    // + 512.
    ASSERT_EQ(file.size(), 33'792u);
    EXPECT_EQ(WordAt(file, 4), 33'784u);
    // The list of media data counts its four-byte type and the index: 4 + 16,384.
    EXPECT_EQ(WordAt(file, 16'888), 16'388u);
    EXPECT_EQ(WordAt(file, 220 + 4), 1u);        // one super index entry
    EXPECT_EQ(WordAt(file, 220 + 24 + 12), 0u);  // of no frames
    EXPECT_EQ(media::AsText(ByteSpan(file).subspan(16'896, 4)), "00ix");
    EXPECT_EQ(media::AsText(ByteSpan(file).subspan(33'280, 4)), "idx1");
    // An empty idx1 chunk takes 8 bytes and the filler behind it has an 8-byte header, so 496
    // bytes complete the sector.
    EXPECT_EQ(WordAt(file, 33'292), 496u);
}

TEST(BoardAvi, LongFilesGoOnInLaterParts) {
    // The first part takes 259 frames, which leaves three for the second.
    constexpr int kFrames = 262;
    const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, 1920, 1080);
    {
        WritingFile clip(kBoard, "long.mov.avi", format);
        ASSERT_TRUE(clip);
        Bytes frame(1920 * 1080 * 2);
        for (int i = 0; i < kFrames; ++i) {
            // The first 4096 bytes have the frame number modulo 256, so frame 259 has 3, and the
            // rest stays 0. Byte 4095 then identifies the frame, and byte 4096 shows that the data
            // begins at the right place.
            std::fill_n(frame.begin(), 4096, static_cast<uint8_t>(i));
            ASSERT_TRUE(clip.Write(format, frame));
        }
    }
    const win::File file = win::File::OpenForReading("long.mov.avi");
    Bytes part(12);
    // 259 frames, an index and the legacy index fill the first part.
    const uint64_t firstEnd = 16'896 + 259ull * 4'147'200 + 16'384 + 4'608;
    ASSERT_TRUE(file.ReadAt(firstEnd, part));
    EXPECT_EQ(media::AsText(ByteSpan(part).subspan(8, 4)), "AVIX");
    // The second part reaches the end of the file, and its size leaves out its own first eight
    // bytes.
    EXPECT_EQ(WordAt(part, 4), file.Size() - firstEnd - 8);

    const ReadingFile reader(kBoard, "long.mov.avi");
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader.info.FrameCount, kFrames);
    // Frames 258 and 259 lie on either side of the border between the parts.
    for (const int i : {0, 258, 259, 261}) {
        const Bytes read = Read(reader, i, FormatId::kUyvy);
        ASSERT_EQ(read.size(), 1920u * 1080 * 2);
        EXPECT_EQ(read[4095], static_cast<uint8_t>(i)) << i;
        EXPECT_EQ(read[4096], 0) << i;
    }
    EXPECT_EQ(
        media::Trim(Shell("ffprobe -v error -count_packets -show_entries stream=nb_read_packets -of csv=p=0 "
                          "long.mov.avi")),
        std::to_string(kFrames));
    DeleteFileA("long.mov.avi");
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// Red, green, blue from the top line down, as ImageMagick writes its rgb: output. The host's
// kRgb24 has blue first and begins with the bottom line, so the same picture is decoded in both
// layouts.
constexpr RawLayout kTopDownRgb{"", "-pix_fmt rgb24"};

TEST(BoardTga, ImageMagickReadsOursUprightAndWeReadItsOwn) {
    const Frames pictures = Decode(Pattern(720, 486, 3), kRgb24, 3);
    const Frames upright = Decode(Pattern(720, 486, 3), kTopDownRgb, 3);
    const ImageFormatStruct format = BoardFormat(FormatId::kRgb24, 720, 486);
    EXPECT_EQ(WriteBoardClip("shot0.tga", format, format, pictures), "shot0.tga");
    for (int i = 0; i < 3; ++i) {
        const std::string name = media::Format("shot%d.tga", i);
        // An 18-byte header and three bytes a pixel, with nothing behind the pixels.
        EXPECT_EQ(ReadBytes(name).size(), 18u + 720 * 486 * 3);
        Shell("convert " + name + " -depth 8 rgb:magick.rgb");
        EXPECT_TRUE(Near(ReadBytes("magick.rgb"), upright[i])) << name;
    }
    // The numbers change on the way: shot1 becomes frame 0, and flipped, while shot2 becomes frame
    // 1. That is why reading frame 1 gives pictures[2].
    Shell("convert shot1.tga -flip -type truecolor theirs0000.tga");
    Shell("convert shot2.tga -type truecolor theirs0001.tga");
    const ReadingFile theirs(kBoard, "theirs0000.tga");
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs.info.FrameCount, 2);
    // A clip that names no rate has the writer's.
    EXPECT_EQ(theirs.info.ImageFormats[0].Rate, 24000);
    EXPECT_EQ(theirs.info.ImageFormats[0].Scale, 1000);
    EXPECT_TRUE(Near(Read(theirs, 1, FormatId::kRgb24), pictures[2]));
    Shell("convert theirs0000.tga -flip -depth 8 rgb:flipped.rgb");
    EXPECT_TRUE(Near(ReadBytes("flipped.rgb"), upright[1]));
    const Bytes rgba = Read(theirs, 0, FormatId::kRgba);
    ASSERT_EQ(rgba.size(), 720u * 486 * 4);
}

TEST(BoardTga, FrameNumbersGrowWithoutEatingTheName) {
    const ImageFormatStruct format = BoardFormat(FormatId::kRgb24, 720, 486);
    Frames frames;
    // Each frame is filled with its own number, so one pixel byte tells which frame a file holds.
    for (int i = 0; i < 11; ++i) frames.push_back(Bytes(720 * 486 * 3, static_cast<uint8_t>(i)));
    WriteBoardClip("shot0.tga", format, format, frames);
    // The eleventh frame needs a second digit. The number widens and the name before it stays as
    // it is.
    EXPECT_TRUE(win::FileExists("shot10.tga"));
    EXPECT_FALSE(win::FileExists("sho10.tga"));
    WriteBoardClip("take0100.tga", format, format, {frames[1], frames[2]});
    // Byte 18 is the first one after the header. The number in the name has leading zeros, and
    // counting on from 0100 keeps its four digits.
    EXPECT_EQ(ReadBytes("take0100.tga")[18], 1);
    EXPECT_EQ(ReadBytes("take0101.tga")[18], 2);

    // Older versions named frame 10 of shot8.tga "sho10.tga"; both names read.
    for (const char* name : {"old8.tga", "old9.tga"}) CopyFileA("shot1.tga", name, false);
    CopyFileA("shot3.tga", "ol10.tga", false);
    // The third file is a copy of shot3.tga. Reading a 3 at index 2 therefore shows that the
    // sequence went on from old9.tga to ol10.tga.
    const ReadingFile old(kBoard, "old8.tga");
    ASSERT_TRUE(old);
    EXPECT_EQ(old.info.FrameCount, 3);
    EXPECT_EQ(Read(old, 2, FormatId::kRgb24)[0], 3);
}

// The name handed back is the clip's first frame, which the host opens.
TEST(BoardStills, ANameWithoutANumberIsTheFirstFrame) {
    // The second frame's number goes in front of the last extension alone, so plain.tga.bmp is
    // followed by plain.tga1.bmp. The first frame keeps the name as given, without a number.
    struct Case {
        const char* name;
        const char* guid;
        const char* second;
    };
    constexpr Case kCases[] = {{"plain.tga", FormatId::kRgb24, "plain1.tga"},
                               {"plain.yuv", FormatId::kUyvy, "plain1.yuv"},
                               {"plain.tga.bmp", FormatId::kRgb24, "plain.tga1.bmp"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const ImageFormatStruct format = BoardFormat(c.guid, 720, 486);
        // Pairs take two bytes a pixel, 699,840 for the frame, and RGB three, 1,049,760.
        const size_t bytes = std::string_view(c.guid) == FormatId::kUyvy ? 720 * 486 * 2 : 720 * 486 * 3;
        const Frames frames = {Bytes(bytes, 10), Bytes(bytes, 20), Bytes(bytes, 30)};
        const std::string name = WriteBoardClip(c.name, format, format, frames);
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(win::FileExists(c.second));
        const ReadingFile file(kBoard, name);
        ASSERT_TRUE(file);
        EXPECT_EQ(file.info.FrameCount, 3);
        for (const int i : {0, 1, 2}) EXPECT_TRUE(Near(Read(file, i, c.guid), frames[i])) << i;
    }
}

TEST(BoardTga, RefusesWhatTheBoardDoesNotWrite) {
    Shell("convert -size 720x486 xc:red -type truecolor -compress rle rle.tga");
    Shell("convert -size 720x486 xc:red -type truecolormatte deep.tga");
    Shell("convert -size 1920x720 xc:red -type truecolor wide.tga");
    Shell("convert -size 720x486 xc:red -type truecolor whole.tga");
    // As many bytes as the pixels need, but the 18-byte header is among them, so the last 18 pixel
    // bytes are missing.
    WriteBytes("short.tga", ByteSpan(ReadBytes("whole.tga")).first(720 * 486 * 3));
    for (const char* name : {"rle.tga", "deep.tga", "wide.tga", "short.tga"})
        EXPECT_FALSE(ReadingFile(kBoard, name)) << name;
    // The uncompressed 24-bit file of a board size opens. The refusals above thus come from
    // compression, a fourth channel, the size 1920 x 720 and the cut.
    EXPECT_TRUE(ReadingFile(kBoard, "whole.tga"));
    EXPECT_FALSE(WritingFile(kBoard, "wrong.tga", BoardFormat(FormatId::kRgb24, 1920, 720)));
    // Of another colour mode the user learns the cause.
    const Messages messages;
    EXPECT_FALSE(WritingFile(kBoard, "wrong.tga", BoardFormat(FormatId::kUyvy, 720, 486)));
    EXPECT_EQ(messages.Count(Text::TgaOnlyEightBitColor), 1);
}

TEST(BoardYuv, OneRawFrameAFileNamedByItsSize) {
    const Frames frames = Decode(Pattern(720, 486, 2), kUyvy, 2);
    const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, 720, 486);
    WriteBoardClip("clip0.yuv", format, format, frames);
    // The file is the frame and nothing else, so the comparison covers it whole.
    EXPECT_EQ(ReadBytes("clip1.yuv"), frames[1]);
    const ReadingFile file(kBoard, "clip0.yuv");
    ASSERT_TRUE(file);
    EXPECT_EQ(file.info.FrameCount, 2);
    EXPECT_EQ(file.Offered(FormatId::kUyvy).Width, 720);
    EXPECT_TRUE(Near(Read(file, 5, FormatId::kUyvy), frames[1]));
    // With no header the picture size has to follow from the number of bytes: 699,840 means 720 x
    // 486 in pairs, while 700,000 belongs to no size that the board knows.
    WriteBytes("odd.yuv", Bytes(700'000));
    EXPECT_FALSE(ReadingFile(kBoard, "odd.yuv"));
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST(BoardStills, ImageMagickReadsOurBmpAndDpxUpright) {
    const Frames pictures = Decode(Pattern(720, 486, 2), kRgb24, 2);
    const Frames upright = Decode(Pattern(720, 486, 2), kTopDownRgb, 2);
    const ImageFormatStruct format = BoardFormat(FormatId::kRgb24, 720, 486);
    WriteBoardClip("a.tga.bmp", format, format, pictures);
    WriteBoardClip("b.tga.dpx", format, format, pictures);
    for (int i = 0; i < 2; ++i) {
        const std::string bmp = i == 0 ? "a.tga.bmp" : "a.tga1.bmp";
        // A 54-byte header and the pixels. A row of 720 x 3 = 2160 bytes is already a multiple of
        // four, so the bitmap needs no row padding.
        EXPECT_EQ(ReadBytes(bmp).size(), 54u + 720 * 486 * 3);
        Shell("convert " + bmp + " -depth 8 rgb:magick.rgb");
        EXPECT_TRUE(Near(ReadBytes("magick.rgb"), upright[i])) << bmp;
        // The DPX names have six digits from the first frame on, b.tga000000.dpx, unlike the
        // bitmaps, whose first frame has no number.
        const std::string dpx = media::Format("b.tga%06d.dpx", i);
        // Its code values as they stand, which ImageMagick would otherwise take for linear light.
        Shell("convert " + dpx + " -set colorspace sRGB -depth 8 rgb:magick.rgb");
        EXPECT_TRUE(Near(ReadBytes("magick.rgb"), upright[i], 1)) << dpx;
    }
    // ImageMagick's own bitmaps read back exactly.
    Shell("convert a.tga1.bmp -type truecolor bmp3:theirs7.bmp");
    Shell("convert a.tga.bmp -type truecolor bmp3:theirs8.bmp");
    const ReadingFile theirs(kBoard, "theirs7.bmp");
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs.info.FrameCount, 2);
    EXPECT_TRUE(Near(Read(theirs, 0, FormatId::kRgb24), pictures[1]));
    EXPECT_TRUE(Near(Read(theirs, 1, FormatId::kRgb24), pictures[0]));
}

// Files that store their top line first, as other programs write them, read upright in the host's layout.
TEST(BoardStills, TopDownFramesReadUprightAsRgba) {
    const Frames pictures = Decode(Pattern(720, 486, 1), kRgb24, 1);
    const ImageFormatStruct format = BoardFormat(FormatId::kRgb24, 720, 486);
    WriteBoardClip("ours.tga", format, format, pictures);
    Shell("convert ours.tga -orient TopLeft -type truecolor top.tga");
    // Bit 0x20 of the descriptor at byte 17 says that the top line comes first. Without it the
    // file would not test top-down reading at all.
    ASSERT_EQ(ReadBytes("top.tga")[17] & 0x20, 0x20) << "ImageMagick wrote its top line first";
    // ImageMagick writes bitmaps bottom-up; the same rows reversed under a negative height are top-down.
    Shell("convert ours.tga -type truecolor bmp3:bottom.bmp");
    Bytes bitmap = ReadBytes("bottom.bmp");
    ASSERT_EQ(bitmap.size(), 54u + 720 * 486 * 3);
    // The height is at byte 22 of a bitmap. A negative one declares that the rows run from the
    // top.
    SetWord(bitmap, 22, static_cast<uint32_t>(-486));
    const Bytes rows(bitmap.begin() + 54, bitmap.end());
    // Rows of 2160 bytes change places from end to end: row 0 takes the old row 485. The rows come
    // from a copy, since reversing within the same bytes would overwrite rows still to be read.
    for (size_t y = 0; y < 486; ++y)
        std::copy_n(rows.begin() + (485 - y) * 2160, 2160, bitmap.begin() + 54 + y * 2160);
    WriteBytes("top.bmp", bitmap);

    for (const char* name : {"top.tga", "top.bmp"}) {
        const ReadingFile file(kBoard, name);
        ASSERT_TRUE(file) << name;
        const std::string input = media::Format("-i %s", name);
        EXPECT_TRUE(Near(Read(file, 0, FormatId::kRgba), WithoutAlpha(Decode(input, kRgba, 1)[0]))) << name;
        EXPECT_TRUE(Near(Read(file, 0, FormatId::kRgb24), Decode(input, kRgb24, 1)[0])) << name;
    }
}

TEST(BoardStills, CineonPixelsAreTheTenBitWordsItsHeaderDescribes) {
    const ImageFormatStruct format = BoardFormat(FormatId::kRgb24, 720, 486);
    Bytes red(720 * 486 * 3);
    // Pixels are stored blue, green, red, so every third byte from index 2 is red.
    for (size_t i = 2; i < red.size(); i += 3) red[i] = 255;
    WriteBoardClip("take.mov.cin", format, format, {red, red});
    const Bytes file = ReadBytes("take.mov000001.cin");
    // A header of 52 sectors, 26,624 bytes, and then one 32-bit word for each pixel.
    ASSERT_EQ(file.size(), 26'624u + 720 * 486 * 4);
    const auto bigWord = [&](size_t at) {
        return uint32_t{file[at]} << 24 | file[at + 1] << 16 | file[at + 2] << 8 | file[at + 3];
    };
    EXPECT_EQ(bigWord(20), file.size());
    // The 8-bit 255 becomes the full ten-bit 1023, not 1020. With green and blue at 0 the word is
    // 0xFFC00000.
    EXPECT_EQ(bigWord(26'624), 0x3FFu << 22);  // red in the top ten bits
}

TEST(BoardStills, RefuseWhatTheBoardDoesNotWrite) {
    Shell("convert -size 720x486 xc:red -type truecolor bmp3:plain.bmp");
    Shell("convert -size 720x480 xc:red -type truecolor bmp3:ntsc.bmp");
    Shell("convert -size 720x486 xc:red -type palette bmp3:palette.bmp");
    Shell("convert -size 720x486 xc:red -type palette -compress rle bmp3:rle.bmp");
    // This one opens, so the three below are refused for what sets them apart: 480 lines, a
    // palette, and a palette with run-length compression.
    EXPECT_TRUE(ReadingFile(kBoard, "plain.bmp"));
    for (const char* name : {"ntsc.bmp", "palette.bmp", "rle.bmp"})
        EXPECT_FALSE(ReadingFile(kBoard, name)) << name;
    for (const char* name : {"x.mov.bmp", "x.mov.cin", "x.mov.dpx"})
        EXPECT_FALSE(WritingFile(kBoard, name, BoardFormat(FormatId::kUyvy, 720, 486))) << name;
    // Nothing encodes these.
    for (const char* name : {"x.mov.dv", "x.mov.mpg", "x.mov.m2v", "x.mov.sgi"})
        EXPECT_FALSE(WritingFile(kBoard, name, BoardFormat(FormatId::kRgb24, 720, 486))) << name;
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST(BoardReading, ReducesByWholeFactorsAndRefusesWhatItCannot) {
    const Bytes picture = Decode(Texture(1920, 1080, 1), kRgba, 1)[0];
    const ImageFormatStruct rgba = BoardFormat(FormatId::kRgba, 1920, 1080);
    const std::string eight =
        WriteBoardClip("eight", BoardFormat(FormatId::kUyvy, 1920, 1080), rgba, {picture});
    const std::string ten = WriteBoardClip("ten", BoardFormat(kTenBit, 1920, 1080), rgba, {picture});
    for (const std::string& name : {eight, ten}) {
        SCOPED_TRACE(name);
        const ReadingFile file(kBoard, name);
        ASSERT_TRUE(file);
        const Bytes whole = Read(file, 0, FormatId::kRgba);
        // Starts from the format that the file offers and changes the size, so the remaining
        // fields stay valid. The picture that comes back is described in `delivered`.
        ImageFormatStruct half = file.Offered(FormatId::kRgba), delivered;
        half.Width = 960;
        half.Height = 540;
        half.ImageSize = 960 * 540 * 4;
        const Bytes small = file.ReadFrame(0, half, &delivered);
        ASSERT_EQ(delivered.Width, 960);
        ASSERT_EQ(delivered.Height, 540);
        // Every second pair of every second line: the bottom row of the small picture is the whole's second
        // last.
        EXPECT_TRUE(Near(ByteSpan(small).first(8), ByteSpan(whole).subspan(1920 * 4, 8)));
        // Bytes 16 to 23 are pixels 4 and 5, the third pair. Taking every second pair makes that
        // the fifth of the whole, pixels 8 and 9, which begin at byte 32 of its line.
        EXPECT_TRUE(Near(ByteSpan(small).subspan(16, 8), ByteSpan(whole).subspan(1920 * 4 + 32, 8)));

        // Neither a width of 0 nor one beyond the file's 1920 is a reduction by a whole factor.
        for (const int width : {0, 1922}) {
            ImageFormatStruct wrong = file.Offered(FormatId::kRgba);
            wrong.Width = width;
            EXPECT_TRUE(file.ReadFrame(0, wrong).empty()) << width;
        }
        ImageFormatStruct tight = file.Offered(FormatId::kRgba);
        // One byte less than the picture needs is refused outright, rather than filled with a
        // partial picture.
        tight.ImageSize -= 1;
        EXPECT_TRUE(file.ReadFrame(0, tight).empty());
    }
    // A 10-bit file gives 8-bit pairs at its own size, or reduced.
    const ReadingFile file(kBoard, ten);
    ImageFormatStruct uyvy = file.Offered(FormatId::kUyvy), delivered;
    uyvy.Width = 960;
    uyvy.Height = 540;
    EXPECT_FALSE(file.ReadFrame(0, uyvy, &delivered).empty());
    EXPECT_EQ(delivered.Width, 960);
    EXPECT_EQ(delivered.ImageSize, 960 * 540 * 2);
    const ReadingFile eightFile(kBoard, eight);
    // The low bits that widening added are dropped again, so the pairs agree with those of the
    // 8-bit file.
    EXPECT_TRUE(Near(Read(file, 0, FormatId::kUyvy), Read(eightFile, 0, FormatId::kUyvy)));
}

TEST(BoardReading, KeepsRgbFramesAsTheHostStoresThem) {
    const Frames pictures = Decode(Pattern(1280, 720, 2), kRgb24, 2);
    const ImageFormatStruct format = BoardFormat(FormatId::kRgb24, 1280, 720, true);
    const std::string name = WriteBoardClip("rgb", format, format, pictures);
    EXPECT_EQ(
        media::Trim(Shell("ffprobe -v error -show_entries stream=codec_tag_string -of csv=p=0 rgb.MOV")),
        "zrbg");
    const ReadingFile file(kBoard, name);
    ASSERT_TRUE(file);
    EXPECT_TRUE(Near(Read(file, 1, FormatId::kRgb24), pictures[1]));
    const Bytes rgba = Read(file, 0, FormatId::kRgba);
    ASSERT_EQ(rgba.size(), 1280u * 720 * 4);
    // The first three bytes of a pixel have the same order in both layouts, so the first pixel can
    // be compared directly. The fourth byte has no counterpart.
    EXPECT_TRUE(Near(ByteSpan(rgba).first(3), ByteSpan(pictures[0]).first(3)));
}

// A build of the module whose super index holds four entries, each standard index four frames, and whose
// first part ends at 4 MiB: two indexes there (of four and of two frames), two in the part after it.
TEST(BoardAvi, AFullSuperIndexRefusesMoreFramesAndTheFileStaysWhole) {
    const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, 720, 486);
    Frames frames;
    {
        WritingFile clip(Fake("ZarnFilerSmallIndexes.vxf"), "full.mov.avi", format);
        ASSERT_TRUE(clip);
        // The bound of 19 attempts lies beyond the expected 14, so it is the refusal that ends the
        // loop. Frame values begin at 1, which keeps a frame apart from zeroed bytes.
        for (int i = 1; i < 20; ++i) {
            const Bytes frame(720 * 486 * 2, static_cast<uint8_t>(i));
            if (!clip.Write(format, frame)) break;
            frames.push_back(frame);
        }
        // The four standard indexes hold 4 + 2 frames in the first part and 4 + 4 in the second.
        EXPECT_EQ(frames.size(), 14u);
        // A further attempt is refused as well, and must not harm what the close below writes.
        EXPECT_FALSE(clip.Write(format, frames[0]));
    }
    EXPECT_EQ(media::Trim(Shell("ffprobe -v error -count_packets -show_entries stream=nb_read_packets "
                                "-of csv=p=0 full.mov.avi")),
              "14");
    Ffmpeg("-i full.mov.avi -map 0:v -c copy -f data copied.bin");
    EXPECT_TRUE(Near(ReadBytes("copied.bin"), Joined(frames)));
    const ReadingFile reader(kBoard, "full.mov.avi");
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader.info.FrameCount, 14);
    // Frames 5 and 6 lie on either side of the border between the parts; 13 is the last.
    for (const int i : {0, 5, 6, 13}) EXPECT_TRUE(Near(Read(reader, i, FormatId::kUyvy), frames[i])) << i;
}

// The same build on a disk that fills while an index or part header is written: the file ends with the frames
// whose standard index went out, and the failure is reported. At 720 x 486, frames of 699,904 bytes after the
// 16,896-byte header; standard indexes of 16,384 bytes; a legacy index and a part header of 512 each. Frames
// of 1280 x 720 fill whole sectors and so go without chunk headers: only the index finds them.
TEST(BoardAvi, ADiskThatFillsAtAnIndexLeavesAFileOfTheFramesIndexedBefore) {
    constexpr uint64_t kSlot = 699'904, kIndex = 16'384, kSector = 512;
    // The layout from the front: header, four frames, their index, two more frames, the second
    // index, a legacy index, and then the next part. In numbers the first index ends at 2,832,896,
    // the second begins at 4,232,704 and the later part at 4,249,600.
    constexpr uint64_t kFirstIndexEnd = 16'896 + 4 * kSlot + kIndex;
    constexpr uint64_t kSecondIndex = kFirstIndexEnd + 2 * kSlot;
    constexpr uint64_t kLaterPart = kSecondIndex + kIndex + kSector;
    constexpr uint64_t kThirdIndex = kLaterPart + kSector + 4 * kSlot;
    constexpr uint64_t kWideSlot = 1280 * 720 * 2;
    // Three wide frames end the first part, because the third passes 4 MiB: 16,896 + 3 x 1,843,200
    // = 5,546,496. The two sectors are the legacy index and the header of the next part.
    constexpr uint64_t kWideLaterPart = 16'896 + 3 * kWideSlot + kIndex + 2 * kSector;
    const struct {
        const char* what;
        int width, height;
        uint64_t capacity;
        // `accepted` counts the writes that succeeded, `kept` the frames that can be read back. In
        // the first case the disk ends one sector into the second index: six frames went in, and
        // just the four of the first index remain.
        size_t accepted, kept;
    } cases[] = {
        {"the first part's last index", 720, 486, kSecondIndex + kSector, 6, 4},
        {"the legacy index", 720, 486, kSecondIndex + kIndex, 6, 6},
        {"the next part's header", 720, 486, kLaterPart, 6, 6},
        {"a later part's index", 720, 486, kThirdIndex, 10, 6},
        {"the last index, at close", 720, 486, kThirdIndex + kIndex + 4 * kSlot, 14, 10},
        {"whole sectors, the last index at close", 1280, 720, kWideLaterPart + kWideSlot, 4, 3},
    };
    for (const auto& [what, width, height, capacity, accepted, kept] : cases) {
        SCOPED_TRACE(what);
        const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, width, height);
        Frames frames;
        {
            WritingFile clip(Fake("ZarnFilerSmallIndexes.vxf"), "filled.mov.avi", format);
            ASSERT_TRUE(clip);
            // The limit is set after the file has been opened and before the first frame, so what
            // the cases run into is the disk's end among frames and indexes.
            const FullDisk disk(clip.module, capacity);
            for (int i = 1; i <= 14; ++i) {
                const Bytes frame(size_t{2} * width * height, static_cast<uint8_t>(i));
                if (!clip.Write(format, frame)) break;
                frames.push_back(frame);
            }
            EXPECT_EQ(frames.size(), accepted);
            // Closing reports the failure even though it leaves a readable file behind.
            EXPECT_FALSE(clip.Close());
        }
        // Cut to the frames that should survive, so that frames.back() below is the last one
        // readable.
        frames.resize(kept);
        // ffmpeg also finds the frames after the last index where they have chunk headers.
        Ffmpeg("-y -i filled.mov.avi -map 0:v -c copy -f data copied.bin");
        const Bytes copied = ReadBytes("copied.bin");
        // The lesser of the two lengths keeps first() within the copied bytes. If too little was
        // copied, the sizes differ and the comparison fails.
        EXPECT_TRUE(
            Near(ByteSpan(copied).first(std::min(copied.size(), kept * frames[0].size())), Joined(frames)));
        const ReadingFile reader(kBoard, "filled.mov.avi");
        EXPECT_TRUE(reader);
        // A reader that did not open can't be asked for frames. Going on to the next case lets the
        // remaining capacities still be tested.
        if (!reader) continue;
        EXPECT_EQ(reader.info.FrameCount, static_cast<int>(kept));
        EXPECT_TRUE(Near(Read(reader, static_cast<int>(kept) - 1, FormatId::kUyvy), frames.back()));
    }
}

TEST(BoardAvi, RefusesFilesOfOtherMakersAndDamagedOnes) {
    Ffmpeg(Pattern(720, 486, 2) + " -c:v rawvideo -pix_fmt uyvy422 theirs.avi");
    EXPECT_FALSE(ReadingFile(kBoard, "theirs.avi"));
    const ImageFormatStruct format = BoardFormat(FormatId::kUyvy, 720, 486);
    const Bytes good =
        ReadBytes(WriteBoardClip("good.mov.avi", format, format, Decode(Pattern(720, 486, 2), kUyvy, 2)));
    struct Damage {
        const char* name;
        size_t position;
        uint32_t word;
    };
    // The words are stored low byte first, so adding 1 changes the first letter of a tag: "RIFF"
    // becomes "SIFF". In index.avi the offset in the super index leads to byte 16,896, where a
    // frame's chunk stands instead of an index.
    constexpr Damage kDamages[] = {{"riff.avi", 0, 0x46464952 + 1},    // not "RIFF"
                                   {"handler.avi", 112, 0x56595A5A},   // "ZZYV"
                                   {"index.avi", 220 + 24, 16'896},    // the super index points at a frame
                                   {"avih.avi", 24, 0x68697661 + 1}};  // no "avih" first
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        Bytes file = good;
        SetWord(file, damage.position, damage.word);
        WriteBytes(damage.name, file);
        EXPECT_FALSE(ReadingFile(kBoard, damage.name));
    }
    // The cut falls inside the first frame, so the index that the header points to is gone.
    WriteBytes("cut.avi", ByteSpan(good).first(20'000));
    EXPECT_FALSE(ReadingFile(kBoard, "cut.avi"));

    // Without its super index the file reads through its legacy index.
    Bytes legacy = good;
    // Sets the number of super index entries to 0 and leaves the rest of the file alone.
    SetWord(legacy, 220 + 4, 0);
    WriteBytes("legacy.avi", legacy);
    const ReadingFile fallback(kBoard, "legacy.avi"), original(kBoard, "good.mov.avi");
    ASSERT_TRUE(fallback);
    EXPECT_EQ(fallback.info.FrameCount, 2);
    EXPECT_TRUE(Near(Read(fallback, 1, FormatId::kUyvy), Read(original, 1, FormatId::kUyvy)));
}

}  // namespace
}  // namespace test

namespace test {
namespace {

TEST(BoardRates, MoviesAndFilesKeepTheBoardsTimeScales) {
    const Frames frames = Decode(Pattern(720, 486, 1), kUyvy, 1);
    ImageFormatStruct film = BoardFormat(FormatId::kUyvy, 720, 486, true);
    film.Rate = 24000;
    film.Scale = 1001;
    WriteBoardClip("film", film, film, frames);
    // Again the movie counts in hundredths: 24000/1001 is 23.976 frames a second, rounded to 2398.
    EXPECT_EQ(media::Trim(Shell("ffprobe -v error -show_entries stream=time_base -of csv=p=0 film.MOV")),
              "1/2398");
    film.Scale = 1000;
    WriteBoardClip("film.mov.avi", film, film, frames);
    EXPECT_EQ(
        media::Trim(Shell("ffprobe -v error -show_entries stream=r_frame_rate -of csv=p=0 film.mov.avi")),
        "24/1");

    // Files that an older board wrote at 23980/1000 read as 24000/1001.
    Bytes old = ReadBytes("film.MOV");
    // Bytes 84 and 88 hold the scale and the rate in the movie's header. Patching them gives a
    // file at 23.98.
    SetWord(old, 84, 1000);
    SetWord(old, 88, 23'980);
    WriteBytes("old.MOV", old);
    const ReadingFile file(kBoard, "old.MOV");
    ASSERT_TRUE(file);
    EXPECT_EQ(file.info.ImageFormats[0].Rate, 24000);
    EXPECT_EQ(file.info.ImageFormats[0].Scale, 1001);
}

// Red, green, blue pixels of 32 bits, as the host's RGBA with its rows from the bottom.
TEST(BoardStills, ReadThirtyTwoBitBitmaps) {
    const Frames pictures = Decode(Pattern(1280, 720, 2), kRgba, 2);
    for (int i = 0; i < 2; ++i) {
        WriteBytes("picture.bgra", pictures[i]);
        // The host's rows begin at the bottom while convert takes raw data from the top, hence the
        // flip. The define makes it store the fourth channel, which gives 32-bit pixels.
        const std::string options = "-flip -define bmp3:alpha=true";
        Shell(media::Format("convert -size 1280x720 -depth 8 bgra:picture.bgra %s bmp3:deep%d.bmp",
                            options.c_str(), i));
    }
    // The bits per pixel are a 16-bit field at byte 28; the mask removes the next field, which
    // shares the word. Were the file 24-bit, the rest would test the wrong path.
    ASSERT_EQ(WordAt(ReadBytes("deep0.bmp"), 28) & 0xFFFF, 32u);
    const ReadingFile file(kBoard, "deep0.bmp");
    ASSERT_TRUE(file);
    EXPECT_EQ(file.info.FrameCount, 2);
    // RGBA is the sole format offered for these files.
    ASSERT_EQ(file.info.ImageFormatCount, 1);
    EXPECT_STREQ(file.info.ImageFormats[0].Guid, FormatId::kRgba);
    for (int i = 0; i < 2; ++i) {
        Shell(media::Format("convert deep%d.bmp -flip -depth 8 bgra:magick.bgra", i));
        EXPECT_TRUE(Near(Read(file, i, FormatId::kRgba), WithoutAlpha(ReadBytes("magick.bgra")))) << i;
        EXPECT_TRUE(Near(Read(file, i, FormatId::kRgba), WithoutAlpha(pictures[i]))) << i;
    }
}

TEST(BoardStills, RefusesAtOnceWhatTheHostCannotTake) {
    const ImageFormatStruct format = BoardFormat(FormatId::kRgb24, 720, 486);
    Bytes file = ReadBytes(WriteBoardClip("bgr", format, format, {Bytes(720 * 486 * 3)}));
    SetWord(file, 116, 64);  // red, green, blue
    WriteBytes("rgb.MOV", file);
    // The refusal has to come when the file is opened, not at the first frame read.
    EXPECT_EQ(ReadingFile(kBoard, "rgb.MOV").result, 0);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// Past 4 GiB the media data takes the place of the "wide" atom, with a 64-bit size.
TEST(BoardMov, LargeMoviesHaveOneLongMediaDataHeader) {
    // The empty "wide" atom takes 8 bytes, so the media data begins at byte 8 and its size is 1024
    // - 8 = 1016, or 0x3F8.
    EXPECT_EQ(media::MediaDataHeader(1024),
              (Bytes{0, 0, 0, 8, 'w', 'i', 'd', 'e', 0, 0, 3, 0xF8, 'm', 'd', 'a', 't'}));
    // 5 GiB + 1024 is 0x140000400, too large for 32 bits. A size of 1 announces that the 64-bit
    // size follows the tag. Now the atom begins at byte 0 and counts in full. Both forms have 16
    // bytes, so changing from one to the other moves no frame.
    const uint64_t large = (uint64_t{5} << 30) + 1024;
    EXPECT_EQ(media::MediaDataHeader(large),
              (Bytes{0, 0, 0, 1, 'm', 'd', 'a', 't', 0, 0, 0, 1, 0x40, 0, 4, 0}));
}

}  // namespace
}  // namespace test
