#include "libs/win/mnemonics.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include "libs/win/window.h"

namespace win {
namespace {

bool IsKey(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Labels move the key to the next control; these are the ones that take it.
bool TakesLabelKey(HWND window) {
    if (!window) return false;
    const std::string name = ClassName(window);
    for (const char* kind :
         {"Edit", "ComboBox", "ListBox", "msctls_trackbar32", "ScrollBar", "SysListView32"}) {
        if (lstrcmpiA(name.c_str(), kind) == 0) return true;
    }
    return false;
}

// A push button whose caption has no letter, such as ">", can carry no key of its own.
bool IsLetterlessPushButton(HWND window) {
    const LONG type = GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK;
    const std::string text = WindowText(window);
    return lstrcmpiA(ClassName(window).c_str(), "Button") == 0 &&
           (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON) && std::ranges::none_of(text, IsKey);
}

// What a frame's key reaches: the next control that Tab stops at, passing over read-outs.
HWND FramedControl(HWND frame) {
    HWND next = GetWindow(frame, GW_HWNDNEXT);
    while (next && lstrcmpiA(ClassName(next).c_str(), "Static") == 0 &&
           !(GetWindowLongA(next, GWL_STYLE) & WS_TABSTOP))
        next = GetWindow(next, GW_HWNDNEXT);
    return next;
}

bool IsGroupBox(HWND control) {
    return lstrcmpiA(ClassName(control).c_str(), "Button") == 0 &&
           (GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

bool WantsKey(HWND control) {
    const LONG style = GetWindowLongA(control, GWL_STYLE);
    const std::string name = ClassName(control);
    if (lstrcmpiA(name.c_str(), "Button") == 0) {
        const int id = GetDlgCtrlID(control);
        if (id == IDOK || id == IDCANCEL) return false;
        switch (style & BS_TYPEMASK) {
            case BS_GROUPBOX:
                // A list's frame labels it, and so does the frame of a button that cannot say its own key.
                if (TakesLabelKey(GetWindow(control, GW_HWNDNEXT))) return true;
                return FramedControl(control) && IsLetterlessPushButton(FramedControl(control));
            case BS_OWNERDRAW: return false;
            default: return true;
        }
    }
    if (lstrcmpiA(name.c_str(), "Static") == 0) {
        if (style & SS_NOPREFIX) return false;
        switch (style & SS_TYPEMASK) {
            case SS_LEFT:
            case SS_CENTER:
            case SS_RIGHT:
            case SS_LEFTNOWORDWRAP: return TakesLabelKey(GetWindow(control, GW_HWNDNEXT));
            default: return false;
        }
    }
    return false;
}

}  // namespace

char MnemonicOf(std::string_view text) {
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&') continue;
        if (text[i + 1] != '&') return Lower(text[i + 1]);
        ++i;  // "&&" is a plain ampersand
    }
    return 0;
}

namespace {

std::optional<size_t> WordStartPlace(std::string_view text, std::string_view taken) {
    for (size_t i = 0; i < text.size(); ++i) {
        const bool startsWord = i == 0 || !IsKey(text[i - 1]);
        if (startsWord && IsKey(text[i]) && taken.find(Lower(text[i])) == taken.npos) return i;
    }
    return std::nullopt;
}

}  // namespace

std::optional<size_t> MnemonicPlace(std::string_view text, std::string_view taken) {
    if (MnemonicOf(text)) return std::nullopt;
    if (const auto place = WordStartPlace(text, taken)) return place;
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsKey(text[i]) && taken.find(Lower(text[i])) == taken.npos) return i;
    }
    return std::nullopt;
}

void GiveMnemonics(HWND dialog) {
    std::vector<HWND> wanting;
    std::string taken;
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        if (const char key = MnemonicOf(WindowText(control))) {
            taken += key;
        } else if (WantsKey(control)) {
            wanting.push_back(control);
        }
    }
    // A row of push buttons of one caption, such as Setup beside each list, gets no keys: a key could not
    // say which of them it means, and they would take the letters that the labels need.
    const auto isPushButton = [](HWND control) {
        const LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
        return lstrcmpiA(ClassName(control).c_str(), "Button") == 0 &&
               (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
    };
    std::map<std::string, int> pushCaptions;
    for (const HWND control : wanting) {
        if (isPushButton(control)) ++pushCaptions[WindowText(control)];
    }
    std::erase_if(wanting, [&](HWND control) {
        return isPushButton(control) && pushCaptions[WindowText(control)] > 1;
    });
    // Buttons first: a label's field can be reached with Tab, a button's action only through its key.
    std::ranges::stable_partition(wanting, [](HWND control) {
        return lstrcmpiA(ClassName(control).c_str(), "Static") != 0 && !IsGroupBox(control);
    });
    // Word starts first, for every control, so that a late one is not left with no letter at all.
    for (const bool wordStartsOnly : {true, false}) {
        for (const HWND control : wanting) {
            std::string text = WindowText(control);
            const auto place = wordStartsOnly ? WordStartPlace(text, taken) : MnemonicPlace(text, taken);
            if (!place || MnemonicOf(text)) continue;
            taken += Lower(text[*place]);
            text.insert(*place, 1, '&');
            SetWindowTextA(control, text.c_str());
        }
    }
}

}  // namespace win
