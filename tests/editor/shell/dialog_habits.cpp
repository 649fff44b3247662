/*
 * Walks the direct children of a dialog and returns one line of text for each habit that it
 * breaks. Each child is tested for Tab first, then those with visible text for a shared or absent
 * access key and for text wider or taller than its room. The helpers only read window styles and
 * measure text, so the dialog stays as it was. The order of the children matters, since it decides
 * both radio groups and which control counts as a key's first holder.
 */
#include "tests/editor/shell/dialog_habits.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "libs/media/text.h"
#include "libs/win/mnemonics.h"
#include "libs/win/window.h"

namespace test {
namespace {

// The box and the gap before the text of check boxes and radio buttons.
constexpr int kCheckWidth = 16;
// Push buttons and group boxes draw their text inside a margin.
constexpr int kButtonMargin = 4;
constexpr int kGroupMargin = 10;

// The dialogs' font, "MS Shell Dlg" at 8 points, as the editor's templates ask for it.
class DialogFont {
public:
    DialogFont() : screen_(GetDC(nullptr)) {
        // A negative height asks for the size of the letters without the leading: at 96 dots an
        // inch, 8 points give -11.
        font_ = CreateFontA(-MulDiv(8, GetDeviceCaps(screen_, LOGPIXELSY), 72), 0, 0, 0, FW_NORMAL, 0, 0, 0,
                            DEFAULT_CHARSET, 0, 0, 0, 0, "MS Shell Dlg");
        old_ = SelectObject(screen_, font_);
    }
    ~DialogFont() {
        // A font still selected into a device context can't be deleted, so the old one goes back
        // first.
        SelectObject(screen_, old_);
        DeleteObject(font_);
        ReleaseDC(nullptr, screen_);
    }
    // A copy would delete the font and release the screen a second time.
    DialogFont(const DialogFont&) = delete;
    DialogFont& operator=(const DialogFont&) = delete;

    // The room that the text takes at most `width` wide, broken into lines when `wrap`.
    SIZE Measure(const std::string& text, int width, bool wrap) const {
        RECT room = {0, 0, width, 0};
        // DT_CALCRECT draws nothing and only resizes the rectangle. Even when wrapping, a single
        // word wider than `width` pushes the right edge past it, which the caller takes as not
        // fitting.
        DrawTextA(screen_, text.c_str(), -1, &room, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
        return {room.right, room.bottom};
    }

private:
    HDC screen_;
    HFONT font_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

bool IsRadioButton(HWND control) {
    const LONG type = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
    // The type bits mean something else in other window classes, so they count only together with
    // the class.
    return lstrcmpiA(win::ClassName(control).c_str(), "Button") == 0 &&
           (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

// Enabled fields, lists, sliders and buttons. Checking a radio button moves its group's tab stop to it.
bool ReachedWithTab(HWND control) {
    const auto style = [](HWND window) { return GetWindowLongA(window, GWL_STYLE); };
    if ((style(control) & WS_TABSTOP) || !IsWindowEnabled(control)) return true;
    const std::string kind = win::ClassName(control);
    if (IsRadioButton(control)) {
        HWND first = control;
        // Goes back to the sibling that opens the group, or to the first sibling if none has
        // WS_GROUP.
        while (!(style(first) & WS_GROUP) && GetWindow(first, GW_HWNDPREV))
            first = GetWindow(first, GW_HWNDPREV);
        for (HWND member = first; member; member = GetWindow(member, GW_HWNDNEXT)) {
            // The first member usually carries WS_GROUP itself and must not end the walk.
            if (member != first && (style(member) & WS_GROUP)) break;
            // One tab stop serves the whole group: with the second of three buttons checked, the
            // other two pass as well.
            if (IsRadioButton(member) && IsWindowEnabled(member) && (style(member) & WS_TABSTOP)) return true;
        }
        return false;
    }
    // From here on the control is enabled and has no tab stop, so only kinds that take no input
    // pass.
    if (lstrcmpiA(kind.c_str(), "Button") == 0) return (style(control) & BS_TYPEMASK) == BS_GROUPBOX;
    if (lstrcmpiA(kind.c_str(), "Edit") == 0) return (style(control) & ES_READONLY) != 0;
    for (const char* field : {"ComboBox", "ListBox", "msctls_trackbar32", "ScrollBar"}) {
        if (lstrcmpiA(kind.c_str(), field) == 0) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> DialogHabitFaults(HWND dialog) {
    std::vector<std::string> faults;
    const DialogFont font;
    std::map<char, std::string> keys;
    const auto fault = [&](const std::string& text, const char* what) {
        faults.push_back(media::Format("%s, %s: %s", win::WindowText(dialog).c_str(), text.c_str(), what));
    };
    const DWORD defaultId = static_cast<DWORD>(SendMessageA(dialog, DM_GETDEFID, 0, 0));
    // The reply holds the flag in its high word and the id in its low word; the id must also
    // belong to an existing control.
    if (HIWORD(defaultId) != DC_HASDEFID || !GetDlgItem(dialog, LOWORD(defaultId))) {
        fault("", "no default button");
    }

    // Counted before the main loop, because a caption may be repeated by a control further on.
    std::map<std::string, int> captions;
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        ++captions[win::WindowText(control)];
    }

    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        // Comes before the test for empty text, so that an empty field is judged too.
        if (IsWindowVisible(control) && !ReachedWithTab(control)) {
            fault(media::Format("%s %d \"%s\"", win::ClassName(control).c_str(), GetDlgCtrlID(control),
                                win::WindowText(control).c_str()),
                  "not reached with Tab");
        }
        const std::string text = win::WindowText(control);
        if (!IsWindowVisible(control) || text.empty()) continue;
        const LONG style = GetWindowLongA(control, GWL_STYLE);
        const std::string kind = win::ClassName(control);
        RECT client;
        GetClientRect(control, &client);
        const bool button = lstrcmpiA(kind.c_str(), "Button") == 0;
        const bool label = lstrcmpiA(kind.c_str(), "Static") == 0;
        if (!button && !label) continue;

        if (const char key = (label && (style & SS_NOPREFIX)) ? 0 : win::MnemonicOf(text)) {
            // The first holder stays in the map, so a third control with the same key is also
            // reported against the first.
            if (const auto [other, added] = keys.emplace(key, text); !added) {
                fault(text, media::Format("shares its key with %s", other->second.c_str()).c_str());
            }
        }
        int room = client.right;
        bool wrap = false;
        if (button) {
            const LONG type = style & BS_TYPEMASK;
            // Its key has been noted above, but how it draws its text is unknown here.
            if (type == BS_OWNERDRAW) continue;
            const int id = GetDlgCtrlID(control);
            // A row of buttons of one caption may run out of letters, and a caption of signs has none.
            const bool keyable =
                captions[text] == 1 && std::ranges::any_of(text, [](char c) { return isalnum(c); });
            // Enter and Esc already serve OK and Cancel.
            if (type != BS_GROUPBOX && id != IDOK && id != IDCANCEL && keyable && !win::MnemonicOf(text)) {
                fault(text, "no access key");
            }
            // A check box 75 pixels wide leaves 59 for its text, a push button 71.
            switch (type) {
                case BS_GROUPBOX: room -= kGroupMargin; break;
                case BS_PUSHBUTTON:
                case BS_DEFPUSHBUTTON: room -= kButtonMargin; break;
                default: room -= kCheckWidth;
            }
            wrap = (style & BS_MULTILINE) != 0;
        } else {
            const LONG type = style & SS_TYPEMASK;
            // Icons, frames and the like have no text to measure.
            if (type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP)
                continue;
            wrap = type != SS_LEFTNOWORDWRAP && !(style & SS_CENTERIMAGE);
        }
        const SIZE needed = font.Measure(text, room, wrap);
        // Height counts only for wrapped text; a single line is judged by its width alone.
        if (needed.cx > room || (wrap && needed.cy > client.bottom)) fault(text, "does not fit");
    }
    return faults;
}

}  // namespace test
