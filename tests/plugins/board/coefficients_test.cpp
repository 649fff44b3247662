/*
 * Checks where the board plug-in takes its RGB to YUV coefficients from, and what it does when
 * they are missing, changed or damaged. Each step prepares the per-user registry value, lets a
 * newly loaded copy of the plug-in write one white frame, then judges by four bytes of the
 * resulting file and by what the registry holds afterwards. The steps share that registry value
 * and depend on their order, because each starts from what the one before it left.
 */
#include "libs/media/board_color.h"
#include "libs/win/handle.h"
#include "libs/win/module.h"
#include "tests/plugins/board/board_fixtures.h"

namespace test {
namespace {

constexpr char kCodecKey[] = "Software\\Zarn\\Codec";
constexpr char kCodec10Key[] = "Software\\Zarn\\Codec10";

// A missing value, one that is not binary and one longer than 1000 bytes give an empty result, so
// the caller's comparison fails on it.
Bytes Value(const char* key, const char* name) {
    Bytes value(1000);
    DWORD size = static_cast<DWORD>(value.size());
    if (RegGetValueA(HKEY_CURRENT_USER, key, name, RRF_RT_REG_BINARY, nullptr, value.data(), &size) !=
        ERROR_SUCCESS)
        return {};
    value.resize(size);
    return value;
}

void SetValue(const char* key, const char* name, const Bytes& bytes) {
    win::RegistryKey opened;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, opened.Put(),
                              nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(opened.Get(), name, 0, REG_BINARY, bytes.data(), static_cast<DWORD>(bytes.size()));
}

// The bytes of a white frame that a fresh copy of the plug-in writes, so that it reads the coefficients anew.
Bytes WhiteThroughFreshPlugin() {
    static int copies = 0;
    // Windows treats a file of a new name as a separate module with static data of its own.
    // Loading the same path again would return the module already in memory, with the coefficients
    // it had read before.
    const std::string copy = media::Format("board_copy%d.vxf", copies++);
    WriteBytes(Scratch(copy), ReadBytes(Installed(kBoard)));
    const HMODULE module = win::LoadModule(Scratch(copy)).Release();
    PluginPath path("white");
    OpenFileForWriteStruct request{
        .Path = &path, .FrameCount = 1, .ImageFormat = BoardFormat(FormatId::kUyvy, 720, 486)};
    void* handle = nullptr;
    EXPECT_GT(CALL_PLUGIN(module, AVFILE_OpenFileForWrite, &handle, &request), 0);
    Bytes frame = Solid(720, 486, 255, 255, 255);
    WriteNextVideoFrameStruct next{.Buffer = frame.data(),
                                   .ByteCount = static_cast<int32_t>(frame.size()),
                                   .Format = BoardFormat(FormatId::kRgba, 720, 486)};
    EXPECT_GT(CALL_PLUGIN(module, AVFILE_WriteNextVideoFrame, handle, &next), 0);
    EXPECT_GT(CALL_PLUGIN(module, AVFILE_CloseFileForWrite, handle), 0);
    const Bytes file = ReadBytes("white.MOV");
    return Bytes(file.begin() + 1024, file.begin() + 1028);
}

TEST(BoardCoefficients, AreWrittenWhenMissingAndReadAtEachLoad) {
    RegDeleteTreeA(HKEY_CURRENT_USER, kCodecKey);
    RegDeleteTreeA(HKEY_CURRENT_USER, kCodec10Key);
    EXPECT_EQ(WhiteThroughFreshPlugin(), (Bytes{128, 233, 128, 233}));
    for (const char* key : {kCodecKey, kCodec10Key}) {
        EXPECT_EQ(Value(key, "RGBTOYUVLUT"), media::board::StoreCoefficients(media::board::kDefaultRgbToYuv))
            << key;
        EXPECT_EQ(Value(key, "YUVTORGBLUT").size(), 112u) << key;
    }

    // Clearing the offset lowers the luma of white from 233 to 217 and leaves both chroma bytes at
    // 128, which shows that the stored weights are really used.
    auto weights = media::board::kDefaultRgbToYuv;
    weights[3] = 0;  // the Y offset
    SetValue(kCodecKey, "RGBTOYUVLUT", media::board::StoreCoefficients(weights));
    EXPECT_EQ(WhiteThroughFreshPlugin(), (Bytes{128, 217, 128, 217}));

    // A short value, or one that is no number, stands for the defaults and is kept.
    for (const Bytes& damaged : {Bytes(40, 0x11), Bytes(96, 0xFF)}) {
        SetValue(kCodecKey, "RGBTOYUVLUT", damaged);
        EXPECT_EQ(WhiteThroughFreshPlugin(), (Bytes{128, 233, 128, 233}));
        EXPECT_EQ(Value(kCodecKey, "RGBTOYUVLUT"), damaged);
    }
    // A long one is replaced.
    SetValue(kCodecKey, "RGBTOYUVLUT", Bytes(200));
    WhiteThroughFreshPlugin();
    EXPECT_EQ(Value(kCodecKey, "RGBTOYUVLUT").size(), 96u);
}

}  // namespace
}  // namespace test
