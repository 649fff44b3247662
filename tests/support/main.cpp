#include <windows.h>
#include <tlhelp32.h>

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

// Whether the thread runs code of `module` from its start.
bool StartsIn(DWORD thread, HMODULE module) {
    using Query = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
    constexpr int kStartAddress = 9;
    static const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryInformationThread")));
    const HANDLE handle = OpenThread(THREAD_QUERY_INFORMATION, FALSE, thread);
    if (!query || !handle) return false;
    void* start = nullptr;
    const bool known = query(handle, kStartAddress, &start, sizeof start, nullptr) >= 0;
    CloseHandle(handle);
    const auto* base = reinterpret_cast<const char*>(module);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        base + reinterpret_cast<const IMAGE_DOS_HEADER*>(module)->e_lfanew);
    return known && start >= base && start < base + headers->OptionalHeader.SizeOfImage;
}

bool OwnsAWindow(DWORD thread) {
    for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr));)
        if (GetWindowThreadProcessId(window, nullptr) == thread) return true;
    return false;
}

// The sound system's device thread takes itself down a moment after the last device has closed, freeing what
// it holds of the sound server's library; a process that ends meanwhile can crash in that thread at its end,
// after every test has passed. A thread of the sound system that no longer has its message window is on its
// way out: the program waits for it. One that still has it is idle and ends with the program, and so does the
// multimedia timers' thread, which runs at time-critical priority and lives as long as the program.
void LetTheSoundSystemSettle() {
    const HMODULE sound = GetModuleHandleA("winmm.dll");
    if (!sound) return;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    THREADENTRY32 entry{.dwSize = sizeof entry};
    for (bool more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
        if (entry.th32OwnerProcessID != GetCurrentProcessId() || entry.th32ThreadID == GetCurrentThreadId() ||
            !StartsIn(entry.th32ThreadID, sound) || OwnsAWindow(entry.th32ThreadID))
            continue;
        const HANDLE thread = OpenThread(SYNCHRONIZE | THREAD_QUERY_INFORMATION, FALSE, entry.th32ThreadID);
        if (!thread) continue;
        constexpr DWORD kEndsWithinMs = 5000;
        if (GetThreadPriority(thread) != THREAD_PRIORITY_TIME_CRITICAL)
            WaitForSingleObject(thread, kEndsWithinMs);
        CloseHandle(thread);
    }
    CloseHandle(snapshot);
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshStartForEachTest);
    test::InterceptMessageBoxes();
    const int result = RUN_ALL_TESTS();
    LetTheSoundSystemSettle();
    return result;
}
