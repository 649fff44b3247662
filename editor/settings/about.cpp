#include "editor/settings/about.h"

#include <utility>

#include "editor/base/program.h"
#include "editor/settings/app_dialog.h"
#include "editor/ui/bitmaps.h"
#include "libs/win/window.h"

namespace corvel {
namespace {

constexpr char kPicture[] = "ABOUT";
constexpr UINT_PTR kSplashTimer = 1;
constexpr UINT kRunSplashWork = WM_APP;

// What ShowSplash runs while the splash is up; null once it has run.
const std::function<void()>* SplashWork = nullptr;

SIZE SizeOf(const win::Bitmap& picture) {
    BITMAP info{};
    GetObjectA(picture.Get(), sizeof info, &info);
    return {info.bmWidth, info.bmHeight};
}

RECT PlaceOnScreen() {
    const auto [width, height] = DibResourceSize(kPicture);
    return win::MakeRect(GetSystemMetrics(SM_CXSCREEN) / 2 - width / 2,
                         GetSystemMetrics(SM_CYSCREEN) / 2 - height / 2, width, height);
}

void PaintPicture(HDC dc) {
    const win::Bitmap picture = LoadDibResource(dc, kPicture);
    const auto [width, height] = SizeOf(picture);
    BitBlt(dc, 0, 0, width, height, win::BitmapDc(picture.Get()), 0, 0, SRCCOPY);
}

class AboutWindow final : public win::Window {
    void OnPaint(HDC dc, const RECT&) override { PaintPicture(dc); }

    // The release of the click that opened the window must not close it.
    void OnLeftButtonDown(POINT, UINT) override { pressed_ = true; }
    void OnLeftButtonUp(POINT, UINT) override {
        if (pressed_) DestroyWindow(Hwnd());
    }

    bool pressed_ = false;
};

}  // namespace

void ShowAboutBox() {
    const RECT place = PlaceOnScreen();
    if (HWND window =
            CreateWindowExA(0, kAboutClass, " ", WS_POPUP | WS_VISIBLE, place.left, place.top,
                            win::Width(place), win::Height(place), nullptr, nullptr, AppInstance, nullptr)) {
        SetCapture(window);
        UpdateWindow(window);
    }
}

LRESULT CALLBACK AboutWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return win::Window::Procedure<AboutWindow>(window, message, wParam, lParam);
}

INT_PTR CALLBACK DummySkinDlgProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            win::Place(dialog, PlaceOnScreen());
            if (!SetTimer(dialog, kSplashTimer, static_cast<UINT>(lParam), nullptr)) EndDialog(dialog, 0);
            if (SplashWork) PostMessageA(dialog, kRunSplashWork, 0, 0);
            return TRUE;
        case kRunSplashWork:
            // A modal dialog comes up only once its queue is empty, which the work would hold back.
            ShowWindow(dialog, SW_SHOWNORMAL);
            UpdateWindow(dialog);
            if (const auto* work = std::exchange(SplashWork, nullptr)) (*work)();
            return TRUE;
        case WM_PAINT: PaintPicture(win::PaintDc(dialog)); return TRUE;
        case WM_TIMER: EndDialog(dialog, 0); return TRUE;
        default: return FALSE;
    }
}

void ShowSplash(int periodMs, const std::function<void()>& whileShown) {
    SplashWork = &whileShown;
    AppDialogBoxParam(AppInstance, "IDD_DUMMYSKINDLG", nullptr, DummySkinDlgProc, periodMs);
    // Should the dialog not have come up, the work is done all the same.
    if (const auto* work = std::exchange(SplashWork, nullptr)) (*work)();
}

}  // namespace corvel
