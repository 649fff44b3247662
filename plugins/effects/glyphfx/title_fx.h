// The title controller: it owns the title, its undo stack, the editor's preferences, the frame position and
// the working frame size, and draws the title into an agent. Every access to the title happens between Lock
// and Unlock, from the host's window and render threads and the editor's own.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <span>
#include <string>

#include "libs/media/bytes.h"
#include "libs/win/handle.h"
#include "plugins/effects/glyphfx/agent.h"
#include "plugins/effects/glyphfx/commands.h"
#include "plugins/effects/glyphfx/controller.h"
#include "plugins/effects/glyphfx/glyph_tree.h"

namespace glyphfx {

// The conditions of one render of the output.
struct OutputState {
    int width = -1;
    int height = -1;
    ColorSpace colorSpace = ColorSpace::Rgb;
    bool finalQuality = false;
    bool fielded = false;
    int fieldParity = 0;
    bool operator==(const OutputState&) const = default;
};

class CTitleFx : public IFlowable, public IGlyphController, public IFrameCounter, public ISamplerCallback {
public:
    CTitleFx();
    CTitleFx(const CTitleFx&) = delete;
    ~CTitleFx() override;

    // Waits for the title while still handling messages sent to this thread. Re-entrant. Uncontended, it
    // makes no call into the kernel, which under Wine costs a round trip to its server.
    void Lock();
    void Unlock();

    // The root of the byte form.
    uint16_t GetClassId() const override { return 0; }
    void Flow(FlowControl& flow) override;
    media::Bytes SaveTitle();
    // Replaces the title by the stored one; a stream with an error gives an empty title. Answers the error.
    int LoadTitle(media::ByteSpan bytes);
    // Replaces the title only when the whole stream reads without an error; answers the error.
    int LoadTemplate(media::ByteSpan bytes);

    // Something changed: the editor redraws, and the next draw refreshes every object.
    virtual void TitleChanged(bool contentChanged);

    // The working frame size; the agent (the preview's when null, and only while setup is open) is made anew
    // when its size or rows differ.
    void SetFrameSize(int width, int height, bool external = false, bool topDown = false,
                      CAlphaAgent* agent = nullptr);
    // Takes the output conditions of a render; a change in any of them renders every object again.
    void SetOutputState(const OutputState& state);
    void SetFrame(int frame, int count);
    // Clears the agent, refreshes the objects and draws them in z order.
    void DrawFrame(CAlphaAgent& agent);
    // Refreshes every object when asked to, or when the frame moved and something is animated.
    void RefreshObjects();

    CGlyphTree& Tree() { return *tree_; }
    CAlphaAgent& PreviewAgent() { return previewAgent_; }
    void SetPrefs(const Prefs& prefs) { prefs_ = prefs; }
    void SetSetupOpen(bool open) { setupOpen_ = open; }
    bool IsSetupOpen() const { return setupOpen_; }
    void SetProgramDir(std::string directory) { programDir_ = std::move(directory); }
    void SetBackgroundRendering(bool rendering) { backgroundRendering_ = rendering; }
    bool IsRenderRequested() const { return renderRequested_; }
    void ClearRenderRequest() { renderRequested_ = false; }
    // For the editor's background pass: whether anyone released the title since the last call, and
    // whether a thread waits for it now.
    bool TakeTouched() { return touched_.exchange(0) != 0; }
    bool HasWaiters() const { return waiters_ > 0; }
    void SetPrimarySelection(CGlyph* glyph) { primary_ = glyph; }

    // The editor's commands on the title.
    CGlyph* CreateText();
    CGlyph* CreateGraphic();
    void DeleteSelection();
    // Takes away the key frame at the current frame, if there is one.
    void DeleteKeyFrame(CLocSizeKeyFrameManager& keys);
    void Undo();
    void Redo();

    // IGlyphController
    ISamplerCallback* GetSamplerCallback() override { return this; }
    void RequestRender() override { renderRequested_ = true; }
    bool IsBackgroundRendering() const override { return backgroundRendering_; }
    CCommandStack& GetCommandStack() override { return stack_; }
    IFrameCounter& GetFrameCounter() override { return *this; }
    ColorSpace GetColorSpace() const override { return output_.colorSpace; }
    bool UseAntiAlias() const override { return UsePref(Pref::kAntiAlias); }
    bool UseSubpixelMovement() const override { return UsePref(Pref::kSubpixelMovement); }
    bool UseSubpixelSize() const override { return UsePref(Pref::kSubpixelSize); }
    bool RenderFullQuality() const override {
        return !prefs_[Pref::kInstantFeedback] || output_.finalQuality;
    }
    bool ShowSelectionBorder() const override { return prefs_[Pref::kSelectionBorder] != 0; }
    bool ShowSafeTitleArea() const override { return prefs_[Pref::kSafeTitleArea] != 0; }
    void DeselectAll() override;
    void Select(CGlyph* glyph) override;
    CGlyph* GetPrimarySelection() const override { return primary_; }
    Prefs GetPrefs() const override { return prefs_; }
    const std::string& GetProgramDir() const override { return programDir_; }

    // IFrameCounter
    double GetTime() const override { return NormalizedTime(frame_, frameCount_); }
    double GetSecondFieldTime() const override { return NormalizedTime(frame_ + 0.5, frameCount_); }
    int GetFrame() const override { return frame_; }
    int GetFrameCount() const override { return frameCount_; }
    int GetWidth() const override { return width_; }
    int GetHeight() const override { return height_; }
    FramePosition GetFramePosition() const override { return {frame_, frameCount_}; }
    void SetFramePosition(FramePosition position) override;
    bool IsFielded() const override { return output_.fielded; }
    int GetFieldParity() const override { return output_.fieldParity; }

    // ISamplerCallback: a background pass gives way to a thread that waits for the title.
    bool ShouldAbort() override { return backgroundRendering_ && waiters_ > 0; }

protected:
    // Told when the frame moves, so that the editor's slider follows.
    virtual void FrameMoved() {}

private:
    bool UsePref(int pref) const { return output_.finalQuality || (setupOpen_ && prefs_[pref] != 0); }
    void Push(std::unique_ptr<ICommand> command) { stack_.Execute(std::move(command)); }
    CGlyph* Create(std::unique_ptr<CGlyph> glyph);

    // A count of the threads that hold or want the title; those that find it held wait for the semaphore.
    std::atomic<long> lockers_ = 0;
    win::Handle handOver_;
    std::atomic<DWORD> owner_ = 0;
    int depth_ = 0;
    std::atomic<long> waiters_ = 0;
    std::atomic<long> touched_ = 0;
    std::unique_ptr<CGlyphTree> tree_ = std::make_unique<CGlyphTree>();
    CCommandStack stack_;
    CAlphaAgent previewAgent_{CAlphaAgent::Mode::Preview};
    std::string programDir_;
    Prefs prefs_ = {1, 1, 1, 1, 1, 1};
    OutputState output_;
    CGlyph* primary_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    int frame_ = 0;
    int frameCount_ = 0;
    int lastRefreshedFrame_ = -1;
    bool fullRerender_ = true;
    bool repaintPending_ = false;
    bool renderRequested_ = false;
    bool backgroundRendering_ = false;
    bool setupOpen_ = false;
};

// Holds the title for a scope.
class [[nodiscard]] TitleLock {
public:
    explicit TitleLock(CTitleFx& title) : title_(title) { title_.Lock(); }
    TitleLock(const TitleLock&) = delete;
    ~TitleLock() { title_.Unlock(); }

private:
    CTitleFx& title_;
};

}  // namespace glyphfx
