/*
 * Moves the tape window's settings and the delays between the ini files and plain structs. Loading
 * lays stored values over defaults: LoadDelays takes its defaults from the caller, while
 * LoadTapeSettings takes them from a fresh TapeSettings. Saving is split by subject, so that each
 * save function writes its own group of keys and leaves the rest as stored. The load and save
 * functions must agree on the key names, which are spelled out on both sides.
 */
#include "tapelog/tape_settings.h"

#include "callback/include/numbers.h"

namespace tape {
namespace {

// Sections "0" to "199" are tried.
constexpr int kCardSections = 200;
// The PAL keys serve rates up to and including this one: 24 and 25 read PAL, 30 reads NTSC.
constexpr int kPalRate = 25;

// Zero passes as a real value: 0 stays 0, and -3 with a fallback of 10 gives 10. The fallback
// itself is not checked.
int NotNegative(int value, int fallback) {
    return value < 0 ? fallback : value;
}

}  // namespace

Delays CaptureCardDelays(CVexilIni& card, const std::string& device, int frameRate) {
    Delays delays;
    if (device.empty()) return delays;
    for (int number = 0; number < kCardSections; ++number) {
        const std::string section = std::to_string(number);
        const std::string guid = card.GetString(section.c_str(), "Guid", "");
        // A section without a Guid is skipped and does not end the search, so the numbering may
        // have gaps.
        if (guid.empty() || guid != device) continue;
        // A key missing from the matching section reads as 0, not as the built-in value. Thus
        // playPrintMs is 10 when no section matches, but 0 when one matches without that key.
        const auto read = [&](const char* key) { return card.GetInt(section.c_str(), key, 0); };
        if (frameRate > kPalRate) {
            delays.queuePrint = read("NtscQueueDelayPTT");
            delays.playPrintMs = read("NtscSubframePlayDelayPTT");
            delays.recordCaptureMs = read("NtscSubframeRecDelayBC");
            delays.audioRecordCaptureMs = read("NtscSubframeAudioRecDelayBC");
            delays.audioOnlyRecordCaptureMs = read("NtscSubframeAudioOnlyRecDelayBC");
            delays.boardCapture = read("NtscBoardDelayBC");
        } else {
            // This branch sets neither audioRecordCaptureMs nor audioOnlyRecordCaptureMs, so both
            // keep their built-in 0.
            delays.queuePrint = read("PalQueueDelayPTT");
            delays.playPrintMs = read("PalSubframePlayDelayPTT");
            delays.recordCaptureMs = read("PalSubframeRecDelayBC");
            delays.boardCapture = read("PalBoardDelayBC");
        }
        // There is one print board delay, for both standards.
        delays.boardPrint = read("NtscBoardDelayPTT");
        // The first match wins, and a later section with the same Guid is not looked at.
        break;
    }
    return delays;
}

// Each key is read with its default as the fallback, then checked again, because a stored negative
// value would otherwise get through.
Delays LoadDelays(CVexilIni& user, const Delays& defaults) {
    const auto read = [&](const char* key, int fallback) { return user.GetInt(kSection, key, fallback); };
    Delays delays;
    delays.queuePrint = NotNegative(read("QueueDelayPTT", defaults.queuePrint), defaults.queuePrint);
    delays.playPrintMs =
        NotNegative(read("SubframePlayDelayPTT", defaults.playPrintMs), defaults.playPrintMs);
    // The board delays bypass NotNegative, so a stored negative value is kept.
    delays.boardPrint = read("BoardDelayPTT", defaults.boardPrint);
    delays.recordCaptureMs =
        NotNegative(read("SubframeRecDelayBC", defaults.recordCaptureMs), defaults.recordCaptureMs);
    delays.audioRecordCaptureMs = NotNegative(read("SubframeAudioRecDelayBC", defaults.audioRecordCaptureMs),
                                              defaults.audioRecordCaptureMs);
    delays.audioOnlyRecordCaptureMs =
        NotNegative(read("SubframeAudioOnlyRecDelayBC", defaults.audioOnlyRecordCaptureMs),
                    defaults.audioOnlyRecordCaptureMs);
    delays.boardCapture = read("BoardDelayBC", defaults.boardCapture);
    return delays;
}

// Writes the four capture keys of the seven that LoadDelays reads; SavePrintDelays writes the
// other three.
void SaveCaptureDelays(CVexilIni& user, const Delays& delays) {
    user.SetInt(kSection, "SubframeRecDelayBC", delays.recordCaptureMs);
    user.SetInt(kSection, "SubframeAudioRecDelayBC", delays.audioRecordCaptureMs);
    user.SetInt(kSection, "SubframeAudioOnlyRecDelayBC", delays.audioOnlyRecordCaptureMs);
    user.SetInt(kSection, "BoardDelayBC", delays.boardCapture);
}

void SavePrintDelays(CVexilIni& user, const Delays& delays) {
    user.SetInt(kSection, "QueueDelayPTT", delays.queuePrint);
    user.SetInt(kSection, "SubframePlayDelayPTT", delays.playPrintMs);
    user.SetInt(kSection, "BoardDelayPTT", delays.boardPrint);
}

// Thirty minutes at 25 frames a second come to 30 * 60 * 25 = 45000 frames.
int MaxClipFrames(const std::string& maxFrames, int frameRate, bool dropFrame) {
    return string_to_frame(maxFrames.c_str(), 0, TimeField::Plain, dropFrame, frameRate, 0);
}

void LoadTapeSettings(CVexilIni& user, TapeSettings& settings, int frameRate, bool dropFrame) {
    // A missing key falls back to these values, not to what `settings` held before the call.
    const TapeSettings defaults;
    const auto read = [&](const char* key, int fallback) { return user.GetInt(kSection, key, fallback); };
    user.BeginBatch();
    settings.windowX = read("WinX", defaults.windowX);
    settings.windowY = read("WinY", defaults.windowY);
    settings.windowWidth = read("WinWidth", defaults.windowWidth);
    settings.windowHeight = read("WinHeight", defaults.windowHeight);
    settings.notifyAudioClipping = read("AudClip", defaults.notifyAudioClipping);
    settings.notifyDroppedFrames = read("DroppedFs", defaults.notifyDroppedFrames);
    settings.stopRecordingAtEnd = read("Stop Recording at the End", defaults.stopRecordingAtEnd);
    // A negative lead of either kind has always been read as 5.
    settings.leadIn = NotNegative(read("LeadIn", defaults.leadIn), 5);
    // A missing lead-out gives 5 as well, whereas a missing lead-in gives 0 and only a negative
    // one gives 5.
    settings.leadOut = NotNegative(read("LeadOut", defaults.leadOut), 5);
    // Text beyond 16 characters is cut off.
    settings.maxFrames =
        std::string(user.GetString(kSection, "MaxFrames", defaults.maxFrames.c_str())).substr(0, 16);
    settings.model = user.GetString(kSection, "Model", "");
    user.EndBatch();
    // Derived from the text read above, so it has to come after it. It is not stored, and must be
    // worked out again when the rate or the drop-frame mode changes.
    settings.maxClipFrames = MaxClipFrames(settings.maxFrames, frameRate, dropFrame);
}

// The lead-in and lead-out are not written here; SaveLeadFields stores them.
void SaveNotifications(CVexilIni& user, const TapeSettings& settings) {
    user.BeginBatch();
    user.SetString(kSection, "Model", settings.model.c_str());
    user.SetInt(kSection, "AudClip", settings.notifyAudioClipping);
    user.SetInt(kSection, "Stop Recording at the End", settings.stopRecordingAtEnd);
    user.SetInt(kSection, "DroppedFs", settings.notifyDroppedFrames);
    user.SetString(kSection, "MaxFrames", settings.maxFrames.c_str());
    user.EndBatch();
}

// Writes the position held in `settings` without asking the window, so the caller has to fill in
// the current one first.
void SaveWindowPlace(CVexilIni& user, const TapeSettings& settings) {
    user.BeginBatch();
    user.SetInt(kSection, "WinX", settings.windowX);
    user.SetInt(kSection, "WinY", settings.windowY);
    user.SetInt(kSection, "WinWidth", settings.windowWidth);
    user.SetInt(kSection, "WinHeight", settings.windowHeight);
    user.SetString(kSection, "Model", settings.model.c_str());
    user.EndBatch();
}

}  // namespace tape
