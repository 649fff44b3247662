// A 9-pin deck on a serial line, driven through the deck interface as the tape window drives it.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "callback/texts/decks.h"
#include "libs/win/module.h"
#include "pluginhost/include/deck.h"
#include "plugins/decks/serialdeck/exchange.h"
#include "plugins/decks/serialdeck/resource.h"
#include "tests/fakes/nine_pin_deck/nine_pin_deck.h"
#include "tests/plugins/decks/deck_calls.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/plugins.h"
#include "tests/support/tools.h"

namespace {

using test::Calls;
using Bytes = std::vector<uint8_t>;

// Names the plug-in's copy, its model file and its user file alike, so the three belong together.
constexpr char kModel[] = "StudioDeck";

// Calls the export of that name in the fixture's copy of the plug-in.
#define DECK(name, ...) ::win::FindExport<decltype(name)>(module_.Get(), #name)(__VA_ARGS__)

// Each byte becomes two digits and a space, the last one included. Texts compared with the result
// need that closing space, as in "20 0F 2F ". The buffer of four holds the digits, the space and
// the null.
std::string Hex(const Bytes& bytes) {
    std::string text;
    for (const uint8_t byte : bytes) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X ", byte);
        text += digits;
    }
    return text;
}

std::vector<std::string> HexOf(const std::vector<fake::NinePinDeck::Entry>& entries) {
    std::vector<std::string> texts;
    for (const auto& entry : entries) texts.push_back(Hex(entry.block));
    return texts;
}

// What Install writes to the model's file. The defaults describe a deck that seeks by itself and
// has eleven shuttle speeds; an empty record delay leaves its key out of the file.
struct ModelKeys {
    int system = 0;
    int searchMode = 0;
    int shuttleSpeeds = 11;
    std::optional<int> recordDelay = 11;
};

// What WriteUserKeys stores for the current user. A test names just the keys it cares about.
struct UserKeys {
    int ltc = 0;
    int negativeTime = 0;
    int editDelay = 11;
    int subframeEditDelay = 0;
    int comPort = 0;  // COM1 to COM4, with the deck at the far end on COM5 to COM8
};

// The plug-in copied under a model's name beside that model's file, opened over COM1 with the deck on COM5.
class SerialDeck : public testing::Test {
protected:
    SerialDeck() { Calls::Clear(); }

    // The plug-in takes the model from its own file name, so it has to be copied before it can
    // offer a deck. The files are in place before the module is loaded, and each call writes them
    // again, so nothing from an earlier test decides the result.
    void Install(const ModelKeys& keys = {}, bool withModelFile = true) {
        path_ = test::Scratch(std::string(kModel) + ".vxf");
        test::WriteBytes(path_, test::ReadBytes(test::Installed("serialdeck.vxf")));
        if (withModelFile) {
            const std::string dat = test::Scratch(std::string(kModel) + ".dat");
            const auto set = [&](const char* key, int value) {
                WritePrivateProfileStringA("Device DefOptions", key, std::to_string(value).c_str(),
                                           dat.c_str());
            };
            WritePrivateProfileStringA("Device DefOptions", "Model:", kModel, dat.c_str());
            set("System:", keys.system);
            set("Search Mode:", keys.searchMode);
            set("Number of Shuttle speeds:", keys.shuttleSpeeds);
            if (keys.recordDelay) set("Number of Samples DecDevice Record Delay:", *keys.recordDelay);
        }
        module_ = win::LoadModule(path_);
        ASSERT_TRUE(module_);
    }

    void WriteUserKeys(const UserKeys& keys) {
        // The file name carries the user and the model, so the test has to build the same name as
        // the plug-in does.
        const std::string ini = test::Scratch("VLD_" + win::UserName() + "_" + kModel + ".ini");
        const auto set = [&](const char* key, int value) {
            WritePrivateProfileStringA("DeckControl", key, std::to_string(value).c_str(), ini.c_str());
        };
        set("ComPort", keys.comPort);
        set("LTC", keys.ltc);
        set("NegTime", keys.negativeTime);
        set("EditDelay", keys.editDelay);
        set("SubframeEditDelay", keys.subframeEditDelay);
    }

    // Query, settings, open and information, in the tape window's order.
    void Open(int fps, const UserKeys& user = {}, const ModelKeys& model = {}) {
        Install(model);
        WriteUserKeys(user);
        // The fake deck takes the far end before the plug-in opens its own, so there is someone to
        // answer the first command. Port 0 pairs COM1 with COM5, port 3 pairs COM4 with COM8.
        deck_.emplace("COM" + std::to_string(5 + user.comPort), fps);
        ASSERT_TRUE(*deck_) << "no far end of the serial line";
        InterfaceInfoStruct query;
        query.Size = kDeckInterfaceInfoSize;
        ASSERT_EQ(DECK(AVFILE_QueryInterfaceDec, &query), 1);
        SetDecSettingsStruct settings;
        ASSERT_EQ(DECK(AVFILE_SetDecSettings, &settings), 1);
        OpenDecStruct open{.Settings = settings.Settings, .SettingsSize = settings.SettingsSize};
        ASSERT_EQ(DECK(AVFILE_OpenDec, &handle_, &open), 1);
        ASSERT_EQ(DECK(AVFILE_GetDecInfo, handle_, &info_), 1);
    }

    // Query, open and information, without the settings, as over whatever the line has at its far end.
    void OpenAsIs() {
        // The caller decides whether a deck is at the far end and whether it answers. The
        // assertions here end just this function, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        InterfaceInfoStruct query;
        query.Size = kDeckInterfaceInfoSize;
        ASSERT_EQ(DECK(AVFILE_QueryInterfaceDec, &query), 1);
        OpenDecStruct open;
        ASSERT_EQ(DECK(AVFILE_OpenDec, &handle_, &open), 1);
        ASSERT_EQ(DECK(AVFILE_GetDecInfo, handle_, &info_), 1);
    }

    // A null handle means that the test never opened a deck through the fixture or has closed it
    // already, so there is nothing left to undo.
    void TearDown() override {
        if (handle_) {
            DECK(AVFILE_ReleaseGetDecInfo, handle_, &info_);
            EXPECT_EQ(DECK(AVFILE_CloseDec, handle_), 1);
        }
    }

    int64_t Position() {
        GetTimecodeNowStruct request{.Format = info_.Format};
        EXPECT_EQ(DECK(AVFILE_GetTimecodeNow, handle_, &request), 1);
        return request.Position;
    }

    // The plug-in polls the deck for its time, so a newly parked frame shows up only after a later
    // reply. Tests therefore wait for a position instead of reading it once.
    bool AwaitPosition(int64_t frame, int timeoutMs = 10'000) {
        return test::WaitUntil([&] { return Position() == frame; }, timeoutMs);
    }

    // The timeout is 2 seconds, so a test with a silent deck gets its report soon. Size keeps its
    // initial value, which this plug-in requires to match exactly.
    template <typename Record>
    Record Request() {
        Record record;
        record.Format = info_.Format;
        record.TimeoutMs = 2000;
        record.Callback = Calls::Record;
        return record;
    }

    std::string path_;
    win::Module module_;
    std::optional<fake::NinePinDeck> deck_;
    void* handle_ = nullptr;
    GetDecInfoStruct info_;
};

const Bytes kStill = {0x21, 0x11, 0x00, 0x32};

TEST_F(SerialDeck, OnlyACopyNamedAfterAModelOffersADeck) {
    // The plug-in under its shipped name loads but offers no deck, and the same bytes under a
    // model's name do.
    const HMODULE shipped = test::LoadPlugin("serialdeck.vxf");
    InterfaceInfoStruct query;
    query.Size = kDeckInterfaceInfoSize;
    EXPECT_EQ(FIND_EXPORT(shipped, AVFILE_QueryInterfaceDec)(&query), 0);

    Install();
    EXPECT_EQ(DECK(AVFILE_QueryInterfaceDec, &query), 1);
    EXPECT_STREQ(query.DeviceName, kModel);
    EXPECT_STREQ(query.DeviceID, kModel);

    // The collector is created before the calls whose messages it counts. A size too large by one
    // is refused with 8 here, by the query as well as by the settings.
    const test::Messages messages;
    query.Size = kDeckInterfaceInfoSize + 1;
    EXPECT_EQ(DECK(AVFILE_QueryInterfaceDec, &query), 8);
    SetDecSettingsStruct settings;
    settings.Size += 1;
    EXPECT_EQ(DECK(AVFILE_SetDecSettings, &settings), 8);
    EXPECT_EQ(messages.Count(Text::WrongHeaderVersion), 2);
}

TEST_F(SerialDeck, AMissingModelFileIsWrittenWithAShortRecordDelay) {
    Install({}, false);
    // A local handle, so the test closes the deck itself; TearDown looks only at the fixture's.
    void* handle = nullptr;
    OpenDecStruct open;
    {
        // The block ends the collector's life before the written file is examined.
        const test::Messages messages;
        deck_.emplace("COM5", 30);
        ASSERT_EQ(DECK(AVFILE_OpenDec, &handle, &open), 1);
        EXPECT_EQ(messages.Count(Text::NoDeckDataFile), 1);
    }
    const std::string dat = test::Scratch(std::string(kModel) + ".dat");
    // The default of 0 tells a missing key from a written one. The written delay is 4, not the 11
    // that Install uses, so the value must come from the plug-in.
    EXPECT_EQ(GetPrivateProfileIntA("Device DefOptions", "Number of Samples DecDevice Record Delay:", 0,
                                    dat.c_str()),
              4);
    EXPECT_EQ(GetPrivateProfileIntA("Device DefOptions", "Number of Shuttle speeds:", 0, dat.c_str()), 11);
    EXPECT_EQ(open.Size, sizeof(OpenDecStruct));
    EXPECT_EQ(DECK(AVFILE_CloseDec, handle), 1);
}

TEST_F(SerialDeck, AModelWithMoreSpeedsThanNamesDoesNotOpen) {
    // Thirteen speeds must stop the opening with one message about the data file. No fake deck is
    // set up, because the refusal does not depend on the line.
    Install({.shuttleSpeeds = 13});
    void* handle = nullptr;
    OpenDecStruct open;
    const test::Messages messages;
    EXPECT_EQ(DECK(AVFILE_OpenDec, &handle, &open), 0);
    EXPECT_EQ(messages.Count(Text::BadDeckDataFile), 1);
}

TEST_F(SerialDeck, RefusesRecordsOfAnotherSizeOrWithoutCallback) {
    Open(30);
    const test::Messages messages;
    auto goTo = Request<GotoStruct>();
    // One fault at a time: a size too large by one, then no callback, then no handle. The right
    // size is restored before the second call, so that the missing callback is what gets refused.
    // The last two share one message, which is therefore counted twice.
    goTo.Size += 1;
    EXPECT_EQ(DECK(AVFILE_Goto, handle_, &goTo), 8);
    goTo.Size = sizeof(GotoStruct);
    goTo.Callback = nullptr;
    EXPECT_EQ(DECK(AVFILE_Goto, handle_, &goTo), 8);
    auto stop = Request<StopStruct>();
    EXPECT_EQ(DECK(AVFILE_Stop, nullptr, &stop), 8);
    EXPECT_EQ(messages.Count(Text::WrongHeaderVersion), 1);
    EXPECT_EQ(messages.Count(Text::NullAddress), 2);
    // A refusal is told by the return value and a message, never by a callback.
    EXPECT_TRUE(Calls::All().empty());
}

// The two blocks that must open the conversation for a given source of time. The last byte of each
// is the sum of those before it: 0x41 + 0x36 + 0x01 = 0x78.
struct OpeningCase {
    int ltc;
    Bytes timerMode;
    Bytes timeSense;
};

class SerialDeckOpening : public SerialDeck, public testing::WithParamInterface<OpeningCase> {};

TEST_P(SerialDeckOpening, SelectsTheTimerThenPollsTheTime) {
    Open(30, {.ltc = GetParam().ltc});
    // Waiting for a third entry shows that the conversation goes on after the first two blocks,
    // which are then compared in order.
    ASSERT_TRUE(test::WaitUntil([&] { return deck_->Log().size() >= 3; }));
    const auto log = HexOf(deck_->Log());
    EXPECT_EQ(log[0], Hex(GetParam().timerMode));
    EXPECT_EQ(log[1], Hex(GetParam().timeSense));
}

INSTANTIATE_TEST_SUITE_P(Sources, SerialDeckOpening,
                         testing::Values(OpeningCase{0, {0x41, 0x36, 0x00, 0x77}, {0x61, 0x0C, 0x01, 0x6E}},
                                         OpeningCase{2, {0x41, 0x36, 0x01, 0x78}, {0x61, 0x0C, 0x04, 0x71}}));

// Time data as the deck sends it: frames, seconds, minutes and hours in BCD, then the sum of the six bytes.
TEST(NinePinTimeData, CountsOnlyWithItsChecksum) {
    // A day has 24 x 3600 x 30 = 2,592,000 frames. With negative time, its second half counts back
    // from midnight.
    const serialdeck::ExchangeSettings settings{
        .framesPerSecond = 30, .framesPerDay = 2'592'000, .negativeTime = true};
    struct Case {
        Bytes reply;
        std::optional<int> frame;
    };
    // In the first reply, 05 frames and 10 seconds make 10 x 30 + 5 = 305, and its bytes add up to
    // 0x8D. In the second, 12 hours make 1,296,000, less a day's frames is -1,296,000. The other
    // three carry a sum too high by one, a sum too low by one and no sum at all, and must give no
    // reading.
    const Case cases[] = {
        {{0x74, 0x04, 0x05, 0x10, 0x00, 0x00, 0x8D}, 305},
        {{0x74, 0x06, 0x00, 0x00, 0x00, 0x12, 0x8C}, -1'296'000},  // the day's second half
        {{0x74, 0x04, 0x05, 0x10, 0x00, 0x00, 0x8E}, std::nullopt},
        {{0x74, 0x04, 0x05, 0x10, 0x00, 0x00, 0x8C}, std::nullopt},
        {{0x74, 0x04, 0x05, 0x10, 0x00, 0x00}, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto reading = serialdeck::ReadTimeData(c.reply, settings);
        EXPECT_EQ(reading ? std::optional(reading->frame) : std::nullopt, c.frame) << Hex(c.reply);
    }
}

TEST_F(SerialDeck, ReadsTheTimeAtTheDecksRate) {
    // The model file decides the rate: system 1 goes with the 25-frame deck. 90,000 frames are
    // exactly one hour at that rate.
    Open(25, {}, {.system = 1});
    deck_->Park(90'000);
    EXPECT_TRUE(AwaitPosition(90'000)) << Position();
}

// As the tape window does when it is opened and closed again in one session. A line can be set up only once
// in a test program, so each opening takes the next one.
TEST_F(SerialDeck, AModuleOpenedClosedAndUnloadedThreeTimesLoadsAndWorksAgain) {
    for (int port = 0; port < 4; ++port) {
        Open(30, {.comPort = port});
        // Each opening parks at another frame, so a position left over from the one before cannot
        // pass.
        deck_->Park(1000 + port);
        ASSERT_TRUE(AwaitPosition(1000 + port)) << "opening " << port + 1 << ": " << Position();
        // The fourth opening stays open for TearDown, after three full rounds of closing and
        // unloading.
        if (port == 3) break;
        DECK(AVFILE_ReleaseGetDecInfo, handle_, &info_);
        ASSERT_EQ(DECK(AVFILE_CloseDec, std::exchange(handle_, nullptr)), 1);
        // The module is unloaded after its deck is closed and before the next pass, in which
        // Install writes the copy to the same path; Windows does not let a loaded module's file be
        // overwritten.
        module_.Reset();
        deck_.reset();
    }
}

TEST_F(SerialDeck, TheDaysSecondHalfReadsNegativeWithNegativeTime) {
    Open(30, {.negativeTime = 1});
    // Exactly half a day is the boundary case: it already belongs to the negative half and reads
    // 1,296,000 - 2,592,000.
    deck_->Park(1'296'000);  // 12:00:00:00
    EXPECT_TRUE(AwaitPosition(-1'296'000)) << Position();
    EXPECT_EQ(info_.Format->DropFrame, 0u);
}

TEST_F(SerialDeck, ARepliesSplitAcrossReadsStillCount) {
    Open(25, {}, {.system = 1});
    // Replies now arrive in pieces, so the plug-in has to join them before it checks them. The
    // position tests this for time data, the play's report below for an acknowledgement.
    deck_->SplitReplies(true);
    deck_->Park(1234);
    EXPECT_TRUE(AwaitPosition(1234)) << Position();
    auto play = Request<PlayFromDecStruct>();
    play.Mode = PlayMode::kAtOnce;
    ASSERT_EQ(DECK(AVFILE_PlayFromDec, handle_, &play), 1);
    // The plug-in changes the caller's own record: a start of 0 comes back as -12. A record that
    // is used again needs its start set anew.
    EXPECT_EQ(play.Start, -12) << "the model's play delay comes off the caller's start";
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kPlay, 1));
    EXPECT_EQ(Calls::Of(DeckCommandCode::kPlay)[0].status, DeckStatus::kAcknowledged);
}

TEST_F(SerialDeck, TheChainRecoversFromGarbledReplies) {
    Open(30);
    // The polling is under way before anything is garbled, so the damage hits a running exchange
    // and not the opening.
    ASSERT_TRUE(test::WaitUntil([&] { return deck_->TimeRequests() > 2; }));
    deck_->GarbleNext(3);
    deck_->Park(4321);
    // Reaching the new frame within 3 seconds shows that the plug-in asks again after bad replies.
    // A chain that waited for the lost answer would stay at the old position.
    EXPECT_TRUE(AwaitPosition(4321, 3000)) << Position();
}

TEST_F(SerialDeck, AMachineSeekCuesUpTheTimecodeOfTheTarget) {
    Open(30);
    // Reaching frame 100 after this proves that a reply sent with the drop frame setting has
    // arrived, so the plug-in knows how to count before it converts the target.
    deck_->SetDropFrame(true);
    deck_->Park(100);
    ASSERT_TRUE(AwaitPosition(100));
    auto goTo = Request<GotoStruct>();
    goTo.Target = 1800;
    ASSERT_EQ(DECK(AVFILE_Goto, handle_, &goTo), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kGoto, 1));
    // Frame 1800 is 00:01:00;02 in drop frame. It goes out with the frames first: 02 with 0x40
    // set, then 00, 01 and 00.
    EXPECT_TRUE(deck_->AwaitCommand({0x24, 0x31, 0x42, 0x00, 0x01, 0x00, 0x98}, 0));
    EXPECT_EQ(Calls::Of(DeckCommandCode::kGoto)[0].status, DeckStatus::kAcknowledged);
    EXPECT_EQ(Position(), 1800);
    EXPECT_EQ(info_.Format->DropFrame, 1u);
}

TEST_F(SerialDeck, ANegativeTargetIsCuedBeforeTheDaysEnd) {
    Open(30, {.negativeTime = 1});
    auto goTo = Request<GotoStruct>();
    goTo.Target = -30;
    ASSERT_EQ(DECK(AVFILE_Goto, handle_, &goTo), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kGoto, 1));
    // Frame -30 is 2,592,000 - 30 = 2,591,970 of the day, or 23:59:59:00, sent with the frames
    // first. The six bytes add up to 0x12A, of which the last byte keeps 0x2A.
    EXPECT_TRUE(deck_->AwaitCommand({0x24, 0x31, 0x00, 0x59, 0x59, 0x23, 0x2A}, 0));
    EXPECT_EQ(Position(), -30);
}

// Search mode 1 lets the plug-in steer the tape itself. The first seek runs forward from 10 to 400
// and the second back to 250, straight after a stop. The landing is read from the fake deck, not
// from the plug-in's own idea of it.
TEST_F(SerialDeck, ASoftwareSeekLandsExactlyAlsoRightAfterAStop) {
    Open(30, {}, {.searchMode = 1});
    deck_->Park(10);
    ASSERT_TRUE(AwaitPosition(10));
    auto goTo = Request<GotoStruct>();
    goTo.Target = 400;
    ASSERT_EQ(DECK(AVFILE_Goto, handle_, &goTo), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kGoto, 1, 60'000));
    EXPECT_EQ(deck_->Position(), 400);

    auto stop = Request<StopStruct>();
    ASSERT_EQ(DECK(AVFILE_Stop, handle_, &stop), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kStop, 1));
    goTo.Target = 250;
    ASSERT_EQ(DECK(AVFILE_Goto, handle_, &goTo), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kGoto, 2, 60'000));
    EXPECT_EQ(deck_->Position(), 250);
    EXPECT_EQ(Calls::Of(DeckCommandCode::kGoto)[1].status, DeckStatus::kAcknowledged);
}

TEST_F(SerialDeck, ShuttleSpeedsAreJogBlocksAndAJogReportsNothing) {
    Open(30);
    // With eleven speeds the indexes run from 0 to 10 and 5 is the middle one, which stands still.
    // 10 and 0 carry the same amount, 0x60, in opposite directions.
    const std::pair<uint32_t, Bytes> cases[] = {
        {5, {0x21, 0x11, 0x00, 0x32}}, {10, {0x21, 0x11, 0x60, 0x92}}, {0, {0x21, 0x21, 0x60, 0xA2}}};
    auto shuttle = Request<ShuttleStruct>();
    size_t count = 0;
    for (const auto& [speed, block] : cases) {
        shuttle.Speed = speed;
        ASSERT_EQ(DECK(AVFILE_Shuttle, handle_, &shuttle), 1);
        ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kShuttle, ++count));
        EXPECT_TRUE(deck_->AwaitCommand(block, 0)) << speed;
        EXPECT_EQ(Calls::Of(DeckCommandCode::kShuttle).back().status, DeckStatus::kAcknowledged);
    }
    // The tape has to stand still before the jog, otherwise the frame noted here would not be a
    // fixed starting point.
    auto stop = Request<StopStruct>();
    ASSERT_EQ(DECK(AVFILE_Stop, handle_, &stop), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kStop, 1));
    const int before = deck_->Position();
    auto jog = Request<JogStruct>();
    jog.Direction = JogDirection::kForward;
    ASSERT_EQ(DECK(AVFILE_Jog, handle_, &jog), 1);
    ASSERT_TRUE(test::WaitUntil([&] { return deck_->Position() == before + 1; }));
    // Leaves time for a late callback before the check that there is none. The jog is proved by
    // the tape having moved one frame.
    Sleep(300);
    EXPECT_TRUE(Calls::Of(DeckCommandCode::kJog).empty());
}

TEST_F(SerialDeck, AThreeTrackInsertEditSendsEachStepAtItsFrame) {
    constexpr int kIn = 500;
    constexpr int kOut = 560;
    constexpr int kEditDelay = 6;
    constexpr int kLead = 2;  // the capture card's delay, by which the events come early
    Open(30, {.editDelay = kEditDelay}, {.searchMode = 0});
    DeckEventEntry events[kDeckEventCount];
    // The codes follow each other from video in onwards, each in event paired with its out event.
    // Even indexes therefore get 500 - 2 = 498 and odd ones 560 - 2 = 558.
    for (int i = 0; i < kDeckEventCount; ++i) {
        events[i] = {.Code = static_cast<uint32_t>(DeckCommandCode::kVideoIn + i),
                     .Frame = (i % 2 ? kOut : kIn) - kLead,
                     .Callback = Calls::Record};
    }
    auto record = Request<RecordToDecStruct>();
    record.Mode = 1;
    record.In = kIn;
    record.Out = kOut;
    record.Events = events;
    ASSERT_EQ(DECK(AVFILE_RecordToDec, handle_, &record), 1);
    // A recording reports four times under the record code, and each of those reports must be an
    // acknowledgement.
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kRecord, 4, 60'000));

    std::vector<fake::NinePinDeck::Entry> steps;
    bool playing = false;
    for (const auto& entry : deck_->Commands()) {
        // Skips whatever was sent to cue the tape. Once the play command has been seen, it and
        // each later block are kept.
        playing = playing || entry.block == Bytes{0x20, 0x01, 0x21};
        if (playing) steps.push_back(entry);
    }
    ASSERT_GE(steps.size(), 7u) << testing::PrintToString(HexOf(steps));
    const std::vector<std::string> expected = {"20 01 21 ",    "41 30 53 C4 ", "20 65 85 ", "20 64 84 ",
                                               "41 30 00 71 ", "20 00 20 ",    "20 04 24 "};
    const auto sent = HexOf(steps);
    EXPECT_EQ(std::vector(sent.begin(), sent.begin() + 7), expected);
    // The edit is switched on and off six frames early, at 494 and 554, to make up for the deck's
    // edit delay. The events' lead of two frames plays no part here. One frame of tolerance allows
    // for the timing of the line.
    EXPECT_NEAR(steps[2].frame, kIn - kEditDelay, 1);
    EXPECT_NEAR(steps[3].frame, kOut - kEditDelay, 1);
    EXPECT_EQ(Calls::Of(DeckCommandCode::kVideoIn).size(), 1u);
    EXPECT_EQ(Calls::Of(DeckCommandCode::kAudio2Out).size(), 1u);
    for (const test::Report& call : Calls::Of(DeckCommandCode::kRecord))
        EXPECT_EQ(call.status, DeckStatus::kAcknowledged);
}

TEST_F(SerialDeck, ARefusedCommandIsWrittenAgainAndAcknowledgedOnce) {
    Open(30);
    // Once the time is being polled, the timer mode has been dealt with, so the refusal cannot
    // fall on that command instead of the eject.
    ASSERT_TRUE(test::WaitUntil([&] { return deck_->TimeRequests() > 2; }))
        << "the timer mode is acknowledged";
    deck_->NakNext(1);
    auto eject = Request<EjectStruct>();
    ASSERT_EQ(DECK(AVFILE_Eject, handle_, &eject), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kEject, 1));
    // Gives a third eject or a second report time to appear. The refusal must cost exactly one
    // more write and stay hidden from the caller.
    Sleep(300);
    const auto commands = HexOf(deck_->Commands());
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "20 0F 2F "), 2);
    ASSERT_EQ(Calls::Of(DeckCommandCode::kEject).size(), 1u);
    EXPECT_EQ(Calls::Of(DeckCommandCode::kEject)[0].status, DeckStatus::kAcknowledged);
}

TEST_F(SerialDeck, ASilentDeckIsUnacknowledgedFromTheStartAndUnreachableLater) {
    Install();
    WriteUserKeys({});
    deck_.emplace("COM5", 30);
    // The deck falls silent before the plug-in opens. The fixture's Open is of no use here, as it
    // would set up an answering deck.
    deck_->Withhold(true);
    const test::Messages messages;
    ASSERT_NO_FATAL_FAILURE(OpenAsIs());
    auto eject = Request<EjectStruct>();
    ASSERT_EQ(DECK(AVFILE_Eject, handle_, &eject), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kEject, 1));
    EXPECT_EQ(Calls::Of(DeckCommandCode::kEject)[0].status, DeckStatus::kNoAcknowledgement);
    const auto ejects = [&] {
        const auto commands = HexOf(deck_->Commands());
        return std::count(commands.begin(), commands.end(), "20 0F 2F ");
    };
    // Counted after the report has come, and used as the mark for the next check, so the test need
    // not know how often an unanswered eject is written.
    const auto ejectsUnanswered = ejects();

    deck_->Withhold(false);
    // Several time requests show that the line is working again, so an eject still queued would
    // have had its chance to go out.
    ASSERT_TRUE(test::WaitUntil([&] { return deck_->TimeRequests() > 3; }));
    EXPECT_EQ(ejects(), ejectsUnanswered) << "an eject that timed out is withdrawn, not sent later";
    deck_->Withhold(true);
    // Lets replies already on their way run out, so the deck is taken for silent when the next
    // eject comes. That eject is reported as not sent, unlike the first one, which went out
    // without an answer.
    Sleep(100);
    ASSERT_EQ(DECK(AVFILE_Eject, handle_, &eject), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kEject, 2));
    EXPECT_EQ(Calls::Of(DeckCommandCode::kEject)[1].status, DeckStatus::kNotSent);
    EXPECT_EQ(messages.Count(Text::DeckDoesNotAnswer), 1) << "told once, though the deck fell silent twice";
}

TEST_F(SerialDeck, ACommandReplacedBeforeItStartedIsReportedNotSent) {
    Open(30, {}, {.searchMode = 0});
    auto play = Request<PlayFromDecStruct>();
    play.Mode = PlayMode::kToStill;
    play.End = 1'000'000;  // holds the command thread
    ASSERT_EQ(DECK(AVFILE_PlayFromDec, handle_, &play), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kPlay, 1));
    auto eject = Request<EjectStruct>();
    // The eject and then the shuttle are issued while the play holds the command thread. Each is
    // pushed out by the command after it, the shuttle by the kill.
    auto shuttle = Request<ShuttleStruct>();
    ASSERT_EQ(DECK(AVFILE_Eject, handle_, &eject), 1);
    ASSERT_EQ(DECK(AVFILE_Shuttle, handle_, &shuttle), 1);
    auto kill = Request<KillStruct>();
    ASSERT_EQ(DECK(AVFILE_Kill, handle_, &kill), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kKill, 1));
    // These reports are read without a further wait, so the replaced commands must have reported
    // by the time the kill does.
    EXPECT_EQ(Calls::Of(DeckCommandCode::kEject)[0].status, DeckStatus::kNotSent);
    EXPECT_EQ(Calls::Of(DeckCommandCode::kShuttle)[0].status, DeckStatus::kNotSent);
    EXPECT_EQ(Calls::Of(DeckCommandCode::kKill)[0].status, DeckStatus::kAcknowledged);
    const auto commands = HexOf(deck_->Commands());
    // The end of the log is compared: the conversation closes with these three blocks and no eject
    // slips in among them.
    EXPECT_EQ(std::vector(commands.end() - 3, commands.end()),
              (std::vector<std::string>{"21 11 00 32 ", "20 00 20 ", "20 04 24 "}));
}

TEST_F(SerialDeck, KillEndsASeekAtOnceAndClosingDuringOneReturnsQuickly) {
    Open(30, {}, {.searchMode = 1});
    auto goTo = Request<GotoStruct>();
    goTo.Target = 50'000;
    ASSERT_EQ(DECK(AVFILE_Goto, handle_, &goTo), 1);
    // Seeing this block first makes sure that the kill meets a seek already moving the tape.
    ASSERT_TRUE(deck_->AwaitCommand({0x20, 0x10, 0x30}));
    auto kill = Request<KillStruct>();
    const int64_t killed = win::NowMs();
    ASSERT_EQ(DECK(AVFILE_Kill, handle_, &kill), 1);
    ASSERT_TRUE(Calls::AwaitCount(DeckCommandCode::kKill, 1));
    EXPECT_LT(win::NowMs() - killed, 1000);
    // The goto is counted right after the kill's report, so the interrupted seek must have
    // reported by then, and just once.
    EXPECT_EQ(Calls::Of(DeckCommandCode::kGoto).size(), 1u) << "the seek ends and its goto reports";

    goTo.Target = 90'000;
    ASSERT_EQ(DECK(AVFILE_Goto, handle_, &goTo), 1);
    // The second seek is known to be running when the tape has passed frame 200, so closing has to
    // break it off and not wait for frame 90,000.
    ASSERT_TRUE(test::WaitUntil([&] { return deck_->Commands().size() > 0 && deck_->Position() > 200; }));
    const int64_t closing = win::NowMs();
    DECK(AVFILE_ReleaseGetDecInfo, handle_, &info_);
    EXPECT_EQ(DECK(AVFILE_CloseDec, std::exchange(handle_, nullptr)), 1);
    EXPECT_LT(win::NowMs() - closing, 1000);
}

// As on a computer without serial ports: the prefix's COM links are put aside for the test.
class SerialDeckWithoutPorts : public SerialDeck {
protected:
    // Wine finds its serial ports through these links, so moving them away leaves the plug-in no
    // port to open.
    SerialDeckWithoutPorts() {
        test::Shell(
            "mkdir -p \"$WINEPREFIX/ports\" && mv \"$WINEPREFIX\"/dosdevices/com* \"$WINEPREFIX/ports/\"");
    }
    // The destructor runs after TearDown and also when the test has failed, so the links come back
    // for later tests once the deck is closed.
    ~SerialDeckWithoutPorts() override {
        test::Shell("mv \"$WINEPREFIX\"/ports/* \"$WINEPREFIX/dosdevices/\" && rmdir \"$WINEPREFIX/ports\"");
    }
};

// Each record waits for ever for its acknowledgement, so a report at all shows that the command did not wait
// for the line.
TEST_F(SerialDeckWithoutPorts, EveryTransportCommandFailsAtOnce) {
    Install();
    WriteUserKeys({});
    const test::Messages messages;
    // Opening succeeds without a port. The user is told once, and the commands that follow are
    // what fails.
    ASSERT_NO_FATAL_FAILURE(OpenAsIs());
    ASSERT_EQ(messages.Count(Text::NoSerialPort), 1);

    // Takes the record by value and returns the changed copy, so it works for any of the record
    // types.
    const auto waiting = [&]<typename Record>(Record record) {
        record.TimeoutMs = INFINITE;
        return record;
    };
    auto play = waiting(Request<PlayFromDecStruct>());
    auto wind = waiting(Request<FastForwardStruct>());
    wind.Direction = WindDirection::kFastForward;
    auto stop = waiting(Request<StopStruct>());
    auto kill = waiting(Request<KillStruct>());
    auto jog = waiting(Request<JogStruct>());
    jog.Direction = JogDirection::kForward;
    auto shuttle = waiting(Request<ShuttleStruct>());
    shuttle.Speed = 7;
    auto eject = waiting(Request<EjectStruct>());
    auto goTo = waiting(Request<GotoStruct>());
    goTo.Target = 3000;
    auto record = waiting(Request<RecordToDecStruct>());
    record.In = 3000;
    record.Out = 3100;
    // The three fields are set for each play, because the plug-in may move the start of the record
    // it is given.
    const auto playIn = [&](uint32_t mode) {
        play.Mode = mode;
        play.Start = 3000;
        play.End = 3100;
        return DECK(AVFILE_PlayFromDec, handle_, &play);
    };
    // The lambdas hold references to the records above, so the table must not outlive them. The
    // four kinds of play share one record and differ in the mode alone.
    const struct {
        const char* name;
        uint32_t code;
        std::function<int()> send;
    } commands[] = {
        {"play at once", DeckCommandCode::kPlay, [&] { return playIn(PlayMode::kAtOnce); }},
        {"play from a frame", DeckCommandCode::kPlay, [&] { return playIn(PlayMode::kSeekThenPlay); }},
        {"play to a still", DeckCommandCode::kPlay, [&] { return playIn(PlayMode::kToStill); }},
        {"play a clip", DeckCommandCode::kPlay, [&] { return playIn(PlayMode::kFromStart); }},
        {"fast forward", DeckCommandCode::kWind, [&] { return DECK(AVFILE_FastForward, handle_, &wind); }},
        {"stop", DeckCommandCode::kStop, [&] { return DECK(AVFILE_Stop, handle_, &stop); }},
        {"kill", DeckCommandCode::kKill, [&] { return DECK(AVFILE_Kill, handle_, &kill); }},
        {"jog", DeckCommandCode::kJog, [&] { return DECK(AVFILE_Jog, handle_, &jog); }},
        {"shuttle", DeckCommandCode::kShuttle, [&] { return DECK(AVFILE_Shuttle, handle_, &shuttle); }},
        {"eject", DeckCommandCode::kEject, [&] { return DECK(AVFILE_Eject, handle_, &eject); }},
        {"goto", DeckCommandCode::kGoto, [&] { return DECK(AVFILE_Goto, handle_, &goTo); }},
        {"record", DeckCommandCode::kRecord, [&] { return DECK(AVFILE_RecordToDec, handle_, &record); }},
    };
    // The commands run one at a time, so the first report after the earlier ones belongs to the
    // command just sent. The jog reports here as well, although it stays quiet when the line
    // works.
    for (const auto& [name, code, send] : commands) {
        const size_t before = Calls::All().size();
        ASSERT_EQ(send(), 1) << name;
        ASSERT_TRUE(test::WaitUntil([&] { return Calls::All().size() > before; })) << name << " said nothing";
        const test::Report report = Calls::All()[before];
        EXPECT_EQ(report.code, code) << name;
        EXPECT_EQ(report.status, DeckStatus::kNotSent) << name;
    }
    // Allows a second report from any command to arrive before the total is compared with the
    // number of commands.
    Sleep(100);
    EXPECT_EQ(Calls::All().size(), std::size(commands)) << "one report a command";
    EXPECT_EQ(messages.Count(Text::NoSerialPort), 1) << "told once, when the deck opened";
}

TEST_F(SerialDeck, TheDialogStoresTheChoicesAndSelectsTheTimerAgain) {
    Open(30, {}, {.searchMode = 2});
    // The first timer selection is over by then, so what the dialog causes can be told from what
    // the opening sent.
    ASSERT_TRUE(test::WaitUntil([&] { return deck_->TimeRequests() > 2; }));
    test::WhenDialogOpens([](const win::Controls& dialog) {
        EXPECT_EQ(dialog.GetText(IDC_DECK_MODEL), kModel);
        EXPECT_TRUE(dialog.IsChecked(IDC_DECK_LTC));
        // Starting from the keys that Open wrote, each action changes one value: the clicks set
        // the source, the seek and negative time, and the list entry at index 7 becomes an edit
        // delay of 7.
        dialog.Send(IDC_DECK_CTL, BM_CLICK);
        dialog.Send(IDC_DECK_MACHINE_SEEK, BM_CLICK);
        dialog.Send(IDC_DECK_NEGATIVE_TIME, BM_CLICK);
        dialog.Choose(IDC_DECK_EDIT_DELAY, 7);
        dialog.SetText(IDC_DECK_SUBFRAME, "-5");
        test::Press(dialog, IDOK);
    });
    SetDecSettingsStruct settings{.Flags = DecSettingsFlag::kShowDialog};
    ASSERT_EQ(DECK(AVFILE_SetDecSettings, &settings), 1);
    const std::string ini = test::Scratch("VLD_" + win::UserName() + "_" + kModel + ".ini");
    const auto stored = [&](const char* key) {
        // The default of -1 cannot be mistaken for any of the values expected below, so a key that
        // was not stored fails its check.
        return GetPrivateProfileIntA("DeckControl", key, -1, ini.c_str());
    };
    EXPECT_EQ(stored("LTC"), 2);
    EXPECT_EQ(stored("Seek"), 0);
    EXPECT_EQ(stored("NegTime"), 1);
    EXPECT_EQ(stored("EditDelay"), 7);
    EXPECT_EQ(stored("SubframeEditDelay"), 0) << "a negative delay is none";
    // The opening selected the timer with 0x00, so a block with 0x01 can only come from the
    // dialog. The open deck has to pick up the choice without being opened again, and its later
    // time requests must ask for the new source.
    EXPECT_TRUE(deck_->AwaitCommand({0x41, 0x36, 0x01, 0x78}));
    EXPECT_TRUE(test::WaitUntil([&] { return HexOf(deck_->Log()).back() == "61 0C 04 71 "; }));
}

}  // namespace
