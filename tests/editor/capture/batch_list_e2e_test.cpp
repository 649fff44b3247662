// The clips that the real editor hands to the tape library for a batch capture, and takes back from it.
#include <fstream>

#include "editor/bins/resource.h"
#include "tests/editor/bins/e2e/bins_fixture.h"

namespace {

// Buttons of a bin window's header.
constexpr int kShowButton = 255;

class BatchList : public BinsFixture {
protected:
    BatchList() {
        test::WriteBytes(editor.Folder() + "tapelog.dll", test::ReadBytes(test::Fake("tape_logger.dll")));
        editor.WriteSetting("COMPOSITION", "AllwaysEnableBatchCapture", "1");
    }

    // Lines of "name tape in out video audio", which the tape window logs into the bin.
    void Log(const Texts& clips) {
        std::ofstream file(editor.Folder() + "tapelog.log");
        for (const std::string& clip : clips) file << clip << '\n';
    }

    // The records that the tape window was given, one a line: name|tape|notes|in|out|video|audio 4321|
    // flags|captured.
    Texts BatchCapture(HWND bin, bool withChildBins) {
        DeleteFileA((editor.Folder() + "tapelog.given").c_str());
        // Another bin window may cover the button.
        editor.Command(GetParent(editor.Control(bin, IDC_BIN_BATCH_CAPTURE)), IDC_BIN_BATCH_CAPTURE);
        const HWND selector = editor.WaitForDialog("Batch capture bin selector");
        editor.Check(selector, IDC_BINSELECTOR_SUB_BINS, withChildBins);
        editor.SaveScreenshot("batch_bin_selector", selector);
        editor.Close(selector, IDOK);
        editor.WaitUntil("the tape window to close", [&] { return IsWindowEnabled(editor.Main()); });
        Texts records;
        std::ifstream file(editor.Folder() + "tapelog.given");
        for (std::string line; std::getline(file, line);) records.push_back(line);
        return records;
    }

    static Texts Names(const Texts& records) {
        Texts names;
        for (const std::string& record : records) names.push_back(record.substr(0, record.find('|')));
        return names;
    }

    // A new bin at the end of the frontmost bin window, named and opened.
    HWND NewBin(HWND parent, const std::string& name) {
        editor.Command(IDM_NEW_BIN);
        const size_t last = Cells(parent).size() - 1;
        editor.Click(editor.FindAll("ItemTitle", parent).at(last));
        editor.Key(VK_HOME);
        editor.Key(VK_END, {VK_SHIFT});
        for (const char letter : media::ToUpper(name)) editor.Key(letter);
        editor.Click(editor.Control(parent, kShowButton));
        editor.DoubleClick(Row(parent, static_cast<int>(last)), kGrip);
        return Titled("LibraryWindow", name);
    }
};

TEST_F(BatchList, LoggedClipsOfABinAreHandedOverWithOrWithoutItsChildBins) {
    Start();
    const HWND takes = NewBin(root, "takes");
    const HWND inner = NewBin(takes, "inner");

    Log({"shore Reel1 100 200 1 1"});
    EXPECT_EQ(BatchCapture(takes, false), Texts{});
    Log({"cliff Reel2 300 400 1 0"});
    EXPECT_EQ(BatchCapture(inner, false), Texts{});
    Log({"gulls Reel1 500 600 0 1"});
    EXPECT_EQ(BatchCapture(root, false), Texts{});
    EXPECT_EQ(Cells(takes), (Texts{"inner", "shore", "shore"}));

    // The picture of a clip with sound is handed over with its sound, in one record; the audio tracks go
    // from the fourth to the first.
    EXPECT_EQ(BatchCapture(takes, false), Texts{"shore|Reel1||100|200|1|0011|1|0"});
    EXPECT_EQ(BatchCapture(inner, false), Texts{"cliff|Reel2||300|400|1|0000|1|0"});
    EXPECT_EQ(Names(BatchCapture(takes, true)), (Texts{"shore", "cliff"}));
    EXPECT_EQ(Names(BatchCapture(root, true)), (Texts{"shore", "cliff", "gulls"}));
    EXPECT_EQ(Names(BatchCapture(root, false)), Texts{"gulls"});
    editor.SaveScreenshot("batch_bins");
}

}  // namespace
