// What the title editor's property pages share: their links, and the delayed reporting of typed values.
#pragma once

#include "libs/win/kit/sheet.h"
#include "plugins/effects/glyphfx/editor/editor_controller.h"

namespace glyphfx {

class CPropKeeper;

class CBasePage : public kit::Page {
public:
    CBasePage(int templateId, CPropKeeper& keeper, IEditorController& controller)
        : kit::Page(templateId), keeper_(keeper), controller_(controller) {}

    // Clears the feedback state, adds the page to the sheet and makes it the active one.
    void AddToSheet(kit::Sheet& sheet);
    // True when a running feedback timer was stopped.
    bool StopFeedbackTimer();

protected:
    static constexpr UINT_PTR kFeedbackTimer = 1;
    static constexpr UINT kFeedbackMs = 1000;

    void OnInit() override;
    void OnTimer(UINT_PTR id) override;
    // A typed value changed: applied a second after the last key, at once when it came from a spin.
    void OnControlChanged(int kind);
    // A field lost the focus: a value still waiting is applied now.
    void ApplyPending();
    void Apply(int kind) { controller_.ApplyProperty(kind); }
    // The page moves its fields itself by each arrow's step: the spins count up from the middle of a
    // range they never leave.
    void PrepareSpins(std::initializer_list<int> ids) const;
    // The frame slider: the first move of its thumb starts scrubbing, the next ones follow, and the end of
    // the drag settles on the frame. True when a drag ended.
    bool OnFrameSlider(int sliderId, int code);
    bool Dragging() const { return dragging_; }
    // Texts of the host's table for the page's labels.
    void SetCaptions(std::initializer_list<std::pair<int, unsigned>> captions);

    CPropKeeper& keeper_;
    IEditorController& controller_;
    bool initialised_ = false;
    bool timerRunning_ = false;
    bool fromSpin_ = false;
    bool suppressed_ = false;
    int pendingKind_ = 0;
    bool dragging_ = false;
};

// Sets `suppressed` for a scope, so that the page's own filling of its fields reports nothing.
class [[nodiscard]] Suppressed {
public:
    explicit Suppressed(bool& flag) : flag_(flag), old_(flag) { flag = true; }
    Suppressed(const Suppressed&) = delete;
    ~Suppressed() { flag_ = old_; }

private:
    bool& flag_;
    bool old_;
};

}  // namespace glyphfx
