#include "tests/e2e/survival/usage.h"

#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "libs/win/handle.h"

// Wine answers 0 to GetGuiResources, so there the handles are counted by other means.
namespace test {
namespace {

// The process environment block points at the table of GDI handles.
int CountGdiTable(HANDLE process) {
    struct Entry {
        uint64_t object;
        uint32_t owner;
        uint16_t unique;
        uint8_t type;  // 0 while free
        uint8_t flags;
        uint64_t userData;
    };
    constexpr size_t kTablePointerOffset = sizeof(void*) == 8 ? 0xF8 : 0x94;
    PROCESS_BASIC_INFORMATION information{};
    NtQueryInformationProcess(process, ProcessBasicInformation, &information, sizeof information, nullptr);
    void* table = nullptr;
    ReadProcessMemory(process, reinterpret_cast<char*>(information.PebBaseAddress) + kTablePointerOffset,
                      &table, sizeof table, nullptr);
    std::vector<Entry> entries(0x10000);
    ReadProcessMemory(process, table, entries.data(), entries.size() * sizeof(Entry), nullptr);
    return static_cast<int>(
        std::ranges::count_if(entries, [](const Entry& entry) { return entry.type != 0; }));
}

// A new handle takes a freed slot of the table while there is one, and only then a slot from its end, which
// has never been used before and so comes with the first generation. Once a probe gets such a slot, every
// slot below it that no probe took is in use. The table never shrinks, so a fixed number of probes would
// stop counting where its gaps outnumber them, at the highest figure reached so far.
int CountUserTable() {
    constexpr int kFirstHandle = 0x20, kFirstGeneration = 1;
    std::vector<win::Menu> probes;
    int end = 0;
    for (;;) {
        const auto handle = reinterpret_cast<UINT_PTR>(probes.emplace_back(CreateMenu()).Get());
        if (!handle) {
            probes.pop_back();
            break;
        }
        const int slot = (LOWORD(handle) - kFirstHandle) / 2;
        const bool fresh = HIWORD(handle) == kFirstGeneration && slot >= end;
        end = std::max(end, slot + 1);
        if (fresh) break;
    }
    return end - static_cast<int>(probes.size());
}

struct WindowCount {
    DWORD processId = 0;
    int windows = 0;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM lParam) {
    auto& count = *reinterpret_cast<WindowCount*>(lParam);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == count.processId) ++count.windows;
    return TRUE;
}

BOOL CALLBACK CountFamily(HWND root, LPARAM lParam) {
    CountWindow(root, lParam);
    EnumChildWindows(root, CountWindow, lParam);
    return TRUE;
}

// Hidden ones and those that only take messages included.
int CountWindows(DWORD processId) {
    WindowCount count{processId};
    EnumWindows(CountFamily, reinterpret_cast<LPARAM>(&count));
    for (HWND window = nullptr; (window = FindWindowExA(HWND_MESSAGE, window, nullptr, nullptr));) {
        CountFamily(window, reinterpret_cast<LPARAM>(&count));
    }
    return count.windows;
}

}  // namespace

Usage MeasureUsage(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    const win::Handle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, id));
    PROCESS_MEMORY_COUNTERS memory{};
    GetProcessMemoryInfo(process.Get(), &memory, sizeof memory);
    const int gdi = static_cast<int>(GetGuiResources(process.Get(), GR_GDIOBJECTS));
    const int user = static_cast<int>(GetGuiResources(process.Get(), GR_USEROBJECTS));
    return {static_cast<int>(memory.PagefileUsage >> 20), gdi ? gdi : CountGdiTable(process.Get()),
            user ? user : CountUserTable(), CountWindows(id)};
}

}  // namespace test
