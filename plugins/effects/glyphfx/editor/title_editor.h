// The title editor: it opens inside the host's effect dialog, takes over the host's preview windows, turns
// mouse, keys and the context menu into commands on the title, runs the property sheet and a background
// pass that renders the title at full quality once the user pauses, and hands every change to the host.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "libs/win/kit/file_dialog.h"
#include "libs/win/sync.h"
#include "pluginhost/include/effects.h"
#include "pluginhost/include/preview_tools.h"
#include "plugins/effects/glyphfx/editor/editor_controller.h"
#include "plugins/effects/glyphfx/editor/property_keeper.h"
#include "plugins/effects/glyphfx/editor/selection_tracker.h"
#include "plugins/effects/glyphfx/title_fx.h"

namespace glyphfx {

// Posted to a hooked window: the text object being edited there places its caret.
inline constexpr UINT kPlaceCaretMessage = 1224;

class TitleEditor final : public IEditorController, public ITrackerCallback {
public:
    // `block` is the effect's parameter block, which the editor renews and hands to the host.
    TitleEditor(CTitleFx& title, std::vector<uint8_t>& block);
    TitleEditor(const TitleEditor&) = delete;
    ~TitleEditor();

    bool IsOpen() const { return open_; }
    using NotifyFunction = decltype(AVFILE_PreviewToolsNotify);
    // 2 with the editor open in the call's parent window, 0 without one. The host is to send the preview
    // windows' events to `notify`, the module's export.
    int Open(void* instance, int number, VideoEffectStruct& call, NotifyFunction* notify);
    void Close();
    int Notify(const PreviewToolsNotifyStruct& notification);
    // Tells the host about the title, on the host's window thread whatever thread changed it.
    void AfterTitleChanged(bool contentChanged);
    void FrameMoved();
    // After a render of the output: the edit window shows it unless the host was just told of a change.
    void AfterRender();
    // The stored block that could not be read goes back to the host as it came, until the first edit.
    void KeepUnreadableBlock() { blockUnread_ = true; }

    // The context menu's commands, also reached by their keys.
    void RunCommand(int id, HWND window);
    // A press in a hooked window, in its client coordinates; `keys` holds MK_ flags.
    void Press(HWND window, POINT point, UINT keys);
    CPropKeeper* Keeper() { return keeper_.get(); }
    HWND EditWindow() const { return editWindow_; }

    // IEditorController
    void ApplyProperty(int kind) override;
    void ApplyPrefs() override;
    void ApplyColors() override;
    void BeginScrub() override;
    void SetCurrentFrame(int frame) override;
    void ScrubToFrame(int frame) override;
    void DeleteKeyFrame(CLocSizeKeyFrameManager& keys) override;
    void FocusEditWindow() override;
    void SetFeedbackTimer(bool start) override;
    void EnableInput(bool enabled) override { inputEnabled_ = enabled; }
    Prefs GetEditorPrefs() const override { return title_.GetPrefs(); }
    const std::string& GetProgramDirectory() const override { return title_.GetProgramDir(); }
    CTitleFx& Title() override { return title_; }

    // ITrackerCallback
    void DrawDragFeedback(HDC dc, POINT offset) override;

private:
    struct Hooked {
        HWND window = nullptr;
        WNDPROC previous = nullptr;
        POINT origin{};                // of the picture in the window
        SIZE view{};                   // the picture's size there
        CAlphaAgent* agent = nullptr;  // maps the picture to the image, and holds the caret's window
    };

    static int Clamped(int frame, int count);
    static LRESULT CALLBACK HookedProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK NotifierProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam);
    LRESULT OnHooked(Hooked& hooked, UINT id, WPARAM wParam, LPARAM lParam);
    void Hook(const PreviewToolsNotifyStruct& notification);
    void Unhook(Hooked& hooked);
    void TakePicturePlace(Hooked& hooked, const PreviewToolsNotifyStruct& notification);
    Hooked* HookOf(HWND window);
    bool OnKeyDown(HWND window, int key);
    bool OnChar(HWND window, int code);
    bool OnAltKey(HWND window, int key, LPARAM lParam);
    void ShowMenu(HWND window, POINT point);
    void EnableMenuItems(HMENU menu);
    bool OnSetCursor(HWND window, UINT hitTest);
    void PaintEdit(HWND window, HDC dc);
    void PaintProgram(const PreviewToolsNotifyStruct& notification);
    void DrawTrackers(const Hooked& hooked, HDC dc) const;

    RECT ImageToClient(const Hooked& hooked, const RECT& image) const;
    POINT ClientToImageOffset(const Hooked& hooked, POINT offset) const;
    RECT ClientToImage(const Hooked& hooked, const RECT& client) const;
    RECT ClientRectOf(const Hooked& hooked, const CGlyph& glyph) const;

    // The steps of a press.
    CGlyph* HitTest(const Hooked& hooked, POINT point, CSelectionTracker& tracker);
    void PrepareTracker(CSelectionTracker& tracker, const Hooked& hooked, const CGlyph& glyph,
                        bool primary) const;

    void Push(std::unique_ptr<ICommand> command);
    void TellKeeper();
    void SelectNeighbour(int step);
    void ChangeZOrder(bool toFront);
    void OpenTemplate(HWND owner);
    void SaveTemplate(HWND owner);
    kit::FileDialog TemplateDialog() const;
    CTextGlyph* EditedText() const;

    void RenderLoop();
    void SendUpdate(bool contentChanged);

    CTitleFx& title_;
    std::vector<uint8_t>& block_;
    void* instance_ = nullptr;
    int number_ = 0;
    decltype(EffectCallbacks<SourceFrameRequest>::RefreshPreview) refresh_ = nullptr;
    bool open_ = false;
    bool blockUnread_ = false;
    bool updateSent_ = false;
    DWORD hostThread_ = 0;
    HWND parent_ = nullptr;
    HWND notifier_ = nullptr;
    HWND editWindow_ = nullptr;
    HWND lastInput_ = nullptr;
    Hooked monitor_;
    Hooked edit_;
    // The program monitor shows the host's frame: its agent draws nothing and only maps the picture.
    CAlphaAgent monitorAgent_{CAlphaAgent::Mode::Preview};
    const Hooked* tracking_ = nullptr;
    std::unique_ptr<CPropKeeper> keeper_;
    std::atomic<bool> inputEnabled_ = true;
    bool showTrackers_ = true;
    bool scrubbing_ = false;
    bool swallowSysChar_ = false;
    CAlphaAgent* editingAgent_ = nullptr;
    win::Event quit_;
    win::Thread renderThread_;
};

}  // namespace glyphfx
