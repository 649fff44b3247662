// The files of a deck model, all beside the plug-in: the model file "<model>.dat", which describes the deck,
// and the user's settings file "VLD_<user>_<model>.ini".
#pragma once

#include <array>
#include <optional>
#include <string>

#include "pluginhost/include/deck.h"

namespace serialdeck {

inline constexpr int kMostShuttleSpeeds = 11;
inline constexpr int kMostWindSpeeds = 3;
inline constexpr size_t kSpeedNameLength = 10;

// The deck handle.
struct DeckModelRecord {
    char Model[kIdLength] = {};
    int32_t PlayDelay = 12;  // frames taken off a play's start
    int32_t RecordDelay = 11;
    int32_t VideoChannels = 1;
    int32_t AudioChannels = 2;
    int32_t ShuttleCount = kMostShuttleSpeeds;
    int32_t WindCount = kMostWindSpeeds;
    DecFormatStruct Format{.DropFrame = 1, .AudioKind = 1};
    int32_t StopMode = 0;  // 0: STOP and STANDBY OFF; else a still frame
    int32_t FormatCount = 2;
    int32_t SearchMode = 2;  // 0 machine seek, 1 software seek, 2 the user's choice
    int32_t System = 0;      // 0 29.97, 1 25, 2 23.976
    int32_t PlayToStopDelay = 2;
    int32_t SeekSpeedMode = 0;  // 0: a software seek may wind
};
static_assert(sizeof(DeckModelRecord) == 180);

// The live settings, which the tape window holds by address.
struct SerialDeckSettings {
    char Model[kIdLength] = {};
    int32_t ComPort = 0;  // 0 to 3: COM1 to COM4
    int32_t Seek = 1;     // with search mode 2: 1 software seek, 0 machine seek
    int32_t LTC = 0;      // time-code source: 0 LTC, 1 VITC, 2 CTL
    int32_t Reserved = 0;
    int32_t SubframeEditDelay = 10;  // ms slept before EDIT ON and EDIT OFF
    int32_t EditDelay = 11;          // frames by which EDIT ON and EDIT OFF go early
    int32_t SubframePlayDelay = 12;
    int32_t NegTime = 0;
};
static_assert(sizeof(SerialDeckSettings) == 132);

inline constexpr int kCtlSource = 2;
inline constexpr int kLongestEditDelay = 16;

struct ModelFile {
    DeckModelRecord record;
    std::array<std::array<char, kSpeedNameLength>, kMostShuttleSpeeds> shuttleNames{};
    std::array<std::array<char, kSpeedNameLength>, kMostWindSpeeds> windNames{};
};

// The plug-in's file name without folder and extension.
std::string ModelName();
std::string PluginFolder();
std::string ModelFilePath(const std::string& model);
std::string SettingsFilePath(const std::string& model);

// Writes the file with defaults, after telling the user, when it is missing. Nothing, after telling the
// user, when it describes no deck that we can drive.
std::optional<ModelFile> ReadModelFile(const std::string& model);

// Creates the user's settings file when missing. False when its identity is incomplete.
bool ReadIdentity(const std::string& model, InterfaceInfoStruct& info, SerialDeckSettings& settings);
// What is read when the deck opens.
void ReadOpenSettings(const std::string& model, const DeckModelRecord& deck, SerialDeckSettings& settings);
void WriteSettings(const std::string& model, const SerialDeckSettings& settings);

// Frames per second, rounded up: 30, 25 or 24.
int WholeFrameRate(const DecFormatStruct& format);

}  // namespace serialdeck
