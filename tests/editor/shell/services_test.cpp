/*
 * Tests several separate editor services against real Windows facilities: the thread's message
 * queue, the registry, DDE messages between windows, and bitmap files on disk. Each test sets up
 * its own input, but some of the state is shared by the process or the user, such as the abort
 * flag, the keys under HKEY_CLASSES_ROOT and the main window, so a test that changes it also puts
 * it back. The DDE test plays both sides in one process, with one window as the browser and
 * another as the editor's main window.
 */
#include <windows.h>

#include <dde.h>
#include <gtest/gtest.h>

#include "callback/texts/common.h"
#include "editor/base/abort.h"
#include "editor/resources/commands.h"
#include "editor/settings/preferences.h"
#include "editor/shell/help_commands.h"
#include "editor/shell/main_window.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/bitmaps.h"
#include "editor/ui/title.h"
#include "libs/media/scope_exit.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/tools.h"

namespace corvel {
namespace {

TEST(Services, PathsOfMoreThanThirtyCharactersAreShortened) {
    // This path has 31 characters and the next, with "201" for "2001", exactly 30, so the pair
    // pins the limit. The 40 characters after them hold no backslash, so there is no folder to
    // drop.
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
    // Nothing is removed by this peek: it shows that the check itself took 'A' off the queue.
    EXPECT_FALSE(PeekMessageA(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE));
    type('B');
    type(VK_ESCAPE);
    EXPECT_TRUE(CheckUserAbort());
    // The exchange reads the flag and clears it at once, so no later test starts out aborted.
    EXPECT_TRUE(AbortFlag.exchange(false));
}

TEST(Services, TheBrowserIsTheProgramOfTheRegisteredCommand) {
    // RegSetValueA writes the key's unnamed value, creating the key if needed, and ignores the
    // size for REG_SZ, hence the 0.
    const auto set = [](const char* key, const char* value) {
        RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, value, 0);
    };
    EXPECT_FALSE(GetBrowserCommand(".corvelnone"));
    set(".corveltest", "corveltest");
    // A program is found only where something ends its name, a closing quote or a space; otherwise
    // there is no result.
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

// A browser that accepts every conversation, and notes what it is asked.
struct DdeBrowser : win::Window {
    static inline std::string request;
    static inline bool terminated;

    LRESULT OnMessage(const win::Message& message) override {
        const auto client = reinterpret_cast<HWND>(message.wParam);
        const auto self = reinterpret_cast<WPARAM>(Hwnd());
        if (message.id == WM_DDE_REQUEST) {
            char item[256];
            // The high word of lParam is the atom of the requested item; a failed lookup gives
            // length 0 and so an empty request.
            request.assign(item, GlobalGetAtomNameA(HIWORD(message.lParam), item, sizeof item));
        }
        if (message.id == WM_DDE_INITIATE || message.id == WM_DDE_REQUEST)
            SendMessageA(client, WM_DDE_ACK, self, 0);
        // Once set this stays set, so the waiting test cannot miss it among later messages.
        terminated |= message.id == WM_DDE_TERMINATE;
        return Window::OnMessage(message);
    }
};

LRESULT CALLBACK MainWndProcWithoutQuit(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    // MainWndProc never sees this window destroyed, so its own handling of that message does not
    // run inside the test process.
    return id == WM_DESTROY ? 0 : MainWndProc(window, id, wParam, lParam);
}

TEST(Services, OnlineSupportAsksARunningBrowserForThePage) {
    const auto create = [](const char* name, WNDPROC procedure) {
        win::Register({name, procedure});
        return win::OwnedWindow(
            CreateWindowA(name, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    };
    const win::OwnedWindow browser = create("Browser", win::Window::Procedure<DdeBrowser>);
    const win::OwnedWindow client = create("Client", MainWndProcWithoutQuit);
    const media::ScopedValue main(MainWindow, client.Get());
    const media::ScopedValue address(OnlineSupportAddress, "https://support.example/");
    SendCommand(IDM_ONLINE_SUPPORT);
    EXPECT_TRUE(test::WaitUntil([] { return DdeBrowser::terminated; }));
    EXPECT_EQ(DdeBrowser::request, "\"https://support.example/\",,4294967295,0,,,,");
}

TEST(Services, BitmapFilesLoadUprightAndBadOnesAreRefused) {
    const win::ClientDc screen(nullptr);
    const std::string picture = "convert -size 37x1 xc:red \\( -size 37x26 xc:blue \\) -append ";
    test::Shell(picture + "-type TrueColor bmp3:true.bmp");
    test::Shell(picture + "-type Palette -compress None bmp3:few.bmp");

    const win::Bitmap bitmap = LoadDibFile(screen, "true.bmp");
    ASSERT_TRUE(bitmap);
    // The picture is 37 x 27 with only its top row red, so a flipped load would show blue here. At
    // 24 bits a row takes 111 bytes, padded to 112, and the last column would reveal rows read
    // without the padding.
    EXPECT_EQ(GetPixel(win::BitmapDc(bitmap.Get()), 36, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(win::BitmapDc(bitmap.Get()), 36, 26), RGB(0, 0, 255));

    media::Bytes tooTall = test::ReadBytes("true.bmp");
    // Byte 23 is the second byte of the height, after the 14-byte file header, the size field and
    // the width: 27 becomes 27 + 64 * 256 = 16411 rows, far more than the file holds.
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
