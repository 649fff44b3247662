/*
 * Writes small ini files into the scratch folder, opens them and compares what the settings
 * loaders make of them. One test finds a capture card's delays by device and frame rate, and the
 * other lays a user's stored values over defaults. Both get their input through one helper, so
 * neither depends on settings stored elsewhere.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "tapelog/tape_settings.h"
#include "tests/support/folders.h"

namespace tape {
namespace {

Ini FileWith(const std::string& name, const std::string& text) {
    // The stream is a temporary that is flushed and closed when this statement ends, so the text
    // is on disk before the file is opened below.
    std::ofstream(test::Scratch(name), std::ios::trunc) << text;
    return OpenIni(test::Scratch(name).c_str());
}

constexpr char kCard[] =
    "[3]\nGuid=\nNtscBoardDelayBC=99\n"
    "[5]\nGuid=other-card\nNtscBoardDelayBC=98\n"
    "[7]\nGuid=the-card\nNtscQueueDelayPTT=11\nNtscSubframePlayDelayPTT=12\nNtscBoardDelayPTT=13\n"
    "NtscSubframeRecDelayBC=14\nNtscSubframeAudioRecDelayBC=15\nNtscSubframeAudioOnlyRecDelayBC=16\n"
    "NtscBoardDelayBC=17\nPalQueueDelayPTT=21\nPalSubframePlayDelayPTT=22\nPalSubframeRecDelayBC=24\n"
    "PalBoardDelayBC=27\n"
    "[8]\nGuid=the-card\nNtscBoardDelayBC=97\n";

TEST(TapeSettings, CaptureCardDelaysComeFromTheFirstSectionOfTheDevice) {
    const Ini card = FileWith("CaptureCard.dat", kCard);
    struct Case {
        const char* device;
        int rate;
        Delays delays;
    };
    // At 25, the board's PTT delay is still the Ntsc key's 13, and the two audio delays are 0.
    // Section 8 names the same device again, and its 97 must not appear.
    for (const Case& c : {
             Case{"the-card", 30, {11, 12, 13, 14, 15, 16, 17}},
             Case{"the-card", 25, {21, 22, 13, 24, 0, 0, 27}},
             Case{"THE-CARD", 30, {}},  // compared exactly
             Case{"", 30, {}},
             Case{"no-card", 25, {}},
         }) {
        EXPECT_EQ(CaptureCardDelays(*card, c.device, c.rate), c.delays) << c.device << " at " << c.rate;
    }
}

TEST(TapeSettings, StoredValuesOverTheDefaultsAndNegativesKeepThem) {
    const Ini user = FileWith("user.ini",
                              "[DeckControl]\nQueueDelayPTT=-1\nSubframePlayDelayPTT=40\nBoardDelayPTT=-2\n"
                              "SubframeRecDelayBC=-7\nBoardDelayBC=666\nLeadIn=-3\nLeadOut=-1\nWinX=70\n"
                              "MaxFrames=00:00:10:00\nModel=Serial Deck\n");
    const Delays defaults{11, 12, 13, 14, 15, 16, 17};
    // A negative keeps the default, as -7 keeps 14, except for BoardDelayPTT, which takes its -2
    // as stored.
    EXPECT_EQ(LoadDelays(*user, defaults), (Delays{11, 40, -2, 14, 15, 16, 666}));

    TapeSettings settings;
    LoadTapeSettings(*user, settings, 25, false);
    EXPECT_EQ(settings.leadIn, 5);
    EXPECT_EQ(settings.leadOut, 5);
    EXPECT_EQ(settings.windowX, 70);
    EXPECT_EQ(settings.windowY, 50);
    EXPECT_EQ(settings.windowWidth, 825);
    EXPECT_EQ(settings.windowHeight, 250);
    EXPECT_EQ(settings.notifyDroppedFrames, 1);
    EXPECT_EQ(settings.stopRecordingAtEnd, 1);
    // Ten seconds at 25 frames a second.
    EXPECT_EQ(settings.maxClipFrames, 250);
    EXPECT_EQ(settings.model, "Serial Deck");

    // The same object is loaded again, so the 5 left in leadIn must give way to 0.
    const Ini fresh = FileWith("fresh.ini", "");
    LoadTapeSettings(*fresh, settings, 25, false);
    EXPECT_EQ(settings.leadIn, 0);
    EXPECT_EQ(settings.maxClipFrames, 30 * 60 * 25);
}

}  // namespace
}  // namespace tape
