// The real tape window, opened from the editor's bin over the fake deck.
#include "editor/bins/resource.h"
#include "tests/editor/bins/e2e/bins_fixture.h"

namespace {

constexpr int kBatchCaptureButton = 1016;
constexpr int kPlay = 4;
constexpr int kExit = 18;
constexpr int kTimecode = 24;
constexpr int kFileCell = 55;

class TapeInEditor : public BinsFixture {
protected:
    TapeInEditor() {
        test::WriteBytes(editor.Folder() + "tape_deck.vxf", test::ReadBytes(test::Fake("tape_deck.vxf")));
        editor.WriteSetting("COMPOSITION", "AllwaysEnableBatchCapture", "1");
    }
};

TEST_F(TapeInEditor, AClipLoggedInTheTapeWindowArrivesInTheBin) {
    Start();
    editor.Command(GetParent(editor.Control(root, kBatchCaptureButton)), kBatchCaptureButton);
    editor.Close(editor.WaitForDialog("Batch capture bin selector"), IDOK);
    HWND tape = nullptr;
    editor.WaitUntil("the tape window", [&] { return (tape = FindWindowA("TOPCLASS", "Batch Capture")); });
    const HWND timecode = GetDlgItem(tape, kTimecode);

    editor.Click(GetDlgItem(tape, kPlay));
    editor.Click(timecode);
    editor.WaitUntil("the tape to move a second", [&] { return test::Editor::Text(timecode) >= " 00:00:01:10"; });
    editor.Click(timecode);
    const HWND pane = FindWindowExA(tape, nullptr, "DECKWNDCLASS", nullptr);
    const HWND row = GetDlgItem(pane, 0);
    editor.Click(GetDlgItem(row, kFileCell));
    editor.Type("shore");
    editor.SaveScreenshot("tape_window", tape);
    editor.Click(GetDlgItem(tape, kExit));

    editor.WaitUntil("the editor to be given back", [&] { return IsWindowEnabled(editor.Main()) && !IsWindow(tape); });
    EXPECT_EQ(Cells(root), (Texts{"shore", "shore"}));
}

}  // namespace
