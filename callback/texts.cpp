#include "callback/include/texts.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "callback/include/editor_link.h"
#include "libs/media/text.h"
#include "libs/win/dialog.h"
#include "libs/win/gdi.h"
#include "libs/win/module.h"
#include "libs/win/sync.h"

namespace {

// A task-modal box disables the thread's windows only while it has no owner, and without one it can slip
// behind the window that it blocks. A thread without windows, such as a device's reader, shows its box over
// the window that the user is looking at.
HWND MessageOwner() {
    const HWND main = EditorMainWindow();
    const bool usable = main && GetWindowThreadProcessId(main, nullptr) == GetCurrentThreadId();
    const HWND owner =
        win::ModalOwner(usable && IsWindowVisible(main) && IsWindowEnabled(main) ? main : nullptr);
    return owner ? owner : win::FrontOwner();
}

// A word wider than a message box's text may be widens the box past it, off the screen for a long path:
// such words are broken where they reach a share of the screen that leaves room for the icon and the frame.
std::string FitToScreen(const std::string& text) {
    NONCLIENTMETRICSA metrics{.cbSize = sizeof metrics};
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return text;
    const win::Font font(CreateFontIndirectA(&metrics.lfMessageFont));
    const win::MeasuringDc dc;
    const win::Selection chosen(dc, font.Get());
    return win::BreakLongRuns(dc, text, GetSystemMetrics(SM_CXSCREEN) / 2);
}

}  // namespace

const char* MyLoadString(TextId id) {
    static win::Lock lock;
    static auto& loaded = *new std::unordered_map<TextId, std::string>;  // outlives every module's clean-up

    const win::Guard guard(lock);
    const auto [entry, isNew] = loaded.try_emplace(id);
    if (isNew) {
        char text[4096];
        const int length = LoadStringA(win::ThisModule(), static_cast<UINT>(id), text, sizeof text);
        entry->second.assign(text, length);
    }
    return entry->second.c_str();
}

int MyMessageBox(TextId id, const char* subject, const char* extra, UINT flags) {
    std::string body = MyLoadString(id);
    std::string caption = kProductName;
    const std::string_view about = media::TextOrEmpty(subject);
    const std::string_view more = media::TextOrEmpty(extra);

    const bool leadsOn = (body.ends_with(' ') || body.ends_with(':')) && !body.ends_with(". ");
    if (leadsOn && more.empty()) {
        body.append(body.ends_with(':') ? " " : "").append(about);
    } else if (about.find('\\') != std::string_view::npos) {
        body.append(more).append("\n\n").append(about);
    } else {
        body.append(more);
        if (!about.empty()) caption = about;
    }

    const HWND owner = MessageOwner();
    const win::ThreadWindowsDisabled others(owner);
    return MessageBoxA(owner, FitToScreen(body).c_str(), caption.c_str(), flags | MB_SETFOREGROUND);
}
