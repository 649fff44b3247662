#include <gtest/gtest.h>

#include <atomic>

#include "libs/win/kit/dialog.h"
#include "libs/win/kit/rect_tracker.h"
#include "libs/win/kit/sheet.h"
#include "libs/win/kit/ui_thread.h"
#include "libs/win/module.h"
#include "tests/libs/win/kit/kit_ids.h"
#include "tests/support/messages.h"

namespace {

struct Swatch : kit::Control {
    int draws = 0;
    int clicks = 0;
    bool OnDrawItem(const DRAWITEMSTRUCT& item) override {
        FillRect(item.hDC, &item.rcItem, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        ++draws;
        return true;
    }
    bool OnCommandCode(int code) override {
        clicks += code == BN_CLICKED;
        return true;
    }
};

struct Bar : kit::Control {
    int lastCode = -1;
    int lastPosition = 0;
    bool OnScrollCode(int code, int position) override {
        lastCode = code;
        lastPosition = position;
        return true;
    }
};

struct KitDialog : kit::Dialog {
    Swatch swatch;
    Bar bar;
    int commands = 0;
    void OnInit() override {
        swatch.Attach(Hwnd(), KIT_SWATCH);
        bar.Attach(Hwnd(), KIT_SCROLL);
    }
    void OnCommand(const win::Command& command) override { commands += command.id == KIT_BUTTON; }
};

HWND MakeParent() {
    win::Register({.name = "KitTestParent", .procedure = DefWindowProcA});
    return CreateWindowExA(0, "KitTestParent", "parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN,
                           0, 0, 500, 400, nullptr, nullptr, win::ThisModule(), nullptr);
}

TEST(KitDialog, ReflectsNotificationsToTheAttachedControlsOnly) {
    KitDialog dialog;
    bool attachedTwice = true;
    test::WhenDialogOpens([&](const win::Controls& controls) {
        UpdateWindow(controls.Hwnd());
        SendMessageA(controls.Item(KIT_SWATCH), BM_CLICK, 0, 0);
        SendMessageA(controls.Hwnd(), WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 17),
                     reinterpret_cast<LPARAM>(controls.Item(KIT_SCROLL)));
        SendMessageA(controls.Item(KIT_BUTTON), BM_CLICK, 0, 0);
        attachedTwice = dialog.bar.Attach(controls.Item(KIT_SWATCH));
        test::Press(controls, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(KIT_DIALOG), IDOK);
    EXPECT_GE(dialog.swatch.draws, 1);
    EXPECT_EQ(dialog.swatch.clicks, 1);
    EXPECT_EQ(dialog.bar.lastCode, SB_THUMBTRACK);
    EXPECT_EQ(dialog.bar.lastPosition, 17);
    // The plain button has no object, so its click reaches the dialog; a control takes one object.
    EXPECT_EQ(dialog.commands, 1);
    EXPECT_FALSE(attachedTwice);
    // The control went with its window.
    EXPECT_EQ(dialog.swatch.Hwnd(), nullptr);
}

TEST(KitDialog, AMissingTemplateGivesMinusOne) {
    KitDialog dialog;
    EXPECT_EQ(dialog.DoModal(4242), -1);
}

struct TimedPage : kit::Page {
    using kit::Page::Page;
    std::atomic<int> activations = 0;
    std::atomic<bool> ticked = false;
    void OnInit() override { SetTimer(Hwnd(), 1, 20, nullptr); }
    void OnTimer(UINT_PTR id) override {
        KillTimer(Hwnd(), id);
        ticked = id == 1;
    }
    void OnActivate() override { ++activations; }
};

constexpr UINT kRun = WM_APP;
constexpr UINT kSwallowed = WM_APP + 1;

// A sheet on a thread of its own, as the title editor keeps it: touched only on that thread.
class SheetThread {
public:
    explicit SheetThread(HWND parent) {
        EXPECT_TRUE(thread_.Start([&] { Create(parent); }, [&](MSG& message) { return Filter(message); }));
    }
    ~SheetThread() {
        Run([&] { sheet.Destroy(); });
        thread_.Quit();
    }

    // Runs `act` on the sheet's thread and waits for it.
    void Run(const std::function<void()>& act) {
        const win::Event done;
        std::function<void()> job = [&] {
            act();
            done.Set();
        };
        ASSERT_TRUE(thread_.Post(kRun, 0, reinterpret_cast<LPARAM>(&job)));
        ASSERT_TRUE(kit::WaitDispatchingSent(done.Get(), 5000));
    }
    bool Post(UINT message) const { return thread_.Post(message); }

    TimedPage first{KIT_FIRST_PAGE};
    TimedPage second{KIT_SECOND_PAGE};
    kit::Sheet sheet;
    std::atomic<int> strays = 0;

private:
    void Create(HWND parent) {
        sheet.AddPage(first);
        ASSERT_TRUE(sheet.Create(parent, WS_CHILD | WS_VISIBLE));
        SetWindowPos(sheet.Hwnd(), nullptr, 5, 150, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    bool Filter(MSG& message) {
        if (message.hwnd) return sheet.TranslateKeys(message);
        if (message.message == kRun) {
            (*reinterpret_cast<std::function<void()>*>(message.lParam))();
            return true;
        }
        if (message.message == kSwallowed) return true;
        ++strays;
        return false;
    }

    kit::UiThread thread_;
};

TEST(KitPropertySheet, IsAChildOnItsOwnThreadWithPageTimersAndAFilter) {
    const win::OwnedWindow parent(MakeParent());
    SheetThread sheet(parent.Get());
    HWND window = sheet.sheet.Hwnd();
    EXPECT_NE(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());
    EXPECT_EQ(GetParent(window), parent.Get());
    EXPECT_EQ(win::RectInParent(window).left, 5);
    EXPECT_EQ(win::RectInParent(window).top, 150);
    EXPECT_TRUE(test::WaitUntil([&] { return sheet.first.ticked.load(); }, 5000));
    EXPECT_EQ(win::WindowText(sheet.first.Hwnd()), "First");

    ASSERT_TRUE(sheet.Post(kSwallowed));
    sheet.Run([] {});
    EXPECT_EQ(sheet.strays, 0);

    const LONG widthWithOnePage = win::Width(win::WindowRect(window));
    sheet.Run([&] { sheet.sheet.AddPage(sheet.second); });
    EXPECT_EQ(sheet.sheet.GetActivePage(), &sheet.second);
    EXPECT_TRUE(IsWindowVisible(sheet.second.Hwnd()));
    EXPECT_FALSE(IsWindowVisible(sheet.first.Hwnd()));
    EXPECT_GT(win::Width(win::WindowRect(window)), widthWithOnePage);

    // A page that was active before a removal stays active; removing the active one hands over.
    sheet.Run([&] {
        sheet.sheet.SetActivePage(0);
        sheet.sheet.RemovePage(sheet.second);
    });
    EXPECT_EQ(sheet.sheet.PageCount(), 1);
    EXPECT_EQ(sheet.sheet.GetActivePage(), &sheet.first);
    EXPECT_EQ(sheet.second.Hwnd(), nullptr);
    sheet.Run([&] {
        sheet.sheet.AddPage(sheet.second);
        sheet.sheet.RemovePage(1);
    });
    EXPECT_EQ(sheet.sheet.GetActivePage(), &sheet.first);
    EXPECT_TRUE(IsWindowVisible(sheet.first.Hwnd()));
    EXPECT_GE(sheet.first.activations, 3);
}

TEST(KitWait, DeliversSentMessagesWhileItWaits) {
    const win::OwnedWindow window(MakeParent());
    const win::Handle mutex(CreateMutexA(nullptr, FALSE, nullptr));
    const win::Event taken;
    const win::Event release;
    win::Thread holder([&] {
        WaitForSingleObject(mutex.Get(), INFINITE);
        taken.Set();
        // Blocks until the waiting thread hands the message to its window.
        SendMessageA(window.Get(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("sent"));
        ReleaseMutex(mutex.Get());
    });
    taken.Wait();
    ASSERT_TRUE(kit::WaitDispatchingSent(mutex.Get(), 5000));
    EXPECT_EQ(win::WindowText(window.Get()), "sent");
    ReleaseMutex(mutex.Get());
    holder.Join();
    EXPECT_FALSE(kit::WaitDispatchingSent(release.Get(), 50));
}

// Posts a drag to the window's queue; Track takes it from there as it would from the mouse.
void PostDrag(HWND window, std::initializer_list<POINT> moves, UINT last = WM_LBUTTONUP, WPARAM key = 0) {
    for (POINT point : moves) PostMessageA(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    const POINT end = *(moves.end() - 1);
    PostMessageA(window, last, key, MAKELPARAM(end.x, end.y));
}

struct SquareTracker : kit::RectTracker {
    using kit::RectTracker::RectTracker;
    void AdjustRect(int, RECT& rect) override { rect.bottom = rect.top + (rect.right - rect.left); }
};

TEST(KitRectTracker, HitsEightHandlesAndTheMiddle) {
    const kit::RectTracker tracker({100, 100, 200, 180}, kit::RectTracker::kResizeOutside);
    const struct {
        POINT point;
        int hit;
    } cases[] = {
        {{97, 97}, kit::RectTracker::kTopLeft},       {{202, 97}, kit::RectTracker::kTopRight},
        {{202, 182}, kit::RectTracker::kBottomRight}, {{97, 182}, kit::RectTracker::kBottomLeft},
        {{150, 97}, kit::RectTracker::kTop},          {{202, 140}, kit::RectTracker::kRight},
        {{150, 182}, kit::RectTracker::kBottom},      {{97, 140}, kit::RectTracker::kLeft},
        {{150, 140}, kit::RectTracker::kMiddle},      {{120, 97}, kit::RectTracker::kNothing},
        {{300, 300}, kit::RectTracker::kNothing},
    };
    for (const auto& c : cases) EXPECT_EQ(tracker.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
    const RECT whole = tracker.TrueRect();
    EXPECT_EQ(whole.left, 95);
    EXPECT_EQ(whole.bottom, 185);
}

TEST(KitRectTracker, MovesSizesAndCancelsWithEscape) {
    const win::OwnedWindow window(MakeParent());
    kit::RectTracker tracker({100, 100, 200, 180}, kit::RectTracker::kResizeOutside);
    PostDrag(window.Get(), {{160, 150}, {190, 170}});
    EXPECT_TRUE(tracker.Track(window.Get(), {150, 140}));
    EXPECT_TRUE(EqualRect(&tracker.rect_, std::data({RECT{140, 130, 240, 210}})));

    PostDrag(window.Get(), {{260, 250}});
    EXPECT_TRUE(tracker.Track(window.Get(), {242, 212}));
    EXPECT_EQ(tracker.rect_.right, 258);
    EXPECT_EQ(tracker.rect_.bottom, 248);
    EXPECT_EQ(tracker.rect_.left, 140);

    const RECT before = tracker.rect_;
    PostDrag(window.Get(), {{300, 300}}, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(tracker.Track(window.Get(), {190, 190}));
    EXPECT_TRUE(EqualRect(&tracker.rect_, &before));
    EXPECT_EQ(GetCapture(), nullptr);
    // Escape ended the loop and left the button's release in the queue.
    for (MSG message; PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE);) {
    }

    PostDrag(window.Get(), {{151, 141}});
    EXPECT_FALSE(tracker.Track(window.Get(), {150, 140})) << "a jitter is no drag";

    SquareTracker square({0, 0, 50, 20}, kit::RectTracker::kResizeOutside);
    PostDrag(window.Get(), {{82, 22}});
    EXPECT_TRUE(square.Track(window.Get(), {52, 22}));
    EXPECT_EQ(square.rect_.right, 80);
    EXPECT_EQ(square.rect_.bottom, 80);
}

}  // namespace
