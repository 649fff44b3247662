// Uses the editor at random: commands, clicks, drags and keys, in its windows, menus and dialogs alike.
#pragma once

#include <random>
#include <set>

#include "tests/support/editor/editor_driver.h"

namespace test {

// Input is posted, which is many times faster than the real mouse, but only to where real input could go.
// Like the driver, it throws when the editor ends or stops answering.
class Monkey {
public:
    // `files` are what it picks in an Open dialog. It saves to and exports into the scratch folder.
    Monkey(Editor& editor, unsigned seed, std::vector<std::string> files);

    // Does one thing, and plays with whatever that opens until it is closed again.
    void Step();
    // Drags one of the bin's items to the timeline.
    void DropFromBin();
    // Works through the open menus and dialogs until the main window takes commands again.
    void Settle();
    // The latest things done, one a line.
    std::string Trail() const;
    // How many of the system's file dialogs it has met.
    int FileDialogs() const { return static_cast<int>(fileDialogs_.size()); }

private:
    int Below(size_t limit) { return static_cast<int>(random_() % limit); }
    bool OneIn(int chances) { return Below(chances) == 0; }
    template <typename Range>
    auto Any(const Range& range) {
        return std::data(range)[Below(std::size(range))];
    }
    void Note(std::string line);

    void GiveCommand(UINT id);
    void PressKey(HWND window, int key);
    void HoldOnly(int key);
    HWND AnyWindow();
    POINT AnyPoint(HWND window);
    void PostMouse(HWND window, UINT message, WPARAM buttons, POINT onScreen);
    void Drag(HWND window, POINT from, POINT to, bool rightButton);
    void UseControl(HWND control);

    void Sync();
    void UseMenu();
    void UseDialog(HWND dialog, bool leave);
    void UseFileDialog(HWND dialog, HWND nameBox);
    GUITHREADINFO Input() const;

    Editor& editor_;
    std::mt19937 random_;
    const std::vector<std::string> files_;
    std::vector<UINT> commands_;
    const HWND main_;
    const DWORD thread_;
    WPARAM heldKey_ = 0;  // as a mouse message tells it
    std::vector<std::string> trail_;
    std::set<HWND> fileDialogs_;
};

}  // namespace test
