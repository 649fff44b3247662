// From launch until the editor takes commands, less the splash, against the start of Notepad.
#include <gtest/gtest.h>

#include <algorithm>

#include "libs/win/sync.h"
#include "tests/support/bench.h"
#include "tests/support/editor/editor_driver.h"

namespace {

// Notepad counts as started once it waits for input. It is then ended within the measured
// function, so that copies do not pile up from run to run.
void StartNotepad() {
    char command[] = "notepad.exe";
    STARTUPINFOA startup{.cb = sizeof startup};
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(
        CreateProcessA(nullptr, command, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started));
    const win::Handle process(started.hProcess), thread(started.hThread);
    WaitForInputIdle(process.Get(), INFINITE);
    TerminateProcess(process.Get(), 0);
}

TEST(Startup, SplashAside) {
    test::Editor editor;
    // This first launch is not timed; the three timed ones begin after it and after the setting is
    // written.
    editor.Start();
    editor.Exit();
    editor.WriteSetting("COMPOSITION", "ShowNewProjSettings", "0");

    int64_t bestMs = INT64_MAX;
    for (int run = 0; run < 3; ++run) {
        const int64_t launchedMs = win::NowMs();
        editor.Launch();
        HWND splash = nullptr;
        // The handle is kept because the next wait has to see this very window destroyed.
        editor.WaitUntil("the splash", [&] { return (splash = editor.FrontDialog()) != nullptr; });
        const int64_t shownMs = win::NowMs();
        editor.WaitUntil("the splash to go", [&] { return !IsWindow(splash); });
        const int64_t splashMs = win::NowMs() - shownMs;
        editor.Composition();
        editor.Sync();
        editor.Sync();
        // A launch at 0 whose splash stands from 300 to 1300 and that is ready at 1500 counts as
        // 1500 - 0 - 1000 = 500 ms.
        bestMs = std::min(bestMs, win::NowMs() - launchedMs - splashMs);
        editor.Exit();
    }
    test::Report("start-up, splash aside, against Notepad (ms)", bestMs, test::BestMs(StartNotepad), 3);
}

}  // namespace
