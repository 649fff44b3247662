// A bin window from the inside: the frame that holds the header and the list.
#pragma once

#include <memory>

#include "editor/bins/bin_header.h"
#include "editor/bins/bin_state.h"
#include "editor/bins/bin_window.h"
#include "libs/win/window.h"

namespace corvel {

class BinList;

// Made with the bin's path (a std::string) as creation parameter.
class BinFrame final : public win::Window, public BinWindowRecord {
public:
    explicit BinFrame(const CREATESTRUCTA& creation);

    static BinFrame& Of(BinWindowRecord* record) { return static_cast<BinFrame&>(*record); }

    const BinLayout& Layout() const { return layout_; }
    BinList& List() const { return *list_; }

    // Places the header and the list, in the scheme's present fonts.
    void Arrange();
    // Fills the Show box. A mask that is no longer on offer gives way to the first.
    void OfferMasks(const std::vector<std::string>& masks);

private:
    LRESULT OnMessage(const win::Message& message) override;
    bool OnCreate(const CREATESTRUCTA&) override;
    void OnDestroy() override;
    void OnPaint(HDC dc, const RECT& dirty) override;
    void OnCommand(const win::Command& command) override;
    void OnLeftButtonDown(POINT point, UINT keys) override;
    void OnRightButtonUp(POINT point, UINT keys) override;
    void OnClose();
    void OnSized(WPARAM kind);
    void OnHeading(int column, const win::Command& command);
    void OnShowBox(int notification);

    void SortBy(SortMode mode);
    void ShowMask(const std::string& mask);
    void ShowTypedMask();
    void SetTitlesAreFiles(bool files);
    void StepCurrentItem(int step);

    BinState state_;
    BinLayout layout_;
    BinHeader header_;
    BinList* list_ = nullptr;  // lives as long as its window, a child of this one
    bool minimized_ = false;
    RECT arrangedClient_{};  // the client area that the last whole Arrange laid out
};

// Answers a WM_CTLCOLOR message with the scheme's text colour on `background`.
LRESULT SchemeControlColors(const win::Message& message, COLORREF background);

}  // namespace corvel
