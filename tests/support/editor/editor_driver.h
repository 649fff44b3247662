// Drives the real corvel.exe from outside, as a user would, in a clean copy of its folder.
//
// Every call returns once the editor has dealt with it. A call that cannot do so throws, which fails the test
// with the reason: the editor ended, a wait ran out, or a message box that nobody asked for is up.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/resources/commands.h"
#include "libs/win/handle.h"
#include "tests/support/tools.h"

namespace test {

class Editor : win::Pinned {
public:
    // Installs the program in the test's scratch folder.
    Editor();
    // Drives a program that is installed already. No wait lasts longer than `patienceMs`.
    Editor(std::string folder, DWORD patienceMs);
    // Ends the editor at once, without saving.
    ~Editor();

    // The program's folder, ending in a backslash, and the user's settings file in it.
    const std::string& Folder() const { return folder_; }
    std::string SettingsPath() const;
    void WriteSetting(const char* section, const char* key, const std::string& value) const;
    std::string ReadSetting(const char* section, const char* key) const;

    // Starts the editor, accepts the devices dialog, and waits until the floating windows are open.
    void Start();
    // Only starts the process, for tests of start-up itself.
    void Launch();
    // Runs a second editor from the same folder to its end, and answers its exit code.
    DWORD RunSecondInstance() const;
    // File > Exit, answering No to the question about saving. Answers the exit code.
    DWORD Exit();
    DWORD WaitForExit();
    void Kill();

    // Windows. Only visible ones count; those that find one wait for it.
    HWND Main() { return FindTopLevel("Corvel"); }
    HWND Composition() { return FindTopLevel("CompositorClass"); }
    HWND Find(const char* className, HWND parent = nullptr);
    // Top-level windows and their descendants, or only those of `parent`; from the top, then from the left.
    std::vector<HWND> FindAll(const char* className, HWND parent = nullptr) const;
    HWND Control(HWND parent, int id);
    std::vector<HWND> TopLevelWindows() const;
    static std::vector<HWND> Descendants(HWND parent);

    // Commands. A dialog or message box that one opens is left open.
    void Command(UINT id, LPARAM lParam = 0) { Command(Main(), id, lParam); }
    void Command(HWND window, UINT id, LPARAM lParam = 0);
    // All but Exit: those of the menu, in its order, and then those that only a key or a button gives.
    std::vector<UINT> AllCommands() const;
    // File > Add > Add Media, or another of the three Add commands.
    void AddFile(const std::string& path, UINT command = IDM_ADD_MEDIA);

    // Dialogs. `title` is any part of the frontmost dialog's title.
    HWND WaitForDialog(const std::string& title = "");
    // The frontmost dialog or message box, or null.
    HWND FrontDialog() const;
    void SetText(HWND dialog, int id, const std::string& text);
    void Check(HWND dialog, int id, bool checked);
    // Selects the entry of a combo or list box that begins with the text.
    void Choose(HWND dialog, int id, const std::string& text);
    void Press(HWND dialog, int id);
    // Presses the button and waits until the dialog is gone.
    void Close(HWND dialog, int id = IDCANCEL);
    // Completes the system's Open or Save dialog.
    void ChooseFile(const std::string& path);
    // Waits for a message box that holds the text, presses the button, and answers all of its text.
    std::string AnswerMessage(const std::string& text, int button = IDOK);

    // Real input. Points are in the window's client coordinates; `held` are virtual keys, such as VK_SHIFT.
    using Keys = std::vector<int>;
    void MoveMouse(HWND window, POINT point);
    void MouseDown(int button = VK_LBUTTON);
    void MouseUp(int button = VK_LBUTTON);
    void Click(HWND window, POINT point, const Keys& held = {}, int button = VK_LBUTTON);
    void Click(HWND window) { Click(window, Middle(window)); }
    void DoubleClick(HWND window, POINT point);
    void Drag(HWND from, POINT start, HWND to, POINT end, const Keys& held = {}, int button = VK_LBUTTON);
    void Key(int virtualKey, const Keys& held = {});
    // The text must hold no single quote.
    void Type(const std::string& text);
    void HoldKey(int virtualKey, bool down);

    // The window's client area as the screen shows it.
    Picture Capture(HWND window);
    // Waits until the middle of the Playback monitor, where the device draws its frames, shows the colour,
    // each channel within `slack`.
    void WaitForPlaybackColour(int red, int green, int blue, int slack);
    // The window with its frame, or the whole screen, as build/<preset>/screenshots/<name>.png.
    void SaveScreenshot(const std::string& name, HWND window = nullptr);

    // Waits until the editor has served everything posted so far, or has come to rest in a dialog.
    void Sync(const std::function<void()>& whileBusy = nullptr);
    // `what` completes "waiting for ..." in the failure, which also leaves the screenshot "gave_up".
    void WaitUntil(const std::string& what, const std::function<bool()>& ready);

    static POINT Middle(HWND window);
    static std::string Text(HWND window);
    static std::string Text(HWND dialog, int id) { return Text(GetDlgItem(dialog, id)); }
    static bool IsMessageBox(HWND window);
    // The title and the text of a message box, on one line each.
    static std::string MessageText(HWND box);

private:
    HWND FindTopLevel(const char* className);
    bool IsRunning() const;
    // WaitUntil, for waits during which a message box may be up.
    void Poll(const std::string& what, const std::function<bool()>& ready);
    void RefuseMessageBox() const;
    void SyncInput();
    void KeepApartFromLastPress();
    void WaitUntilPainted();

    std::string folder_;
    DWORD patienceMs_;
    win::Handle process_;
    DWORD processId_ = 0;
    Keys held_;
    POINT pointer_{};
    POINT pressPoint_{};
    int64_t pressMs_ = 0;
};

}  // namespace test
