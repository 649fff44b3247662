#include <gtest/gtest.h>

#include "tests/support/folders.h"
#include "tests/support/messages.h"

namespace {

class FreshFolderForEachTest : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { test::EnterNewScratchFolder(); }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFolderForEachTest);
    test::InterceptMessageBoxes();
    return RUN_ALL_TESTS();
}
