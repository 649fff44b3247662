#include "libs/win/kit/sheet.h"

#include <commctrl.h>

#include <algorithm>

#include "libs/win/module.h"

namespace kit {
namespace {

constexpr char kSheetClass[] = "CorvelSheet";
constexpr int kMargin = 4;

SIZE WindowSize(HWND window) {
    const RECT rect = win::WindowRect(window);
    return {win::Width(rect), win::Height(rect)};
}

}  // namespace

bool Sheet::Create(HWND parent, DWORD style, DWORD extendedStyle) {
    Destroy();
    win::Register(
        {.name = kSheetClass, .procedure = Procedure, .background = GetSysColorBrush(COLOR_BTNFACE)});
    window_ = CreateWindowExA(extendedStyle | WS_EX_CONTROLPARENT, kSheetClass, "",
                              style | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0, 100, 100, parent, nullptr,
                              win::ThisModule(), this);
    if (!window_) return false;
    tabs_ = CreateWindowExA(0, WC_TABCONTROLA, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_TABSTOP, 0, 0,
                            100, 100, window_, nullptr, win::ThisModule(), nullptr);
    const std::vector<Page*> pages = std::exchange(pages_, {});
    for (Page* page : pages) AddPage(*page);
    if (!pages_.empty()) SetActivePage(0);
    return true;
}

void Sheet::Destroy() {
    for (Page* page : pages_) {
        if (page->Hwnd()) DestroyWindow(page->Hwnd());
    }
    if (window_) DestroyWindow(window_);
    window_ = tabs_ = nullptr;
    active_ = -1;
}

bool Sheet::MakePageWindow(Page& page) {
    HWND pageWindow = page.Create(page.TemplateId(), window_);
    if (!pageWindow) return false;
    ShowWindow(pageWindow, SW_HIDE);
    if (pages_.size() == 1) {
        win::SetFont(tabs_, reinterpret_cast<HFONT>(SendMessageA(pageWindow, WM_GETFONT, 0, 0)));
    }
    return true;
}

void Sheet::AddPage(Page& page) {
    if (PageIndex(page) >= 0) return;
    pages_.push_back(&page);
    if (!window_) return;
    if (!MakePageWindow(page)) {
        pages_.pop_back();
        return;
    }
    std::string caption = win::WindowText(page.Hwnd());
    TCITEMA item{.mask = TCIF_TEXT, .pszText = caption.data()};
    SendMessageA(tabs_, TCM_INSERTITEMA, pages_.size() - 1, reinterpret_cast<LPARAM>(&item));
    Layout();
    SetActivePage(PageCount() - 1);
}

void Sheet::RemovePage(int index) {
    Page* page = GetPage(index);
    if (!page) return;
    pages_.erase(pages_.begin() + index);
    if (!window_) return;
    SendMessageA(tabs_, TCM_DELETEITEM, index, 0);
    if (page->Hwnd()) DestroyWindow(page->Hwnd());
    if (index == active_ || active_ >= PageCount()) {
        active_ = -1;
        SetActivePage(std::min(index, PageCount() - 1));
    } else if (index < active_) {
        --active_;
    }
}

Page* Sheet::GetPage(int index) const {
    return index >= 0 && index < PageCount() ? pages_[index] : nullptr;
}

int Sheet::PageIndex(const Page& page) const {
    const auto found = std::ranges::find(pages_, &page);
    return found == pages_.end() ? -1 : static_cast<int>(found - pages_.begin());
}

bool Sheet::SetActivePage(int index) {
    Page* page = GetPage(index);
    if (!page || !window_) return false;
    if (Page* old = GetActivePage(); old && old != page) ShowWindow(old->Hwnd(), SW_HIDE);
    active_ = index;
    SendMessageA(tabs_, TCM_SETCURSEL, index, 0);
    const RECT area = PageArea();
    SetWindowPos(page->Hwnd(), HWND_TOP, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    page->OnActivate();
    return true;
}

RECT Sheet::PageArea() const {
    RECT area = win::ClientRect(tabs_);
    SendMessageA(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&area));
    MapWindowPoints(tabs_, window_, reinterpret_cast<POINT*>(&area), 2);
    return area;
}

// The sheet takes the size of its largest page; it never shrinks, so that its place stays put.
void Sheet::Layout() {
    SIZE largest{};
    for (Page* page : pages_) {
        if (!page->Hwnd()) continue;
        const SIZE size = WindowSize(page->Hwnd());
        largest = {std::max(largest.cx, size.cx), std::max(largest.cy, size.cy)};
    }
    RECT tabs{0, 0, largest.cx, largest.cy};
    SendMessageA(tabs_, TCM_ADJUSTRECT, TRUE, reinterpret_cast<LPARAM>(&tabs));
    OffsetRect(&tabs, kMargin - tabs.left, kMargin - tabs.top);
    const RECT current = win::ClientRect(window_);
    const int width = std::max<int>(current.right, tabs.right + kMargin);
    const int height = std::max<int>(current.bottom, tabs.bottom + kMargin);
    SetWindowPos(window_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    win::Place(tabs_, {kMargin, kMargin, width - kMargin, height - kMargin});
    if (Page* page = GetActivePage()) {
        const RECT area = PageArea();
        SetWindowPos(page->Hwnd(), nullptr, area.left, area.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
}

bool Sheet::TranslateKeys(MSG& message) const {
    if (message.message < WM_KEYFIRST || message.message > WM_KEYLAST) return false;
    const Page* page = GetActivePage();
    if (!page || !page->Hwnd() || !IsChild(window_, message.hwnd)) return false;
    return IsDialogMessageA(page->Hwnd(), &message);
}

LRESULT CALLBACK Sheet::Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    if (id == WM_NCCREATE) {
        SetWindowLongPtrA(
            window, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams));
    }
    auto* self = reinterpret_cast<Sheet*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && id == WM_NOTIFY) {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        if (header.hwndFrom == self->tabs_ && header.code == TCN_SELCHANGE) {
            self->SetActivePage(static_cast<int>(SendMessageA(self->tabs_, TCM_GETCURSEL, 0, 0)));
            return 0;
        }
    }
    if (self && id == WM_NCDESTROY) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (self->window_ == window) self->window_ = self->tabs_ = nullptr;
    }
    return DefWindowProcA(window, id, wParam, lParam);
}

}  // namespace kit
