// The matte's control on the parameter page: the tool buttons, the key frame commands, "Fill shapes" and the
// level slider, over the matte that the monitor tools edit. The page hands it the block with
// kCustomControlLoad (wParam: the block's size); each change goes back with InterFace_SetParamsNow.
#pragma once

#include <windows.h>

#include "libs/win/window.h"
#include "plugins/effects/mattecut/matte_tools.h"

namespace plugin::matte {

inline constexpr char kToolWindowClass[] = "MATTETOOL";

// The messages that the page may send besides the custom-control ones.
inline constexpr UINT kToolGetLayout = WM_USER + 20;  // lParam: four u32
inline constexpr UINT kToolGetHeader = WM_USER + 21;  // lParam: 32 bytes
inline constexpr UINT kToolShowLogo = WM_USER + 22;

class ToolWindow final : public win::Window {
public:
    MatteDocument& Matte() { return matte_; }
    MatteEditing& Editing() { return editing_; }

    // The page's current frame.
    int CurrentFrame() const;
    // After the tool changed: the button of the current tool is disabled, the other two enabled.
    void ShowTool();
    void EnableLevel(bool enabled, int position = 0);
    // Under the lock and not: the matte goes to the host, or the page refreshes its monitor.
    void AfterCommand(bool changed);

private:
    bool OnCreate(const CREATESTRUCTA& creation) override;
    void OnDestroy() override;
    void OnSize(int width, int height) override;
    void OnCommand(const win::Command& command) override;
    LRESULT OnMessage(const win::Message& message) override;

    bool RunCommand(int id, int frame);
    LRESULT OnLevelScroll(int code, int thumb);
    bool DrawButton(const DRAWITEMSTRUCT& draw) const;
    void Load(media::ByteSpan block);

    MatteDocument matte_;
    MatteEditing editing_;
};

// The factory that the page calls.
HWND CreateToolWindow(HWND parent, int id);

}  // namespace plugin::matte
