// The four pages of the title editor's property sheet.
#pragma once

#include <array>
#include <string>

#include "huepick/include/huepick.h"
#include "plugins/effects/glyphfx/editor/base_page.h"
#include "plugins/effects/glyphfx/editor/editor_controls.h"
#include "plugins/effects/glyphfx/editor/typeface_combo.h"
#include "plugins/effects/glyphfx/glyph.h"

namespace glyphfx {

// Load and Gather keep no copy of the preferences: the check boxes are the only place where the
// page holds them.
class CPrefPage : public CBasePage {
public:
    CPrefPage(CPropKeeper& keeper, IEditorController& controller) : CBasePage(107, keeper, controller) {}
    void Load(const Prefs& prefs) const;
    Prefs Gather() const;

protected:
    void OnInit() override;
    void OnCommand(const win::Command& command) override;
};

class CGraphicPage : public CBasePage {
public:
    CGraphicPage(CPropKeeper& keeper, IEditorController& controller) : CBasePage(111, keeper, controller) {}
    void Load(const IGlyphInfo& glyph);
    int Shape() const { return shape_; }

protected:
    void OnInit() override;
    void OnCommand(const win::Command& command) override;

private:
    int shape_ = 0;
};

class CFontPage : public CBasePage {
public:
    CFontPage(CPropKeeper& keeper, IEditorController& controller) : CBasePage(108, keeper, controller) {}
    void Load(const IGlyphInfo& glyph);
    void ShowFrame(int frame, int count);
    FontProps GetFontProps() const;
    TextProps GetTextProps() const;
    int GetKerning() const;

protected:
    void OnInit() override;
    void OnCommand(const win::Command& command) override;
    void OnScroll(int id, int code) override;
    INT_PTR OnMessage(const win::Message& message) override;

private:
    CTypeFaceComboBox typefaces_;
    mutable CEditInteger gutter_;
    mutable CEditInteger kerning_;
    int lastTypeface_ = -1;
    std::string loadedFace_;
    int mappedTypeface_ = -1;
    int frameCount_ = -1;
};

// The page is also the picker's callback: PickColor passes the page itself to DoModal, so the page
// must stay alive until that call returns.
class CLocSizePage : public CBasePage, public IHuepickCallback {
public:
    CLocSizePage(CPropKeeper& keeper, IEditorController& controller) : CBasePage(109, keeper, controller) {}
    // Null clears the page.
    void Load(const CGlyph* glyph);
    // Refreshes the four fields alone; the keeper uses it for location and size notices, where the
    // rest of the page stays valid.
    void LoadLocationAndSize(const IGlyphInfo& glyph);
    void ShowFrame(int frame, int count);

    FloatPair GetLocation() const;
    FloatPair GetSize() const;
    AnimationRecord GetAnimated() const;
    ShadowRecord GetShadow() const;
    // Colours the user has accepted; a trial colour in the picker does not appear here.
    AllColorProps GetColors() const { return ColorsOf(committed_); }
    // Includes the picker's current trial colour. Outside a picker run it gives the same result as
    // GetColors.
    AllColorProps GetLiveColors() const { return ColorsOf(live_); }

    // IHuepickCallback: on the sheet's thread, while the picker runs.
    void ColorChanged(uint32_t color) override;
    // On the sheet's thread, when the sheet closes under a running picker: whatever it answers, its
    // colours are not taken.
    void AbandonPicker() { abandoned_ = picking_; }

    // The picker's colours (red in the low byte) and a glyph's (blue in the low byte, alpha on top).
    static uint32_t ToColorRef(uint32_t rgba);
    // Only the top byte of alphaFrom is used.
    static uint32_t ToRgba(uint32_t colorRef, uint32_t alphaFrom);

protected:
    void OnInit() override;
    void OnCommand(const win::Command& command) override;
    void OnScroll(int id, int code) override;
    INT_PTR OnMessage(const win::Message& message) override;

private:
    // These numbers index live_, committed_ and alpha_, which is why the arrays have three slots
    // and slot 0 is a filler. They differ from a glyph's colour entries, where front is 0 and rear
    // is 2.
    enum Swatch { kRear = 1, kFront = 2 };
    AllColorProps ColorsOf(const std::array<uint32_t, 3>& colors) const;
    void PickColor(int which);
    void UpdateGroups();
    void RefillMarker(CKeyFrameMarker& marker, CLocSizeKeyFrameManager* keys, bool keyed);
    bool OnSpin(int spinId, int delta);
    void EnableGlyphControls(bool enabled);

    // Mutable so that the const getters can read the controls through these wrappers.
    mutable CEditInteger offset_;
    mutable CEditInteger direction_;
    mutable CEditInteger lastPosition_;
    mutable CEditFloat x_;
    mutable CEditFloat y_;
    mutable CEditFloat width_;
    mutable CEditFloat height_;
    CShowButton front_;
    CShowButton rear_;
    CKeyFrameMarker locationMarker_;
    CKeyFrameMarker sizeMarker_;
    CKeyFrameMarker rollMarker_;
    // Borrowed from the loaded glyph and not freed here; null while no glyph is loaded.
    CLocSizeKeyFrameManager* locationKeys_ = nullptr;
    CLocSizeKeyFrameManager* sizeKeys_ = nullptr;
    bool locationKeyed_ = false;
    bool sizeKeyed_ = false;
    // Load sets roll_ and crawl_ only for text glyphs, and UpdateGroups lets the user turn on just
    // one of them at a time.
    bool roll_ = false;
    bool crawl_ = false;
    bool loaded_ = false;
    bool isText_ = false;
    // The count from the last ShowFrame that was not skipped; the roll mark is converted to and
    // from a fraction with it.
    int frameCount_ = 0;
    // The swatch that ColorChanged writes to, set by PickColor before the picker starts.
    int editing_ = kFront;
    bool picking_ = false;
    bool abandoned_ = false;
    // By swatch number: grey until a glyph is loaded; the glyphs' alpha beside them.
    std::array<uint32_t, 3> live_ = {0, 0xC0C0C0, 0xC0C0C0};
    // Changes only when a glyph is loaded or the picker's choice is accepted; live_ is reset from
    // it after a cancel.
    std::array<uint32_t, 3> committed_ = {0, 0xC0C0C0, 0xC0C0C0};
    // Whole glyph colours, of which only the alpha byte is read.
    std::array<uint32_t, 3> alpha_ = {0, 0xFF000000, 0xFF000000};
};

}  // namespace glyphfx
