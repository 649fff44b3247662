// The title editor's property sheet, built and run on a thread of its own, and the property source that
// reads the pages' values for the glyphs' commands.
#pragma once

#include "libs/win/kit/sheet.h"
#include "libs/win/sync.h"
#include "plugins/effects/glyphfx/editor/pages.h"

namespace glyphfx {

// The messages the controller posts to the sheet's thread.
namespace SheetMessage {
inline constexpr UINT kSelect = WM_USER + 1;        // lParam: the glyph, or null
inline constexpr UINT kGlyphChanged = WM_USER + 2;  // lParam: the glyph, or null
inline constexpr UINT kFrame = WM_USER + 4;         // wParam: frame, lParam: frame count
inline constexpr UINT kLocSize = WM_USER + 12;      // lParam: the glyph
inline constexpr UINT kClose = WM_USER + 13;
inline constexpr UINT kOpen = WM_USER + 14;  // lParam: the keeper
inline constexpr UINT kLast = WM_USER + 14;
}  // namespace SheetMessage

class CPropKeeper : public IGlyphInfo {
public:
    static constexpr DWORD kReadyWaitMs = 10'000;

    explicit CPropKeeper(IEditorController& controller);
    CPropKeeper(const CPropKeeper&) = delete;
    ~CPropKeeper();

    // On the controller's thread. Both wait until the sheet's thread has done it, at most ten seconds.
    // An open colour picker is ended first, its colour not taken. False when the sheet's thread did not
    // answer in time: it may still be using the keeper.
    void Open(HWND parent, DWORD style);
    bool Close();
    bool IsClosed() const { return closed_; }
    HWND SheetWindow() const { return sheet_.Hwnd(); }

    // Dropped until a sheet was opened.
    void NotifySelect(CGlyph* glyph) const { PostWithSheet(SheetMessage::kSelect, 0, glyph); }
    void NotifyGlyphChanged(CGlyph* glyph) const { PostWithSheet(SheetMessage::kGlyphChanged, 0, glyph); }
    void NotifyLocSize(CGlyph* glyph) const { PostWithSheet(SheetMessage::kLocSize, 0, glyph); }
    void NotifyFrame(int frame, int count) const;

    // IGlyphInfo, read from the pages' controls when asked.
    FloatPair GetLocation() const override { return properties_.GetLocation(); }
    FloatPair GetSize() const override { return properties_.GetSize(); }
    int GetKerning() const override { return text_.GetKerning(); }
    AnimationRecord GetAnimated() const override { return properties_.GetAnimated(); }
    int GetShape() const override { return graphic_.Shape(); }
    ShadowRecord GetShadow() const override { return properties_.GetShadow(); }
    FontProps GetFontProps() const override { return text_.GetFontProps(); }
    TextProps GetTextProps() const override { return text_.GetTextProps(); }
    AllColorProps GetColors() const override { return properties_.GetColors(); }
    AllColorProps GetLiveColors() const { return properties_.GetLiveColors(); }
    Prefs GetPrefs() const { return prefs_.Gather(); }

    // For tests: the sheet and its pages, to be touched on the sheet's thread only.
    kit::Sheet& Sheet() { return sheet_; }
    CBasePage* ObjectPage() const { return objectPage_; }
    CPrefPage& PrefsPage() { return prefs_; }
    CFontPage& TextPage() { return text_; }
    CLocSizePage& PropertiesPage() { return properties_; }
    CGraphicPage& GraphicPage() { return graphic_; }

    // Every effect object that may open a sheet counts itself; the sheet's thread ends with the last.
    static void AddUser();
    static void RemoveUser();
    // The id of the process's sheet thread, 0 when there is none.
    static DWORD SheetThreadId();

private:
    friend class SheetThread;
    void PostWithSheet(UINT message, WPARAM wParam, CGlyph* glyph) const;
    // On the sheet's thread.
    void Build();
    void TearDown();
    void ShowObjectPage(CGlyph* glyph);
    void OnGlyphChanged(CGlyph* glyph);
    void OnLocSize(CGlyph* glyph);
    void OnFrame(int frame, int count);
    bool WaitReady() const;
    // The glyph while the title still holds it, else null; the caller holds the title.
    CGlyph* Living(CGlyph* glyph) const;

    bool closed_ = true;
    win::Event ready_;
    HWND parent_ = nullptr;
    DWORD style_ = 0;
    IEditorController& controller_;
    bool opened_ = false;
    kit::Sheet sheet_;
    CBasePage* objectPage_ = nullptr;
    CPrefPage prefs_;
    CFontPage text_;
    CLocSizePage properties_;
    CGraphicPage graphic_;
};

}  // namespace glyphfx
