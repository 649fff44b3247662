// The board's settings record: the user's video mode in the registry, and the frame descriptor that the
// writer negotiates with.
#pragma once

#include <windows.h>

#include <array>
#include <optional>

#include "libs/media/bytes.h"
#include "pluginhost/include/formats.h"

namespace board {

struct ZarnBoardSettingsStruct {
    int32_t Reserved0 = 0;
    int32_t Word4 = 1;
    int32_t ValueNumber1 = 0;  // the numbers of the registry value that a save writes
    int32_t ValueNumber2 = 0;
    int32_t Width = 1920;
    int32_t Height = 1080;
    int32_t Scale = 1001;
    int32_t Rate = 30000;
    int32_t ScanMode = 2;  // 1 progressive, 2 interlaced, 4 segmented frame
    int32_t VideoMode = 4;
    int32_t BlackLevel = 1;
    int32_t SyncType = 2;
    int32_t BitDepth = 8;
    int32_t PixelFamily = 4;
    int32_t AnalogColor = 1;
    int32_t ScanOrder = 1;
    int32_t Reserved64[2] = {};
    int32_t FrameBytes = 4'147'200;
    int32_t StoredFrameBytes = 4'147'200;
    uint8_t Byte80 = 0;
    uint8_t Reserved81[3] = {};
    uint8_t Pulldown = 0;
    uint8_t Reserved85[3] = {};
    std::array<std::array<uint32_t, 1024>, 4> ChannelTables = IdentityTables();
    uint8_t Reserved16472[224] = {};
    int32_t DescriptorTail[10] = {};

    static std::array<std::array<uint32_t, 1024>, 4> IdentityTables();
};

inline constexpr size_t kBoardSettingsBytes = 16'736;
inline constexpr char kBoardSettingsKey[] = "Software\\Zarn\\Drevan";

media::Bytes StoreBoardSettings(const ZarnBoardSettingsStruct& settings);
// A shorter value leaves the rest zero; nothing for a longer one.
std::optional<ZarnBoardSettingsStruct> ParseBoardSettings(media::ByteSpan stored);

// The user's record, "DVS00", written with the defaults when it is missing or unreadable.
ZarnBoardSettingsStruct LoadBoardSettings();
// Under the name that the record's two numbers give.
void SaveBoardSettings(const ZarnBoardSettingsStruct& settings);

// The writer's descriptor before the user changes it: 1920 × 1080 progressive 8-bit Y'CbCr at 24 frames.
ZarnBoardSettingsStruct WriterDefaults();
// The host's format that a descriptor names; nothing for a layout that the writer does not take.
std::optional<ImageFormatStruct> FormatOfDescriptor(const ZarnBoardSettingsStruct& descriptor);

// Shows the "Card Settings" sheet with its "Video Mode" page. `descriptor` receives the user's record;
// false when the user cancelled.
bool EditVideoMode(HWND owner, ZarnBoardSettingsStruct& descriptor);

}  // namespace board
