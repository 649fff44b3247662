#include <windows.h>

#include <gtest/gtest.h>

#include "tests/support/folders.h"
#include "tests/support/messages.h"

namespace {

// The board's card mode and colour coefficients, which its modules keep for the user.
constexpr char kBoardUserKey[] = "Software\\Zarn";

// Each test starts as on a new install: in an empty folder, and with nothing that the modules keep in the
// registry. A desk's registry outlives the programs that run on it, and a program that is ended before its
// clean-up, or that changes a setting in a dialog without knowing it, leaves its settings to the next one
// there: a stored card mode makes the board's writer the match for the DV recorder, and the default writer.
class FreshStartForEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override {
        test::EnterNewScratchFolder();
        RegDeleteTreeA(HKEY_CURRENT_USER, kBoardUserKey);
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshStartForEachTest);
    test::InterceptMessageBoxes();
    return RUN_ALL_TESTS();
}
