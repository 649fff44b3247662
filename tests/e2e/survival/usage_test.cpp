// The readings that leaks are judged by rise with what a process holds, and fall again when it frees it.
#include "tests/e2e/survival/usage.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "libs/win/handle.h"

namespace {

using test::MeasureUsage;
using test::Usage;

// So many that, once they are freed, the table of handles holds thousands of gaps.
constexpr int kHeld = 6000;
// Other programs of the desktop may make or free a few in the meantime.
constexpr int kSlack = 8;

class UsageTest : public testing::Test {
protected:
    // Makes many with `make`, and reads the figure while they are held and after they are freed.
    template <typename Owner>
    void ExpectFollows(const char* what, int Usage::*figure, const std::function<Owner()>& make) {
        const int before = Reading(figure);
        std::vector<Owner> held;
        for (int i = 0; i < kHeld; ++i) held.push_back(make());
        EXPECT_NEAR(Reading(figure), before + kHeld, kSlack) << what << " held";
        held.clear();
        // Twice, since a reading changes the table that it reads.
        for (int reading = 0; reading < 2; ++reading) {
            EXPECT_NEAR(Reading(figure), before, kSlack) << what << " freed";
        }
    }

    int Reading(int Usage::*figure) const { return MeasureUsage(window_.Get()).*figure; }

private:
    const win::OwnedWindow window_{
        CreateWindowExA(0, "Static", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr)};
};

TEST_F(UsageTest, FollowsWhatIsHeldBothWays) {
    ExpectFollows<win::Menu>("menus", &Usage::userHandles, [] { return win::Menu(CreateMenu()); });
    ExpectFollows<win::Brush>("brushes", &Usage::gdiHandles, [] { return win::Brush(CreateSolidBrush(0)); });
}

}  // namespace
