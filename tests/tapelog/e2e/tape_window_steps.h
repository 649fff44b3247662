// What a user does in the editor's tape window, for the tests that drive it.
#pragma once

#include <windows.h>

#include <string>

#include "editor/bins/resource.h"
#include "tests/support/editor/editor_driver.h"

namespace test {

// From the bin's button, accepting the bin selector; the tape window.
inline HWND OpenBatchCapture(Editor& editor, HWND bin) {
    editor.Command(GetParent(editor.Control(bin, IDC_BIN_BATCH_CAPTURE)), IDC_BIN_BATCH_CAPTURE);
    editor.Close(editor.WaitForDialog("Batch capture bin selector"), IDOK);
    HWND tape = nullptr;
    editor.WaitUntil("the tape window", [&] { return (tape = FindWindowA("TOPCLASS", "Batch Capture")); });
    return tape;
}

// Selects the cell's text and types over it.
inline void TypeIntoCell(Editor& editor, HWND cell, const std::string& text) {
    editor.Click(cell);
    editor.Key(VK_SPACE);
    editor.Type(text);
    editor.WaitUntil("the text " + text, [&] { return Editor::Text(cell) == text; });
}

}  // namespace test
