#include <gtest/gtest.h>

#include "callback/texts/common.h"
#include "editor/base/abort.h"
#include "editor/shell/help_commands.h"
#include "editor/ui/bitmaps.h"
#include "editor/ui/title.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/tools.h"

namespace corvel {
namespace {

TEST(Services, PathsOfMoreThanThirtyCharactersAreShortened) {
    EXPECT_EQ(ShortenPath("C:\\Projects\\Shows\\2001\\Show.vxx"), "C:\\..\\Show.vxx");
    EXPECT_EQ(ShortenPath("C:\\Projects\\Shows\\201\\Show.vxx"), "C:\\Projects\\Shows\\201\\Show.vxx");
    EXPECT_EQ(ShortenPath(std::string(40, 'x')), std::string(40, 'x'));
}

TEST(Services, OnlyEscapeAbortsAndOtherTypingIsDropped) {
    const auto type = [](WPARAM key) { PostThreadMessageA(GetCurrentThreadId(), WM_KEYDOWN, key, 0); };
    AbortFlag = false;
    type('A');
    EXPECT_FALSE(CheckUserAbort());
    MSG message;
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    type('B');
    type(VK_ESCAPE);
    EXPECT_TRUE(CheckUserAbort());
    EXPECT_TRUE(AbortFlag.exchange(false));
}

TEST(Services, TheBrowserIsTheProgramOfTheRegisteredCommand) {
    const auto set = [](const char* key, const char* value) {
        RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, 0);
    };
    EXPECT_FALSE(GetBrowserCommand(".corvelnone"));
    set(".corveltest", "corveltest");
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"\"C:\\Program Files\\Web\\browse.exe\" -nohome", "C:\\Program Files\\Web\\browse.exe"},
        {"C:\\web.exe %1", "C:\\web.exe"},
        {"C:\\web.exe", std::nullopt},
        {"\"C:\\unclosed", std::nullopt},
    };
    for (const auto& [command, program] : cases) {
        set("corveltest\\shell\\open\\command", command);
        EXPECT_EQ(GetBrowserCommand(".corveltest"), program) << command;
    }
    for (const char* key : {".corveltest", "corveltest"}) RegDeleteTreeA(HKEY_CLASSES_ROOT, key);
}

TEST(Services, BitmapFilesLoadUprightAndBadOnesAreRefused) {
    const win::ClientDc screen(nullptr);
    const std::string picture = "convert -size 37x1 xc:red \\( -size 37x26 xc:blue \\) -append ";
    test::Shell(picture + "-type TrueColor bmp3:true.bmp");
    test::Shell(picture + "-type Palette -compress None bmp3:few.bmp");

    const win::Bitmap bitmap = LoadDibFile(screen, "true.bmp");
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(GetPixel(win::BitmapDc(bitmap.Get()), 36, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(win::BitmapDc(bitmap.Get()), 36, 26), RGB(0, 0, 255));

    media::Bytes tooTall = test::ReadBytes("true.bmp");
    tooTall[23] = 0x40;
    test::WriteBytes("tall.bmp", tooTall);
    EXPECT_FALSE(LoadDibFile(screen, "tall.bmp"));
    EXPECT_FALSE(LoadDibFile(screen, "few.bmp")) << "fewer than 8 bits";

    const test::Messages messages;
    EXPECT_FALSE(LoadDibFile(screen, "absent.bmp"));
    EXPECT_EQ(messages.Count(Text::TroubleReadingFile), 1);
}

}  // namespace
}  // namespace corvel
