/*
 * Keeps the board's settings as one binary record in the current user's registry and turns such
 * settings into an image format. VisitFields fixes the order of the stored fields, and both
 * StoreBoardSettings and ParseBoardSettings run through it, so that writing and reading agree.
 * LoadBoardSettings reads the default record and writes one if none is usable; SaveBoardSettings
 * names its record after two numbers in the settings.
 */
#include "plugins/board/board_settings.h"

#include <string>

#include "libs/media/text.h"
#include "libs/win/handle.h"
#include "plugins/board/board_formats.h"
#include "plugins/board/frame_file.h"

namespace board {
namespace {

constexpr char kDefaultValueName[] = "DVS00";

// The order here is the stored format: moving, adding or dropping a field makes records already in
// the registry read wrongly. Fields are visited one by one, so padding in the struct does not get
// stored.
template <typename Visit>
void VisitFields(ZarnBoardSettingsStruct& s, Visit visit) {
    for (int32_t* word :
         {&s.Reserved0,  &s.Word4,         &s.ValueNumber1,  &s.ValueNumber2, &s.Width,
          &s.Height,     &s.Scale,         &s.Rate,          &s.ScanMode,     &s.VideoMode,
          &s.BlackLevel, &s.SyncType,      &s.BitDepth,      &s.PixelFamily,  &s.AnalogColor,
          &s.ScanOrder,  &s.Reserved64[0], &s.Reserved64[1], &s.FrameBytes,   &s.StoredFrameBytes}) {
        visit(*reinterpret_cast<uint32_t*>(word));
    }
    for (uint8_t* byte : {&s.Byte80, &s.Reserved81[0], &s.Reserved81[1], &s.Reserved81[2], &s.Pulldown,
                          &s.Reserved85[0], &s.Reserved85[1], &s.Reserved85[2]}) {
        visit(*byte);
    }
    for (auto& table : s.ChannelTables)
        for (uint32_t& entry : table) visit(entry);
    for (uint8_t& byte : s.Reserved16472) visit(byte);
    for (int32_t& word : s.DescriptorTail) visit(*reinterpret_cast<uint32_t*>(&word));
}

win::RegistryKey OpenSettingsKey() {
    win::RegistryKey key;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kBoardSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, key.Put(), nullptr) != ERROR_SUCCESS) {
        // Leaves the handle empty after a failure, which the callers test for.
        key.Reset();
    }
    return key;
}

void WriteValue(HKEY key, const std::string& name, const ZarnBoardSettingsStruct& settings) {
    const media::Bytes stored = StoreBoardSettings(settings);
    RegSetValueExA(key, name.c_str(), 0, REG_BINARY, stored.data(), static_cast<DWORD>(stored.size()));
}

}  // namespace

std::array<std::array<uint32_t, 1024>, 4> ZarnBoardSettingsStruct::IdentityTables() {
    std::array<std::array<uint32_t, 1024>, 4> tables;
    for (auto& table : tables)
        for (uint32_t i = 0; i < table.size(); ++i) table[i] = i;
    return tables;
}

media::Bytes StoreBoardSettings(const ZarnBoardSettingsStruct& settings) {
    media::ByteWriter out;
    auto copy = settings;
    VisitFields(copy, [&](auto& field) {
        if constexpr (sizeof field == 1)
            out.U8(field);
        else
            out.U32(field);
    });
    return out.Take();
}

std::optional<ZarnBoardSettingsStruct> ParseBoardSettings(media::ByteSpan stored) {
    // A longer record is refused. A shorter one is copied to the front of a full-size buffer, so
    // each field still has bytes to read.
    if (stored.size() > kBoardSettingsBytes) return std::nullopt;
    media::Bytes whole(kBoardSettingsBytes);
    std::ranges::copy(stored, whole.begin());
    media::ByteReader bytes(whole);
    ZarnBoardSettingsStruct settings;
    VisitFields(settings, [&](auto& field) {
        if constexpr (sizeof field == 1)
            field = bytes.U8();
        else
            field = bytes.U32();
    });
    return settings;
}

ZarnBoardSettingsStruct LoadBoardSettings() {
    const win::RegistryKey key = OpenSettingsKey();
    if (!key) return {};
    media::Bytes stored(kBoardSettingsBytes);
    DWORD size = kBoardSettingsBytes, type = 0;
    if (RegQueryValueExA(key.Get(), kDefaultValueName, nullptr, &type, stored.data(), &size) ==
        ERROR_SUCCESS) {
        // Only the bytes that were read are passed on. A value larger than the buffer makes the
        // query fail and is replaced by defaults, like a missing one.
        stored.resize(size);
        if (const auto settings = ParseBoardSettings(stored)) return *settings;
    }
    const ZarnBoardSettingsStruct defaults;
    WriteValue(key.Get(), kDefaultValueName, defaults);
    return defaults;
}

void SaveBoardSettings(const ZarnBoardSettingsStruct& settings) {
    if (const win::RegistryKey key = OpenSettingsKey()) {
        // Both numbers 0 give DVS00, the name that LoadBoardSettings reads; 1 and 2 give DVS12,
        // which it does not.
        WriteValue(key.Get(),
                   "DVS" + std::to_string(settings.ValueNumber1) + std::to_string(settings.ValueNumber2),
                   settings);
    }
}

ZarnBoardSettingsStruct WriterDefaults() {
    ZarnBoardSettingsStruct d;
    d.Word4 = 0;
    d.Scale = 1000;
    d.Rate = 24000;
    d.ScanMode = 1;
    d.VideoMode = 4;
    d.BlackLevel = 1;
    d.SyncType = 2;
    d.AnalogColor = 0;
    d.Byte80 = 0;
    return d;
}

std::optional<ImageFormatStruct> FormatOfDescriptor(const ZarnBoardSettingsStruct& d) {
    // Three pairs of family and depth have a host format; others leave guid null and give no
    // format.
    const char* guid = nullptr;
    if (d.PixelFamily == Family::kYuv422 && d.BitDepth == 10) guid = kTenBitGuid;
    if (d.PixelFamily == Family::kYuv422 && d.BitDepth == 8) guid = FormatId::kUyvy;
    if (d.PixelFamily == Family::kBgr && d.BitDepth == 8) guid = FormatId::kRgb24;
    if (!guid) return std::nullopt;
    ZarnFrameFileInfo shape;
    shape.Width = d.Width;
    shape.Height = d.Height;
    shape.Scale = d.Scale;
    shape.Rate = d.Rate;
    shape.FieldMode = d.ScanMode == 1 ? 1 : 2;
    shape.PixelFamily = d.PixelFamily;
    shape.BitDepth = d.BitDepth;
    ImageFormatStruct format =
        BoardFormat(guid, shape, FrameBytesOf(d.Width, d.Height, d.PixelFamily, d.BitDepth));
    // Puts the descriptor's own rate back, since BoardFormat replaces a scale other than 1000 or
    // 1001: 25 over 1 would come out as 24000 over 1000.
    format.Scale = d.Scale;
    format.Rate = d.Rate;
    return format;
}

}  // namespace board
