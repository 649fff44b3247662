#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "libs/media/board_color.h"
#include "libs/quicktime/quicktime.h"
#include "libs/win/handle.h"
#include "libs/win/module.h"
#include "tests/support/compare.h"
#include "tests/support/folders.h"
#include "tests/support/tools.h"

namespace test {
namespace {

using media::Bytes;
using qt::ParameterWord;

// What sets one library apart: its file name, which its fork repeats, the four-character subtype
// it registers, and the exact size of that fork.
struct Library {
    const char* name;
    const char* subtype;
    size_t forkBytes;
};
// The tests pick libraries by position: 0 is the eight-bit YUV codec, 1 the ten-bit one, 2 stores
// red first and 3 blue first. Keep this order.
constexpr Library kLibraries[] = {{"ZarnQTCodec", "zryv", 849},
                                  {"ZarnQT10Codec", "zry2", 908},
                                  {"ZarnQTCodecRGB", "zrrg", 852},
                                  {"ZarnQTCodecBGR", "zrbg", 852}};

std::string PathOf(std::string_view library) {
    return Installed("QuickTime\\" + std::string(library) + ".dll");
}

// An instance of a codec under the stand-in host.
class Codec {
public:
    explicit Codec(std::string_view library, qt::OSType kind = qt::Code("imdc")) {
        // Loaded by the first Codec and kept for the rest of the run, because Release gives up the
        // handle's ownership. The destructor therefore still finds the host's exports.
        static const HMODULE host = win::LoadModule(Fake("component_host.dll")).Release();
        host_ = host;
        // The host returns the instance and writes its result code into opened, which already
        // holds 0 when the body runs.
        instance_ = Host<void*(const char*, qt::OSType, int32_t*)>("HostOpenComponent")(
            PathOf(library).c_str(), kind, &opened);
    }
    ~Codec() {
        if (instance_) Host<int32_t(void*)>("HostCloseComponent")(instance_);
    }

    // Both have to hold, as an instance pointer alone does not say that the codec accepted the
    // open call.
    explicit operator bool() const { return instance_ && opened == 0; }

    template <typename... Words>
    qt::ComponentResult Call(int16_t what, Words... words) const {
        // The extra 0 keeps the array from being empty when a selector takes no arguments, and the
        // count passed on leaves it out. Pointers have to go through Word first, since static_cast
        // does not turn them into numbers.
        const ParameterWord list[] = {static_cast<ParameterWord>(words)..., 0};
        return Host<int32_t(void*, int16_t, const ParameterWord*, int)>("HostCall")(instance_, what, list,
                                                                                    sizeof...(words));
    }

    // The function type is given by the caller and cannot be checked against the export, so each
    // use must repeat the host's signature exactly.
    template <typename Function>
    Function* Host(const char* name) const {
        return win::FindExport<Function>(host_, name);
    }

    // The host's result for opening. It is public so that a test can check the code of a refused
    // open.
    int32_t opened = 0;

private:
    HMODULE host_ = nullptr;
    void* instance_ = nullptr;
};

// Passes an address as a plain number, so the object has to outlive the call that uses it.
template <typename T>
ParameterWord Word(T* pointer) {
    return reinterpret_cast<ParameterWord>(pointer);
}

// A frame description, and a pixel map over 32-bit rows of `rowBytes`.
struct Frame {
    // Without rowBytes the buffer is packed at width * 4, but the map then carries no row length,
    // only the 0x8000 bit that marks a pixel map. That will do for the single rows drawn here; a
    // frame of several rows has to give its rowBytes. The order of the members matters, because
    // pointer and map are built from description and pixels.
    Frame(int width, int height, int16_t depth, size_t rowBytes = 0)
        : description{.idSize = 86,
                      .width = static_cast<int16_t>(width),
                      .height = static_cast<int16_t>(height),
                      .depth = depth},
          pointer(&description),
          pixels((rowBytes ? rowBytes : width * 4) * height),
          map{.baseAddr = reinterpret_cast<char*>(pixels.data()),
              .rowBytes = static_cast<int16_t>(0x8000 | rowBytes),
              .pixelSize = 32} {}

    // Moving a vector in replaces the buffer, so the map has to be pointed at the new one. The
    // bytes must cover the whole frame, as nothing here checks their number.
    void Fill(Bytes bytes) {
        pixels = std::move(bytes);
        map.baseAddr = reinterpret_cast<char*>(pixels.data());
    }

    qt::ImageDescription description;
    // QuickTime passes a description as a handle, a pointer to a pointer, so calls take the
    // address of this member. It points into the same Frame, which is why frames are handed on by
    // reference.
    qt::ImageDescription* pointer;
    Bytes pixels;
    qt::PixMap map;
};

// Decodes data into the frame as one single band. Returns the code of the prepare call if that
// refuses, and then no band is drawn, so a rejected depth shows up as the result.
qt::ComponentResult Decompress(const Codec& codec, Frame& frame, Bytes& data) {
    qt::CodecCapabilities capabilities{};
    qt::CodecDecompressParams params{.imageDescription = &frame.pointer,
                                     .data = reinterpret_cast<char*>(data.data()),
                                     .conditionFlags = qt::kLastBand,
                                     .capabilities = &capabilities,
                                     .dstPixMap = frame.map};
    const qt::ComponentResult prepared = codec.Call(qt::Selector::kPreDecompress, Word(&params));
    if (prepared != 0) return prepared;
    // The codec must ask for 32-bit pixels, the only layout that Frame provides.
    EXPECT_EQ(capabilities.wantedPixelSize, 32);
    return codec.Call(qt::Selector::kBandDecompress, Word(&params));
}

// Encodes the frame as one band into data, which the caller must have made large enough. The
// prepare call has to succeed here, so the result is that of the band call.
qt::ComponentResult Compress(const Codec& codec, Frame& frame, Bytes& data) {
    qt::CodecCapabilities capabilities{};
    qt::CodecCompressParams params{.imageDescription = &frame.pointer,
                                   .data = reinterpret_cast<char*>(data.data()),
                                   .conditionFlags = qt::kLastBand,
                                   .capabilities = &capabilities,
                                   .similarity = -1,
                                   .srcPixMap = frame.map};
    EXPECT_EQ(codec.Call(qt::Selector::kPreCompress, Word(&params)), 0);
    const qt::ComponentResult result = codec.Call(qt::Selector::kBandCompress, Word(&params));
    // It was set to -1 beforehand, so a 0 proves that the codec wrote the field.
    EXPECT_EQ(params.similarity, 0);
    return result;
}

TEST(Codecs, CarryTheForkThatRegistersThem) {
    for (const Library& library : kLibraries) {
        SCOPED_TRACE(library.name);
        const Bytes file = ReadBytes(PathOf(library.name));
        // Guards the arithmetic below, which counts 1024 and 12 bytes back from the end of the
        // file.
        ASSERT_GT(file.size(), 1024u);
        EXPECT_EQ(media::AsText(media::ByteSpan(file).last(12)), std::string_view("mkQuickTime\xAA", 12));
        const auto fork = qt::AppendedFork(file);
        ASSERT_TRUE(fork);
        EXPECT_EQ(fork->size(), library.forkBytes);
        // The fork begins 1024 bytes before the end whatever its own size is. The largest, 908
        // bytes, still leaves room for the 12 bytes of the closing mark.
        EXPECT_EQ(fork->data() - file.data(), static_cast<ptrdiff_t>(file.size() - 1024));
        const auto resources = qt::ParseResourceFork(*fork);
        ASSERT_TRUE(resources);
        const qt::Resource* entry = qt::FindForkResource(*resources, qt::Code("dlle"), 200);
        ASSERT_TRUE(entry);
        EXPECT_STREQ(reinterpret_cast<const char*>(entry->data.data()), library.name);
        // Both component entries have to name the library's subtype, in bytes 4 to 7.
        for (const int16_t id : {128, 130}) {
            const qt::Resource* thing = qt::FindForkResource(*resources, qt::Code("thng"), id);
            ASSERT_TRUE(thing);
            EXPECT_EQ(thing->data.size(), 70u);
            EXPECT_EQ(media::AsText(thing->data.subspan(4, 4)), library.subtype);
        }
        // Opened as a compressor here, while most other tests use the default kind, the
        // decompressor.
        const Codec codec(library.name, qt::Code("imco"));
        EXPECT_TRUE(codec);
        qt::CodecInfo info{};
        EXPECT_EQ(codec.Call(qt::Selector::kGetCodecInfo, Word(&info)), 0);
        // The codec hands out its info in big-endian order, so 720, which is 0x02D0, is read here
        // as 0xD002.
        EXPECT_EQ(info.minimumWidth, static_cast<int16_t>(__builtin_bswap16(720)));
    }
}

TEST(Codecs, AnswerTheSharedSelectors) {
    int liveBefore = 0;
    {
        const Codec first(kLibraries[0].name);
        ASSERT_TRUE(first);
        // Counted while exactly one instance is open, to be compared at the end with another
        // moment when one instance is open.
        liveBefore = first.Host<int()>("HostLiveHandles")();
        EXPECT_EQ(first.Call(qt::Selector::kVersion), 0x20001);
        for (int16_t what = -6; what <= 12; ++what) {
            // The selectors from -4 to 10 are known. The loop goes two past each end, where kCanDo
            // must answer 0 and the call itself must fail with -50.
            const bool known = what >= -4 && what <= 10;
            EXPECT_EQ(first.Call(qt::Selector::kCanDo, what), known ? 1 : 0) << what;
            if (!known) {
                EXPECT_EQ(first.Call(what), -50) << what;
            }
        }
        // Known to kCanDo and still not carried out: these answer with a code of their own,
        // different from that of an unknown selector.
        for (const int16_t what : {1, 9, 10}) EXPECT_EQ(first.Call(what), -8962);
        EXPECT_EQ(first.Call(qt::Selector::kBusy), 0);
        const qt::Rect rect{0, 0, 486, 720};
        int32_t size = 0;
        EXPECT_EQ(first.Call(qt::Selector::kGetMaxCompressionSize, 0, Word(&rect), 32, 0, Word(&size)), 0);
        // 720 * 486 pixels at 4 bytes each. The next two calls pass 0 in place of the address for
        // the answer, which must be refused and not written through.
        EXPECT_EQ(size, 1'399'680);
        EXPECT_EQ(first.Call(qt::Selector::kGetMaxCompressionSize, 0, Word(&rect), 32, 0, 0), -50);
        EXPECT_EQ(first.Call(qt::Selector::kGetCodecInfo, 0), -50);
        qt::CodecInfo info{};
        EXPECT_EQ(first.Call(qt::Selector::kGetCodecInfo, Word(&info)), 0);
        // The name is a Pascal string: its first byte holds the length and the text follows
        // without a closing zero.
        EXPECT_EQ(std::string_view(info.typeName + 1, info.typeName[0]), "ZARN YUV");

        // A second instance keeps storage of its own.
        const Codec second(kLibraries[1].name);
        EXPECT_TRUE(second);
    }
    const Codec last(kLibraries[2].name);
    // Again one instance is open, so an equal count shows that the first two gave back all their
    // handles when they closed.
    EXPECT_EQ(last.Host<int()>("HostLiveHandles")(), liveBefore);
}

TEST(Codecs, FailToOpenWithoutTheirResourceFile) {
    // Opened before the switch is thrown, since it is needed to reach the host and would otherwise
    // be refused itself.
    const Codec probe(kLibraries[0].name);
    probe.Host<void(int)>("HostRefuseResourceFiles")(1);
    {
        const Codec refused(kLibraries[0].name);
        EXPECT_EQ(refused.opened, -108);
    }
    // Set back for the tests that follow, as all instances share this host.
    probe.Host<void(int)>("HostRefuseResourceFiles")(0);
}

// Pixels in the codecs' byte order: alpha, red, green, blue.
Bytes Argb(std::initializer_list<std::array<uint8_t, 3>> colours) {
    // Alpha is 0 to match a decoded frame, whose buffer starts out as zeros and whose alpha stays
    // 0.
    Bytes pixels;
    for (const auto& [red, green, blue] : colours) pixels.insert(pixels.end(), {0, red, green, blue});
    return pixels;
}

TEST(Codecs, EightBitYuvGoesThroughTheBoardsTables) {
    const Codec codec(kLibraries[0].name);
    ASSERT_TRUE(codec);
    struct Decoded {
        Bytes pair, pixels;
    };
    // A pair is stored as blue chroma, luma, red chroma, luma. Luma 235 gives 254 rather than 255,
    // and whatever goes beyond the range is cut to 255, as in the last two cases.
    const Decoded kDecoded[] = {{{128, 16, 128, 16}, Argb({{0, 0, 0}, {0, 0, 0}})},
                                {{128, 235, 128, 255}, Argb({{254, 254, 254}, {255, 255, 255}})},
                                {{255, 255, 255, 255}, Argb({{255, 125, 255}, {255, 125, 255}})}};
    for (const Decoded& c : kDecoded) {
        Frame frame(2, 1, 16);
        Bytes data = c.pair;
        EXPECT_EQ(Decompress(codec, frame, data), 0);
        EXPECT_EQ(frame.pixels, c.pixels);
        // Two pixels at two bytes each.
        EXPECT_EQ(frame.description.dataSize, 4);
    }
    struct Encoded {
        Bytes pixels, pair;
    };
    // White over neutral chroma gives luma 233 and black gives 16. The chroma bytes are shared by
    // both pixels, so the red pair carries 91 and 239 only once.
    const Encoded kEncoded[] = {{Argb({{255, 255, 255}, {0, 0, 0}}), {128, 233, 128, 16}},
                                {Argb({{255, 0, 0}, {255, 0, 0}}), {91, 81, 239, 81}},
                                {Argb({{128, 128, 128}, {128, 128, 128}}), {129, 124, 128, 124}}};
    for (const Encoded& c : kEncoded) {
        Frame frame(2, 1, 16);
        frame.Fill(c.pixels);
        Bytes data(4);
        EXPECT_EQ(Compress(codec, frame, data), 0);
        EXPECT_EQ(data, c.pair);
    }
    // The eight-bit codec accepts depth 16 only, and draws only into 32-bit pixel maps. The two
    // refusals have different codes.
    Frame wrongDepth(2, 1, 24), sixteenBits(2, 1, 16);
    Bytes data(4, 7);
    EXPECT_EQ(Decompress(codec, wrongDepth, data), -8972);
    sixteenBits.map.pixelSize = 16;
    EXPECT_EQ(Decompress(codec, sixteenBits, data), -8960);
    // A refused call must leave the frame as it was, here eight zero bytes.
    EXPECT_EQ(sixteenBits.pixels, Bytes(8));
    int32_t size = 0;
    EXPECT_EQ(
        codec.Call(qt::Selector::kGetCompressedImageSize, Word(&sixteenBits.pointer), 0, 0, 0, Word(&size)),
        0);
    EXPECT_EQ(size, 4);
}

TEST(Codecs, EightBitFramesAgreeWithFfmpegAlsoInPaddedRows) {
    constexpr int kWidth = 720, kHeight = 486;
    // 2880 bytes of pixels and 64 of padding, so a codec that steps by the width and not by the
    // map's row length would go wrong from the second row on.
    constexpr size_t kRowBytes = kWidth * 4 + 64;
    const std::string texture =
        "-f lavfi -i 'gradients=s=720x486:c0=0xC06040:c1=0x4070B0:x0=1:y0=1:x1=719:y1=485:seed=1' -frames:v "
        "1";
    // Both decoders start from the same stored file, so the comparison measures only the
    // conversion to RGB.
    Ffmpeg(texture + " -pix_fmt uyvy422 -f rawvideo frame.uyvy");
    Ffmpeg("-f rawvideo -pix_fmt uyvy422 -s 720x486 -i frame.uyvy -pix_fmt argb -f rawvideo theirs.argb");
    const Bytes theirs = ReadBytes("theirs.argb");
    const Codec codec(kLibraries[0].name);
    Bytes data = ReadBytes("frame.uyvy");
    Frame frame(kWidth, kHeight, 16, kRowBytes);
    ASSERT_EQ(Decompress(codec, frame, data), 0);
    // Rows 0, 97 and so on up to 485, which is the last one, so a drift in the row step would have
    // grown to its full size there.
    for (int y = 0; y < kHeight; y += 97) {
        Bytes ours(frame.pixels.begin() + y * kRowBytes, frame.pixels.begin() + y * kRowBytes + kWidth * 4);
        Bytes row(theirs.begin() + y * kWidth * 4, theirs.begin() + (y + 1) * kWidth * 4);
        // The codec leaves alpha at 0, so ffmpeg's alpha bytes are cleared before comparing.
        for (size_t i = 0; i < row.size(); i += 4) row[i] = 0;
        EXPECT_TRUE(Near(ours, row, 3)) << y;
        // The first byte after the row's pixels must still hold the 0 it was created with.
        EXPECT_EQ(frame.pixels[y * kRowBytes + kWidth * 4], 0) << "padding";
    }
    // Ours, compressed from ffmpeg's pictures, decode in ffmpeg close to them: each product is truncated
    // and a pair takes its first pixel's chroma.
    Frame picture(kWidth, kHeight, 16, kRowBytes);
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(theirs.begin() + y * kWidth * 4, kWidth * 4, picture.pixels.begin() + y * kRowBytes);
    // Packed at two bytes a pixel. Only the pixel side has padded rows.
    Bytes compressed(kWidth * kHeight * 2);
    ASSERT_EQ(Compress(codec, picture, compressed), 0);
    WriteBytes("ours.uyvy", compressed);
    Ffmpeg("-f rawvideo -pix_fmt uyvy422 -s 720x486 -i ours.uyvy -pix_fmt argb -f rawvideo back.argb");
    EXPECT_GT(Psnr(ReadBytes("back.argb"), theirs), 38);
}

TEST(Codecs, ReadTheBoardsCoefficientsWhenTheyOpen) {
    constexpr char kKey[] = "Software\\Zarn\\Codec";
    win::RegistryKey key;
    ASSERT_EQ(
        RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, key.Put(), nullptr),
        0);
    // A stored value of the wrong length. Opening the codec has to replace it with a table of 112
    // bytes, as the size read back below shows.
    const Bytes tooLong(200, 1);
    RegSetValueExA(key.Get(), "YUVTORGBLUT", 0, REG_BINARY, tooLong.data(),
                   static_cast<DWORD>(tooLong.size()));
    auto weights = media::board::kDefaultRgbToYuv;
    weights[3] = 0;  // the Y offset
    const Bytes stored = media::board::StoreCoefficients(weights);
    // Both values must be in place before the Codec is constructed, because it reads them while it
    // opens.
    RegSetValueExA(key.Get(), "RGBTOYUVLUT", 0, REG_BINARY, stored.data(), static_cast<DWORD>(stored.size()));

    const Codec codec(kLibraries[0].name, qt::Code("imco"));
    ASSERT_TRUE(codec);
    Bytes value(300);
    DWORD size = static_cast<DWORD>(value.size());
    ASSERT_EQ(
        RegGetValueA(HKEY_CURRENT_USER, kKey, "YUVTORGBLUT", RRF_RT_REG_BINARY, nullptr, value.data(), &size),
        0);
    EXPECT_EQ(size, 112u);
    Frame white(2, 1, 16);
    white.Fill(Argb({{255, 255, 255}, {255, 255, 255}}));
    Bytes data(4);
    ASSERT_EQ(Compress(codec, white, data), 0);
    // White has luma 233 with the default weights, and without the offset of 16 that leaves 217.
    // So the stored weights were used, not the built-in ones.
    EXPECT_EQ(data, (Bytes{128, 217, 128, 217}));
    // Other tests expect the default weights, and a codec opened later would read this value.
    RegDeleteValueA(key.Get(), "RGBTOYUVLUT");
}

TEST(Codecs, TenBitPacksThreeSamplesAWord) {
    const Codec codec(kLibraries[1].name);
    ASSERT_TRUE(codec);
    Frame black(8, 1, 24);
    black.Fill(
        Argb({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    // Prefilled, so that the bytes the codec leaves alone can be recognised.
    Bytes data(24, 0xEE);
    ASSERT_EQ(Compress(codec, black, data), 0);
    const auto word = [&](int i) {
        // Puts a little-endian word together. The top byte is widened before the shift, since
        // moving it by 24 as a signed int could reach the sign bit.
        return uint32_t{data[4 * i]} | data[4 * i + 1] << 8 | data[4 * i + 2] << 16 |
               uint32_t{data[4 * i + 3]} << 24;
    };
    // Samples alternate between chroma and luma, and each word holds three of ten bits, the first
    // in the lowest bits. Black has chroma 512 and luma 66, so the words alternate between one
    // luma in the middle and two at the ends.
    EXPECT_EQ(word(0), 512u | 66u << 10 | 512u << 20);
    EXPECT_EQ(word(1), 66u | 512u << 10 | 66u << 20);
    // Four pairs fill five words; the last luma has no word of its own.
    EXPECT_EQ(word(4), word(0));
    EXPECT_EQ(word(5), 0xEEEEEEEEu);
    // Four pairs have 16 samples at 4/3 bytes each, and 21.3 is cut to 21.
    EXPECT_EQ(black.description.dataSize, 21);

    const auto tenBit = [](uint32_t a, uint32_t b, uint32_t c) { return a | b << 10 | c << 20; };
    // Six pixels are twelve samples and fill four words exactly. Only the second sample, the luma
    // of the first pixel, is 940, so that pixel alone comes out white.
    const uint32_t words[] = {tenBit(512, 940, 512), tenBit(64, 512, 64), tenBit(512, 64, 512),
                              tenBit(64, 512, 64)};
    Bytes packed(reinterpret_cast<const uint8_t*>(words),
                 reinterpret_cast<const uint8_t*>(words) + sizeof words);
    Frame frame(6, 1, 24);
    ASSERT_EQ(Decompress(codec, frame, packed), 0);
    EXPECT_EQ(frame.pixels, Argb({{254, 254, 254}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
    // The ten-bit codec takes depth 24, so the depth of the eight-bit one is refused here.
    Frame unaccepted(6, 1, 16);
    EXPECT_EQ(Decompress(codec, unaccepted, packed), -8972);
}

TEST(Codecs, RgbAndBgrCopyBytesInTheirOrder) {
    const Codec rgb(kLibraries[2].name), bgr(kLibraries[3].name);
    ASSERT_TRUE(rgb);
    ASSERT_TRUE(bgr);
    // At depth 24 a pixel is stored in three bytes, and the leading alpha byte of the source is
    // dropped.
    Frame source(2, 1, 24);
    source.Fill(Argb({{1, 2, 3}, {4, 5, 6}}));
    Bytes data(6);
    ASSERT_EQ(Compress(rgb, source, data), 0);
    EXPECT_EQ(data, (Bytes{1, 2, 3, 4, 5, 6}));
    ASSERT_EQ(Compress(bgr, source, data), 0);
    EXPECT_EQ(data, (Bytes{3, 2, 1, 6, 5, 4}));

    // At depth 32 the stored fourth byte is skipped, and the destination's alpha kept.
    Frame target(2, 1, 32);
    // Two different alpha values, 9 and 8, so the check notices both a cleared alpha and one
    // copied from the wrong pixel.
    target.Fill({9, 0, 0, 0, 8, 0, 0, 0});
    Bytes stored{1, 2, 3, 77, 4, 5, 6, 88};
    ASSERT_EQ(Decompress(rgb, target, stored), 0);
    EXPECT_EQ(target.pixels, (Bytes{9, 1, 2, 3, 8, 4, 5, 6}));
    EXPECT_EQ(target.description.dataSize, 8);
    Frame large(720, 486, 32);
    int32_t size = 0;
    EXPECT_EQ(rgb.Call(qt::Selector::kGetCompressedImageSize, Word(&large.pointer), 0, 0, 0, Word(&size)), 0);
    // Four bytes a pixel at depth 32: 720 * 486 * 4.
    EXPECT_EQ(size, 1'399'680);
    Frame sixteen(2, 1, 16);
    EXPECT_EQ(Decompress(bgr, sixteen, stored), -8972);
}

}  // namespace
}  // namespace test
