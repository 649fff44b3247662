// The steps through the editor's menus, dialogs and bins that the end-to-end tests share, with real input.
#pragma once

#include <algorithm>
#include <string>

#include "libs/media/text.h"
#include "tests/support/editor/editor_driver.h"

namespace test {

inline constexpr int kPixelsPerFrame = 3, kRowPitch = 31;

// How far down the entries lie in the File menu.
inline constexpr int kNewEntry = 0, kOpenEntry = 1, kAddEntry = 5, kExportEntry = 9;
enum AddEntry { kMedia, kTransitions, kEffects };

// A frame of a timeline row, in its section's client coordinates.
inline POINT At(int frame, int row) {
    return {frame * kPixelsPerFrame + 1, row * kRowPitch + 8};
}

// Project > Editing Settings, through the main window's menu bar; the devices dialog that it opens.
inline HWND OpenEditingSettings(Editor& editor) {
    // The click opens File; Escape leaves the bar chosen, where P opens Project on its first entry.
    editor.Click(editor.Main(), {12, -10});
    editor.Key(VK_ESCAPE);
    editor.Key('P');
    editor.Key(VK_RETURN);
    return editor.WaitForDialog("devices and settings");
}

class EditorSteps {
protected:
    explicit EditorSteps(Editor& editor) : editor_(editor) {}

    void ChooseEntry(int steps, int key = VK_RETURN) {
        for (int step = 0; step < steps; ++step) editor_.Key(VK_DOWN);
        editor_.Key(key);
    }

    void FileMenu(int entry, int key = VK_RETURN) {
        editor_.Click(editor_.Main(), {12, -10});
        ChooseEntry(entry + 1, key);
    }

    // Types over the field that has the focus, and accepts the dialog.
    void Enter(const std::string& title, const std::string& text = "") {
        const HWND dialog = editor_.WaitForDialog(title);
        if (!text.empty()) editor_.Type(text);
        Accept(dialog);
    }

    void Accept(HWND dialog) {
        editor_.Key(VK_RETURN);
        editor_.WaitUntil("the dialog to close", [&] { return !IsWindow(dialog); });
        editor_.Sync();
    }

    void Fill(HWND dialog, int id, const std::string& text) {
        editor_.Click(editor_.Control(dialog, id));
        editor_.Key(VK_END);
        editor_.Key(VK_HOME, {VK_SHIFT});
        editor_.Type(text);
    }

    void Add(AddEntry entry, const std::string& name) {
        FileMenu(kAddEntry, VK_RIGHT);
        ChooseEntry(entry);
        Enter("Add", name);
    }

    // The last bin item whose title begins so; a movie's sound comes before its picture.
    HWND BinItem(const std::string& title) {
        HWND found = nullptr;
        editor_.WaitUntil("\"" + title + "\" in the bin", [&] {
            const auto titles = editor_.FindAll("ItemTitle"), pictures = editor_.FindAll("ItemPicture");
            for (size_t i = 0; i < std::min(titles.size(), pictures.size()); ++i) {
                if (media::StartsWithNoCase(Editor::Text(titles[i]), title)) found = pictures[i];
            }
            return found != nullptr;
        });
        return found;
    }

    // The pointer holds a dragged item a frame from its start.
    // Comes back once the dropped item has its window on the timeline.
    void Drop(const std::string& title, HWND section, int frame, int row) {
        const size_t windows = Editor::Descendants(section).size();
        editor_.Drag(BinItem(title), {12, 12}, section, At(frame + 1, row));
        editor_.WaitUntil("\"" + title + "\" on the timeline",
                          [&] { return Editor::Descendants(section).size() > windows; });
    }

private:
    Editor& editor_;
};

}  // namespace test
