// Property pages on tabs, in a child window: a sheet that lives inside another window.
#pragma once

#include <vector>

#include "libs/win/kit/dialog.h"

namespace kit {

// A page is a dialog on a WS_CHILD template whose caption names its tab. Its window exists while it
// is in a sheet that has a window.
class Page : public Dialog {
public:
    explicit Page(int templateId) : templateId_(templateId) {}

    int TemplateId() const { return templateId_; }

protected:
    // The page's tab was chosen, by the user or by the program.
    virtual void OnActivate() {}

private:
    friend class Sheet;
    int templateId_;
};

class Sheet : win::Pinned {
public:
    Sheet() = default;
    ~Sheet() { Destroy(); }

    // The window is as large as the pages added so far, and grows to take a larger page later.
    bool Create(HWND parent, DWORD style = WS_CHILD | WS_VISIBLE, DWORD extendedStyle = 0);
    void Destroy();
    HWND Hwnd() const { return window_; }

    // Once the sheet has its window, an added page gets its own and becomes the active one.
    void AddPage(Page& page);
    // The active page's right-hand neighbour, or else its left-hand one, takes over.
    void RemovePage(int index);
    void RemovePage(Page& page) { RemovePage(PageIndex(page)); }

    int PageCount() const { return static_cast<int>(pages_.size()); }
    Page* GetPage(int index) const;
    // -1 for a page that is not in the sheet.
    int PageIndex(const Page& page) const;
    int GetActiveIndex() const { return active_; }
    Page* GetActivePage() const { return GetPage(active_); }
    bool SetActivePage(int index);
    bool SetActivePage(Page& page) { return SetActivePage(PageIndex(page)); }

    // Tab, arrow keys and mnemonics inside the active page: for the loop of the sheet's thread.
    bool TranslateKeys(MSG& message) const;

private:
    static LRESULT CALLBACK Procedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam);
    bool MakePageWindow(Page& page);
    void Layout();
    RECT PageArea() const;

    HWND window_ = nullptr;
    HWND tabs_ = nullptr;
    std::vector<Page*> pages_;
    int active_ = -1;
};

}  // namespace kit
