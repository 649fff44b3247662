// The serial deck's timecode poll against bare exchanges of the same block over the same line.
#include <gtest/gtest.h>

#include "libs/win/module.h"
#include "pluginhost/include/deck.h"
#include "tests/fakes/nine_pin_deck/nine_pin_deck.h"
#include "tests/support/bench.h"
#include "tests/support/folders.h"

namespace test {
namespace {

constexpr int kPolls = 500;
constexpr uint8_t kTimeSense[] = {0x61, 0x0C, 0x01, 0x6E};

// Writes one request at a time and waits for its whole reply before the next, with no plugin in
// between, which gives the yardstick for PollsMs.
double ExchangesMs(fake::NinePinDeck& deck) {
    const win::Handle line(
        CreateFileA("\\\\.\\COM1", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_TRUE(line);
    // MAXDWORD with the other timeouts at zero makes ReadFile return at once with whatever has
    // arrived, even nothing; the loop below sleeps 1 ms when it comes back empty.
    COMMTIMEOUTS timeouts{.ReadIntervalTimeout = MAXDWORD};
    SetCommTimeouts(line.Get(), &timeouts);
    const int before = deck.TimeRequests();
    const int64_t start = win::NowUs();
    for (int i = 0; i < kPolls; ++i) {
        DWORD count = 0;
        WriteFile(line.Get(), kTimeSense, sizeof kTimeSense, &count, nullptr);
        uint8_t reply[16];
        // A reply may come in pieces, say 3 bytes and then 4, so they are added up until 7 are
        // there.
        for (DWORD got = 0; got < 7;) {
            if (!ReadFile(line.Get(), reply + got, sizeof reply - got, &count, nullptr) || count == 0)
                Sleep(1);
            got += count;
        }
    }
    // The deck's own count confirms that each write arrived as one request.
    EXPECT_EQ(deck.TimeRequests() - before, kPolls);
    return (win::NowUs() - start) / 1000.0;
}

// Nothing here sends a poll: the opened plugin does so by itself, and the time is that in which
// the fake deck counts 500 more requests.
double PollsMs(fake::NinePinDeck& deck) {
    const std::string path = Scratch("BenchDeck.vxf");
    WriteBytes(path, ReadBytes(Installed("serialdeck.vxf")));
    WritePrivateProfileStringA("Device DefOptions", "Model:", "BenchDeck", Scratch("BenchDeck.dat").c_str());
    const win::Module module = win::LoadModule(path);
    InterfaceInfoStruct query;
    query.Size = kDeckInterfaceInfoSize;
    EXPECT_EQ(FIND_EXPORT(module.Get(), AVFILE_QueryInterfaceDec)(&query), 1);
    void* handle = nullptr;
    OpenDecStruct open;
    EXPECT_EQ(FIND_EXPORT(module.Get(), AVFILE_OpenDec)(&handle, &open), 1);
    while (deck.TimeRequests() < 10) Sleep(1);
    // Counting starts after the first ten requests, which keeps loading and opening out of the
    // time.
    const int before = deck.TimeRequests();
    const int64_t start = win::NowUs();
    while (deck.TimeRequests() - before < kPolls) Sleep(1);
    const double ms = (win::NowUs() - start) / 1000.0;
    FIND_EXPORT(module.Get(), AVFILE_CloseDec)(handle);
    return ms;
}

TEST(Decks, TimecodePoll) {
    fake::NinePinDeck deck("COM5", 30);
    ASSERT_TRUE(deck);
    // PollsMs closes the plugin's deck before it returns, so its polling does not run into the
    // count that ExchangesMs takes of the same fake.
    const double polls = PollsMs(deck);
    const double exchanges = ExchangesMs(deck);
    Report("serialdeck: 500 timecode polls / bare exchanges", polls, exchanges, 2.0);
}

}  // namespace
}  // namespace test
