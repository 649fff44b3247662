// The user's stored card mode, which the board's writer negotiates. A test that changes it leaves none
// behind: later programs on the desk would meet it, the host's choice of a default writer among them.
#pragma once

#include <windows.h>

namespace test {

inline constexpr char kCardSettingsKey[] = "Software\\Zarn\\Drevan";

class FreshCardSettings {
public:
    FreshCardSettings() { Forget(); }
    ~FreshCardSettings() { Forget(); }
    FreshCardSettings(const FreshCardSettings&) = delete;
    FreshCardSettings& operator=(const FreshCardSettings&) = delete;

private:
    static void Forget() { RegDeleteTreeA(HKEY_CURRENT_USER, kCardSettingsKey); }
};

}  // namespace test
