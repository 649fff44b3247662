// The tape window's settings, section "DeckControl" of the user's settings, and the capture-card delays
// that CaptureCard.dat gives each recording or playback device.
#pragma once

#include <string>

#include "callback/include/ini.h"

namespace tape {

inline constexpr char kSection[] = "DeckControl";
inline constexpr int kAskDeviceDelay = 666;  // a board delay that the device itself is asked for

// Frames, or milliseconds where the name says so.
struct Delays {
    int queuePrint = 0;
    int playPrintMs = 10;
    int boardPrint = 5;
    int recordCaptureMs = 15;
    int audioRecordCaptureMs = 0;
    int audioOnlyRecordCaptureMs = 0;
    int boardCapture = 0;

    bool operator==(const Delays&) const = default;
};

struct TapeSettings {
    std::string model;  // DeviceID of the deck plug-in
    int leadIn = 0;
    int leadOut = 5;
    int windowX = 50;
    int windowY = 50;
    int windowWidth = 825;
    int windowHeight = 250;
    int notifyAudioClipping = 0;
    int notifyDroppedFrames = 1;
    int stopRecordingAtEnd = 1;
    std::string maxFrames = "00:30:00:00";
    int maxClipFrames = 0;
    Delays delays;
};

// The first section of `card` whose "Guid" is `device` exactly, with the NTSC keys above 25 frames a
// second and the PAL ones below. Built-in values without a device or a matching section.
Delays CaptureCardDelays(CVexilIni& card, const std::string& device, int frameRate);

// The user's values over `defaults`; a negative delay other than the board delays keeps its default.
Delays LoadDelays(CVexilIni& user, const Delays& defaults);
void SaveCaptureDelays(CVexilIni& user, const Delays& delays);
void SavePrintDelays(CVexilIni& user, const Delays& delays);

// All but the delays. The clip length limit is counted with the rate and drop-frame mode given.
void LoadTapeSettings(CVexilIni& user, TapeSettings& settings, int frameRate, bool dropFrame);
void SaveNotifications(CVexilIni& user, const TapeSettings& settings);
void SaveWindowPlace(CVexilIni& user, const TapeSettings& settings);

int MaxClipFrames(const std::string& maxFrames, int frameRate, bool dropFrame);

}  // namespace tape
