/*
 * Runs the title editor inside the test process, with plain callbacks and two small window classes
 * in the host's place. A test opens the editor on its parent window, shows it a monitor, and then
 * drives it with window messages or commands. Edits change the shared title, and the editor hands
 * the resulting block to the refresh callback, which records it for the checks. The property sheet
 * lives on a thread of its own, so the tests take the title's lock around direct access to its
 * objects in many places and poll with a time limit for what the sheet shows.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <commctrl.h>
#include <dlgs.h>

#include <atomic>
#include <chrono>

#include "callback/texts/engine.h"
#include "callback/texts/title_editor.h"
#include "huepick/huepick_ids.h"
#include "libs/win/file.h"
#include "libs/win/module.h"
#include "libs/win/window.h"
#include "plugins/effects/glyphfx/editor/about_box.h"
#include "plugins/effects/glyphfx/editor/edited_title.h"
#include "plugins/effects/glyphfx/editor/editor_ids.h"
#include "plugins/effects/glyphfx/editor/pages.h"
#include "plugins/effects/glyphfx/text_glyph.h"
#include "tests/support/folders.h"
#include "tests/support/messages.h"
#include "tests/support/screenshots.h"

namespace glyphfx {
namespace {

// The monitor window is made exactly this big and the picture fills it, so a point of the frame is
// the same point in the monitor's client area.
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr int kFrames = 50;

// What the host was told.
std::vector<std::vector<uint8_t>> updates;
PreviewToolsRegistration registration;
// Holds only the two kinds of message that MonitorProcedure picks out, in the order of their
// arrival.
std::vector<UINT> monitorMessages;
// A shallow copy: its Params still points at the editor's memory, so read the bytes from the
// updates list and only the plain fields from here.
ParamChangeRecord lastRecord;

int RegisterTools(void*, int, PreviewToolsRegistration* tools) {
    registration = *tools;
    return 1;
}

// Does nothing itself. Its address is what counts: the editor has to register this very function
// with the host.
int Notify(void*, int, PreviewToolsNotifyStruct*) {
    return 0;
}

// Copies the bytes during the call, so each entry is a snapshot that later edits cannot change,
// and the number of entries is the number of times the host was told.
int Refresh(void*, int, ParamChangeRecord* change) {
    lastRecord = *change;
    const auto* bytes = static_cast<const uint8_t*>(change->Params);
    updates.emplace_back(bytes, bytes + change->ParamsSize);
    return 1;
}

// The result monitor as the host makes it: its number in the window's longs.
LRESULT CALLBACK MonitorProcedure(HWND window, UINT id, WPARAM wParam, LPARAM lParam) {
    // While the editor has the monitor, its own window procedure comes first, so a message
    // recorded here is one that the editor let through or sent itself.
    if (id == WM_RBUTTONUP || id == WM_SYSKEYDOWN) monitorMessages.push_back(id);
    return DefWindowProcA(window, id, wParam, lParam);
}

// Lets a test replace the inherited stored block directly, without going through a load or a save.
struct Title : EditedTitle {
    std::vector<uint8_t>& Block() { return block_; }
};

// Each test gets fresh windows and a fresh title. The usual order is Open, then keys, commands or
// mouse messages to the monitor, then checks.
class TitleEditing : public testing::Test {
protected:
    TitleEditing() {
        // These lists outlive a test, and checks such as "one update after opening" count from
        // zero.
        updates.clear();
        monitorMessages.clear();
        win::Register({.name = "TitleTestParent",
                       .procedure = DefWindowProcA,
                       .background = GetSysColorBrush(COLOR_BTNFACE)});
        // The extra bytes hold the window longs that tell one monitor from another; without them
        // the SetWindowLongPtrA below would have nowhere to store its number.
        win::Register({.name = "TitleTestMonitor",
                       .procedure = MonitorProcedure,
                       .style = CS_DBLCLKS,
                       .extraBytes = PreviewLong::kExtraBytes});
        parent_.Reset(CreateWindowExA(0, "TitleTestParent", "Effect", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                      560, 620, nullptr, nullptr, win::ThisModule(), nullptr));
        // A popup without a border or caption, so its client area is the full frame size.
        monitor_.Reset(CreateWindowExA(0, "TitleTestMonitor", "Result", WS_POPUP | WS_VISIBLE, 580, 20,
                                       kWidth, kHeight, nullptr, nullptr, win::ThisModule(), nullptr));
        // Number 2 is the result monitor; the test with a second monitor gives that one number 1.
        SetWindowLongPtrA(monitor_.Get(), PreviewLong::kNumber, 2);
        directory_ = test::Scratch("") + "\\";
    }
    // Runs before the members are destroyed, so the editor lets go of the parent and the monitor
    // while both windows still exist.
    ~TitleEditing() override { title_.Editor().Close(); }

    // Works in two steps: the editor first builds its sheet under the parent, and then a paint
    // notification shows it the monitor, which it takes over. Until that second step, keys sent to
    // the monitor reach only MonitorProcedure. It may be called again after a Close. A failed
    // ASSERT here leaves only this function, not the test that called it.
    void Open() {
        VideoEffectStruct call;
        call.Parent = parent_.Get();
        call.OutputFormat.Width = kWidth;
        call.OutputFormat.Height = kHeight;
        call.Length = kFrames;
        call.ProgramDirectory = directory_.c_str();
        call.Host.RegisterPreviewTools = RegisterTools;
        call.Host.RefreshPreview = Refresh;
        ASSERT_EQ(title_.Editor().Open(&title_, 0, call, Notify), kSetupPageOpen);
        // The editor reports the sheet's window back through the call structure.
        EXPECT_EQ(call.Page, Keeper().SheetWindow());
        PreviewToolsNotifyStruct notification;
        notification.Window = monitor_.Get();
        notification.Message = kPreviewToolsPaint;
        notification.Format.Width = kWidth;
        notification.Format.Height = kHeight;
        // The picture is as large as the frame, so nothing is scaled between the two.
        notification.PictureRight = kWidth;
        notification.PictureBottom = kHeight;
        notification.FrameCount = kFrames;
        EXPECT_EQ(title_.Editor().Notify(notification), 1);
    }

    // Follows the pointer without a check, so call it after Open.
    CPropKeeper& Keeper() { return *title_.Editor().Keeper(); }
    HWND Monitor() const { return monitor_.Get(); }
    // Goes straight to the command, past the key mapping and past the menu's greyed state.
    void Command(int id) { title_.Editor().RunCommand(id, Monitor()); }
    // Bit 29 of the lParam is the flag that Alt is down. The message is sent, not posted, so the
    // command has run when this returns.
    void AltKey(int key) { SendMessageA(Monitor(), WM_SYSKEYDOWN, key, 1 << 29); }
    // Ctrl with a letter arrives as that letter's place in the alphabet: 4 for D, 25 for Y, 26 for
    // Z.
    void Char(int code) { SendMessageA(Monitor(), WM_CHAR, code, 1); }
    int Count() {
        const TitleLock lock(title_);
        return title_.Tree().Count();
    }
    // Lists the objects from back to front. The pointers are borrowed and the lock ends with the
    // return, so they are good only while the title or its undo history keeps the objects.
    std::vector<CGlyph*> Order() {
        const TitleLock lock(title_);
        std::vector<CGlyph*> glyphs;
        for (int i = 0; i < title_.Tree().Count(); ++i) glyphs.push_back(title_.Tree().At(i));
        return glyphs;
    }
    void Select(CGlyph* glyph) {
        const TitleLock lock(title_);
        title_.Select(glyph);
    }
    // The point of the object's box at these shares of its width and height, in the monitor's pixels.
    static POINT PointIn(const CGlyph& glyph, float across, float down) {
        // The result is in frame pixels. With a left edge at 100 and a width of 80, a share of 0.5
        // gives 140 and a share of 1 gives 180. For a monitor whose picture starts elsewhere, the
        // caller adds the picture's origin.
        const FloatPair at = glyph.GetLocation();
        const FloatPair size = glyph.GetSize();
        return {RoundHalfAway(at.first + size.first * across), RoundHalfAway(at.second + size.second * down)};
    }
    bool CanUndo() {
        const TitleLock lock(title_);
        return title_.GetCommandStack().CanUndo();
    }

    // Members are destroyed from the last to the first, so the title goes before the directory
    // text and the windows that the editor was given. Keep title_ at the end.
    win::OwnedWindow parent_;
    win::OwnedWindow monitor_;
    std::string directory_;
    Title title_;
};

TEST_F(TitleEditing, OpensTheSheetOnAThreadItKeepsAndClosesQuickly) {
    Open();
    EXPECT_EQ(registration.Flags, MonitorFlag::kResult | MonitorFlag::kToolDrawsFrame);
    EXPECT_EQ(registration.Notify, Notify);
    const HWND sheet = Keeper().SheetWindow();
    EXPECT_EQ(GetParent(sheet), parent_.Get());
    // The parent was created without this style, so the editor must have added it.
    EXPECT_TRUE(GetWindowLongPtrA(parent_.Get(), GWL_STYLE) & WS_CLIPCHILDREN);
    const DWORD thread = CPropKeeper::SheetThreadId();
    EXPECT_NE(thread, 0u);
    EXPECT_EQ(GetWindowThreadProcessId(sheet, nullptr), thread);
    EXPECT_EQ(updates.size(), 1u) << "opening hands the title to the host once";
    EXPECT_EQ(lastRecord.Reserved[0], 0u);
    EXPECT_EQ(lastRecord.Reserved[1], 1u);

    // The sheet belongs to another thread, so closing means waiting for that thread; the limit
    // catches a wait that gets no prompt answer.
    const auto started = std::chrono::steady_clock::now();
    title_.Editor().Close();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_FALSE(IsWindow(sheet));
    // The monitor must have its own procedure back, or later messages would still run into a
    // closed editor.
    EXPECT_EQ(GetWindowLongPtrA(Monitor(), GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(MonitorProcedure));

    Open();
    // The second opening reuses the thread of the first instead of starting another.
    EXPECT_EQ(CPropKeeper::SheetThreadId(), thread);
    EXPECT_TRUE(IsWindow(Keeper().SheetWindow()));
}

TEST_F(TitleEditing, KeysMakeObjectsAndUndoThemAndLeaveTheHostItsOwn) {
    Open();
    AltKey('T');
    AltKey('G');
    ASSERT_EQ(Count(), 2);
    EXPECT_TRUE(Order()[0]->IsText());
    Char(26);  // Ctrl+Z
    EXPECT_EQ(Count(), 1);
    Char(25);  // Ctrl+Y
    EXPECT_EQ(Count(), 2);
    AltKey('Z');
    AltKey('R');
    EXPECT_EQ(Count(), 2);

    AltKey('U');  // the host's zoom, though the menu shows it
    AltKey('W');  // our way to the host's zoom
    // The comparison is exact: Alt+U came through as it was, Alt+W came as a right button release
    // instead of a key, and the earlier Alt keys were used up by the editor and never got here.
    EXPECT_EQ(monitorMessages, (std::vector<UINT>{WM_SYSKEYDOWN, WM_RBUTTONUP}));
    EXPECT_EQ(Count(), 2);

    AltKey('H');  // the previous object, though the menu shows Help there
    EXPECT_EQ(title_.GetPrimarySelection(), Order()[0]);
    // Alt+H has just selected the text, so this deletes the text and the graphic is what remains.
    Char(4);  // Ctrl+D
    ASSERT_EQ(Count(), 1);
    EXPECT_FALSE(Order()[0]->IsText());
    // Opening, creating, undoing, redoing and deleting all lead to updates; the bound is loose on
    // purpose of the check, which does not fix how many each one makes.
    EXPECT_GT(updates.size(), 5u);
}

TEST_F(TitleEditing, TheContextMenuOffersWhatCanBeDone) {
    Open();
    const win::Menu menu(LoadMenuA(win::ThisModule(), MAKEINTRESOURCEA(IDM_CONTEXT_MENU)));
    // The popup belongs to the loaded menu and lives only as long as it does.
    const HMENU popup = GetSubMenu(menu.Get(), 0);
    const auto enabled = [&](int id) {
        // The editor sets the greyed states when a menu is about to open, so the message goes out
        // before each look; otherwise the states would be those of an earlier moment. GetMenuState
        // answers with all bits set for an item that is not there, so a missing item reads as not
        // enabled.
        SendMessageA(Monitor(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), 0);
        return !(GetMenuState(popup, id, MF_BYCOMMAND) & MF_GRAYED);
    };
    // The title is still empty: nothing is selected, nothing was done, and there is no object to
    // step to.
    for (const int id :
         {IDM_DELETE_OBJECT, IDM_SEND_TO_BACK, IDM_UNDO, IDM_REDO, IDM_PASTE, IDM_NEXT_OBJECT}) {
        EXPECT_FALSE(enabled(id)) << id;
    }
    EXPECT_TRUE(enabled(IDM_CREATE_TEXT));
    Command(IDM_CREATE_TEXT);
    // One object is enough for the step to the next object to be offered.
    for (const int id : {IDM_DELETE_OBJECT, IDM_BRING_TO_FRONT, IDM_UNDO, IDM_NEXT_OBJECT})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(IDM_PASTE)) << "only while a text is being edited";
    Command(IDM_UNDO);
    // Undoing the creation leaves a step that can be done again.
    EXPECT_TRUE(enabled(IDM_REDO));
}

TEST_F(TitleEditing, BringsToFrontAndSendsToBackWithinTheObjects) {
    Open();
    for (int i = 0; i < 3; ++i) Command(IDM_CREATE_GRAPHIC);
    // Creation order is also the order from back to front: a new object goes on top.
    const std::vector<CGlyph*> made = Order();
    ASSERT_EQ(made.size(), 3u);
    const auto [a, b, c] = std::tuple{made[0], made[1], made[2]};

    Select(a);
    Command(IDM_BRING_TO_FRONT);
    // The last place is the front, so a moves to the end while b and c keep their order.
    EXPECT_EQ(Order(), (std::vector{b, c, a}));
    Command(IDM_UNDO);
    EXPECT_EQ(Order(), (std::vector{a, b, c}));
    Select(c);
    Command(IDM_SEND_TO_BACK);
    EXPECT_EQ(Order(), (std::vector{c, a, b}));
    Command(IDM_UNDO);
    EXPECT_EQ(Order(), (std::vector{a, b, c}));
    Command(IDM_REDO);
    EXPECT_EQ(Order(), (std::vector{c, a, b}));
    // Selects c explicitly, so that the next command does not depend on what the redo left
    // selected.
    Select(c);
    Command(IDM_SEND_TO_BACK);  // already at the back
    EXPECT_EQ(Order(), (std::vector{c, a, b}));
}

TEST_F(TitleEditing, DraggingMovesTheObjectAndAnUndoPutsItBack) {
    Open();
    Command(IDM_CREATE_GRAPHIC);
    CGlyph* graphic = Order().at(0);
    const FloatPair before = graphic->GetLocation();
    const POINT middle = PointIn(*graphic, 0.5f, 0.5f);
    // The tracker reads the drag from the queue, as it would from the mouse.
    PostMessageA(Monitor(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(middle.x + 10, middle.y + 5));
    // The object ends up where the pointer is relative to the press, not at the sum of the moves:
    // after (10, 5) and then (30, 20) it has moved by 30 and 20.
    PostMessageA(Monitor(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(middle.x + 30, middle.y + 20));
    PostMessageA(Monitor(), WM_LBUTTONUP, 0, MAKELPARAM(middle.x + 30, middle.y + 20));
    // Comes last and is sent: the press runs the whole drag and returns when it meets the queued
    // release. Sent before the others were queued, it would wait for a release that this thread
    // could no longer post.
    SendMessageA(Monitor(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(middle.x, middle.y));
    const FloatPair after = graphic->GetLocation();
    // Locations are floats, so the comparison is made in whole pixels.
    EXPECT_EQ(RoundHalfAway(after.first), RoundHalfAway(before.first) + 30);
    EXPECT_EQ(RoundHalfAway(after.second), RoundHalfAway(before.second) + 20);
    // A single undo is enough, although the drag had two moves.
    Char(26);
    EXPECT_EQ(RoundHalfAway(graphic->GetLocation().first), RoundHalfAway(before.first));

    // A press on nothing selects nothing.
    SendMessageA(Monitor(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kWidth - 2, kHeight - 2));
    EXPECT_EQ(title_.GetPrimarySelection(), nullptr);
}

// Scripts the next file dialog of this thread: a path chosen, or Cancel.
void AnswerFileDialog(std::string path) {
    // The path is captured by value because the dialog opens after this function has returned.
    test::WhenDialogOpens([path](const win::Controls& dialog) {
        if (path.empty()) return test::Press(dialog, IDCANCEL);
        // The dialog's file name field is either a combo box or a plain edit field, so the text
        // goes into the one that is showing.
        dialog.SetText(IsWindowVisible(dialog.Item(cmb13)) ? cmb13 : edt1, path);
        test::Press(dialog, IDOK);
    });
}

// Saves a title of two objects, then tries to open with Cancel, with a file cut short and with the
// whole file, and last saves over a file that is locked. Only the whole file may replace the title
// and clear its undo history.
TEST_F(TitleEditing, TemplatesReplaceTheTitleOnlyWhenAWholeFileWasRead) {
    Open();
    Command(IDM_CREATE_GRAPHIC);
    Command(IDM_CREATE_TEXT);
    const std::string saved = test::Scratch("vlcg\\two.ist");
    AnswerFileDialog(saved);
    Command(IDM_SAVE_TEMPLATE);
    const auto good = win::ReadWholeFile(saved);
    ASSERT_TRUE(good);
    // The template file holds the saved title byte for byte, with nothing added around it.
    EXPECT_EQ(*good, title_.SaveTitle());

    // Leaves one object, so that a count of 1 means the title was kept and a count of 2 means the
    // template was loaded.
    Command(IDM_DELETE_OBJECT);
    ASSERT_EQ(Count(), 1);
    {
        const test::Messages answers(IDYES);
        AnswerFileDialog("");
        Command(IDM_OPEN_TEMPLATE);
        EXPECT_EQ(answers.Count(Text::TitleOpenTemplateQuestion), 1);
    }
    EXPECT_EQ(Count(), 1) << "Cancel keeps the title";
    // A surviving undo step shows that the editor did not clear the history before it knew whether
    // there was a file to load.
    EXPECT_TRUE(CanUndo());

    const std::string cut = test::Scratch("vlcg\\cut.ist");
    // Everything but the last nine bytes, so that the file starts like a good template and ends
    // too soon.
    test::WriteBytes(cut, media::ByteSpan(*good).first(good->size() - 9));
    {
        const test::Messages answers(IDYES);
        AnswerFileDialog(cut);
        Command(IDM_OPEN_TEMPLATE);
        EXPECT_EQ(answers.Count(Text::CannotWriteFile), 1);
    }
    EXPECT_EQ(Count(), 1) << "a short file keeps the title";
    EXPECT_TRUE(CanUndo());

    {
        const test::Messages answers(IDYES);
        AnswerFileDialog(saved);
        Command(IDM_OPEN_TEMPLATE);
    }
    EXPECT_EQ(Count(), 2);
    // A loaded template starts a new history, since the old steps belong to the objects that it
    // replaced.
    EXPECT_FALSE(CanUndo());

    // A save that cannot replace the file says so and leaves the old template.
    Command(IDM_DELETE_OBJECT);
    {
        // Share mode 0 keeps every other open of the file from succeeding while this handle lives,
        // which makes the save fail.
        const win::Handle holder(
            CreateFileA(saved.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(holder);
        const test::Messages answers;
        AnswerFileDialog(saved);
        // The second script answers the question that follows the file dialog, because the chosen
        // file already exists.
        test::WhenDialogOpens([](const win::Controls& prompt) { test::Press(prompt, IDYES); });
        Command(IDM_SAVE_TEMPLATE);
        EXPECT_EQ(answers.Count(Text::CannotWriteFile), 1);
    }
    // The handle was closed at the end of the block, so the file can be read again and compared
    // with the first save.
    EXPECT_EQ(win::ReadWholeFile(saved), good);
}

TEST_F(TitleEditing, AStoredBlockThatCannotBeReadGoesBackUnchangedUntilAnEdit) {
    const std::vector<uint8_t> damaged = {1, 0, 0x6F, 0, 1, 2, 3};
    {
        const TitleLock lock(title_);
        // The test depends on these bytes being refused; if they loaded, the rest would say
        // nothing about an unreadable block.
        ASSERT_NE(title_.LoadTitle(damaged), FlowError::kNone);
    }
    title_.Block() = damaged;
    // Called before Open, so that the hand-over made on opening already passes the stored bytes
    // on.
    title_.Editor().KeepUnreadableBlock();
    Open();
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0], damaged);
    Command(IDM_CREATE_GRAPHIC);
    // The first edit ends the keeping of the old bytes: from here the host gets a block written
    // from the title, which loads again and holds just the new graphic.
    EXPECT_NE(updates.back(), damaged);
    Title reread;
    const TitleLock lock(reread);
    EXPECT_EQ(reread.LoadTitle(updates.back()), FlowError::kNone);
    EXPECT_EQ(reread.Tree().Count(), 1);
}

// Paints the sheet, whose thread is another, before the picture is taken.
void KeepPicture(const std::string& name, HWND window) {
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    // GDI may hold back drawing calls in a batch, so they are flushed before the window is
    // captured.
    GdiFlush();
    test::KeepScreenshot(name, window);
}

// Chooses a tab as a click on it would.
void ChooseTab(HWND sheet, int index) {
    const HWND tabs = FindWindowExA(sheet, nullptr, WC_TABCONTROLA, nullptr);
    // TCM_SETCURSEL moves the tab without telling the sheet, so the notification that a real click
    // would cause is sent by hand below.
    SendMessageA(tabs, TCM_SETCURSEL, index, 0);
    NMHDR header{.hwndFrom = tabs, .idFrom = 0, .code = static_cast<UINT>(TCN_SELCHANGE)};
    SendMessageA(sheet, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
}

TEST_F(TitleEditing, ThePagesFollowTheSelection) {
    Open();
    CPropKeeper& keeper = Keeper();
    kit::Sheet& sheet = keeper.Sheet();
    // With nothing selected there are two tabs, Prefs at 0 and Properties at 1. The page of a
    // selected object joins as the third, at index 2.
    ASSERT_TRUE(test::WaitUntil([&] { return sheet.PageCount() == 2; }, 5000));
    EXPECT_EQ(sheet.GetActivePage(), &keeper.PropertiesPage());

    // A text while the Properties page is in front: its page joins behind.
    AltKey('T');
    // The selection changes on this thread and the pages change on the sheet's, so each such check
    // polls for up to five seconds instead of looking once.
    EXPECT_TRUE(test::WaitUntil([&] { return keeper.ObjectPage() == &keeper.TextPage(); }, 5000));
    EXPECT_EQ(sheet.GetActivePage(), &keeper.PropertiesPage());
    EXPECT_TRUE(test::WaitUntil(
        [&] { return IsWindowEnabled(GetDlgItem(keeper.PropertiesPage().Hwnd(), IDC_SIZE_WIDTH)); }, 5000));
    KeepPicture("title_properties_page", parent_.Get());
    ChooseTab(sheet.Hwnd(), 2);
    EXPECT_EQ(sheet.GetActivePage(), &keeper.TextPage());
    // Every TrueType family once; none of the symbol fonts.
    const HWND faces = GetDlgItem(keeper.TextPage().Hwnd(), IDC_TEXT_TYPEFACE);
    EXPECT_GT(SendMessageA(faces, CB_GETCOUNT, 0, 0), 0);
    EXPECT_NE(SendMessageA(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>("Liberation Sans")),
              CB_ERR);
    EXPECT_EQ(
        SendMessageA(faces, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Symbol")),
        CB_ERR);
    // Under Wine Liberation Sans stands in for Arial: the list shows it, and the text keeps its own face.
    EXPECT_EQ(win::WindowText(faces), "Liberation Sans");
    EXPECT_EQ(keeper.GetFontProps().faceName, "Arial");
    KeepPicture("title_text_page", parent_.Get());

    // A graphic while the Prefs page is in front: its page comes to the front.
    ChooseTab(sheet.Hwnd(), 0);
    KeepPicture("title_prefs_page", parent_.Get());
    AltKey('G');
    EXPECT_TRUE(test::WaitUntil([&] { return keeper.ObjectPage() == &keeper.GraphicPage(); }, 5000));
    EXPECT_EQ(sheet.GetActivePage(), &keeper.GraphicPage());
    KeepPicture("title_graphic_page", parent_.Get());

    // The page's values are the keeper's answers: the graphic's size as the glyph has it.
    const FloatPair size = title_.GetPrimarySelection()->GetSize();
    // The keeper's size is filled in on the sheet's thread, so it may lag behind the glyph for a
    // moment.
    EXPECT_TRUE(test::WaitUntil([&] { return keeper.GetSize() == size; }, 5000));

    // A press in the empty corner clears the selection, which takes the object's page away again
    // and leaves the two fixed tabs.
    SendMessageA(Monitor(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(kWidth - 2, kHeight - 2));
    EXPECT_TRUE(
        test::WaitUntil([&] { return keeper.ObjectPage() == nullptr && sheet.PageCount() == 2; }, 5000));
    EXPECT_EQ(sheet.GetActivePage(), &keeper.PropertiesPage());
}

TEST_F(TitleEditing, ThePagesReadOnlyObjectsThatTheTitleStillHolds) {
    Open();
    Command(IDM_CREATE_GRAPHIC);
    const HWND width = GetDlgItem(Keeper().PropertiesPage().Hwnd(), IDC_SIZE_WIDTH);
    ASSERT_TRUE(test::WaitUntil([&] { return IsWindowEnabled(width); }, 5000));
    {
        // The sheet hears of the object, which is freed before the sheet may look at it.
        const TitleLock lock(title_);
        // The lock is held from this notice until the object is gone, so the sheet cannot read the
        // title in between and later has to cope with a pointer to a freed object.
        Keeper().NotifyGlyphChanged(title_.Tree().At(0));
        title_.DeleteSelection();
        // The undo history would otherwise keep the deleted object alive.
        title_.GetCommandStack().Clear();
        title_.SetPrimarySelection(nullptr);
    }
    // The field going grey shows that the sheet looked for the object in the title and did not
    // find it.
    EXPECT_TRUE(test::WaitUntil([&] { return !IsWindowEnabled(width); }, 5000));
}

// The face colour as the raster is drawn with it.
uint32_t Drawn(const CGlyph& glyph) {
    // This is not the same as the first of GetColors(), which is the colour that the title keeps.
    // The two differ while a colour is being tried in the picker.
    return glyph.FaceColor()->RgbFirst();
}

// The visible dialog boxes of a thread.
std::vector<HWND> DialogsOf(DWORD thread) {
    std::vector<HWND> dialogs;
    // The callback can capture nothing, so the vector travels as its LPARAM. The enumeration is
    // over before the call returns, which keeps the pointer to the local vector valid.
    EnumThreadWindows(
        thread, [](HWND window, LPARAM found) __stdcall->BOOL {
            if (IsWindowVisible(window) && win::IsDialog(window)) {
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(window);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&dialogs));
    return dialogs;
}

TEST_F(TitleEditing, ClosingWhileThePickerRunsEndsItAndIgnoresItsColour) {
    Open();
    AltKey('G');
    const HWND page = Keeper().PropertiesPage().Hwnd();
    const HWND swatch = GetDlgItem(page, IDC_FRONT_SWATCH);
    ASSERT_TRUE(test::WaitUntil([&] { return IsWindowEnabled(swatch); }, 5000));
    const uint32_t before = Order().at(0)->GetColors().colors[0];

    // The picker runs modally on the sheet's thread, a colour tried but not taken.
    PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_FRONT_SWATCH, BN_CLICKED),
                 reinterpret_cast<LPARAM>(swatch));
    // The click was posted because a sent one would return only after the modal picker had closed,
    // and nothing could then work the picker.
    const DWORD thread = CPropKeeper::SheetThreadId();
    ASSERT_TRUE(test::WaitUntil([&] { return DialogsOf(thread).size() == 1; }, 5000));
    const HWND picker = DialogsOf(thread).front();
    SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDC_FIRST_BASIC + 2, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(picker, IDC_FIRST_BASIC + 2)));
    // The picker is now in the middle of its work: the tried colour is drawn and neither OK nor
    // Cancel has been pressed.
    ASSERT_TRUE(test::WaitUntil([&] { return Drawn(*Order().at(0)) != before; }, 5000));

    const HWND sheet = Keeper().SheetWindow();
    const auto started = std::chrono::steady_clock::now();
    // The sheet's thread is inside the picker's message loop, so closing has to end the picker
    // before the sheet can go.
    title_.Editor().Close();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    EXPECT_FALSE(IsWindow(picker));
    EXPECT_FALSE(IsWindow(sheet));
    EXPECT_EQ(Order().at(0)->GetColors().colors[0], before) << "the tried colour is not kept";
    // Both the kept and the drawn colour are checked, since resetting only one would leave the
    // picture and the stored title apart.
    EXPECT_EQ(Drawn(*Order().at(0)), before);

    // The thread is free for the next opening.
    Open();
    // The same thread id and a live sheet show that the thread came out of the picker's loop.
    EXPECT_EQ(CPropKeeper::SheetThreadId(), thread);
    EXPECT_TRUE(IsWindow(Keeper().SheetWindow()));
}

// A click into the selected text edits it where it was clicked, in the effect's own monitor and in the
// program monitor alike, even where the picture does not start at the window's corner.
TEST_F(TitleEditing, AClickIntoTheSelectedTextEditsItAtThatPointInEitherMonitor) {
    Open();
    // The window is 40 wider and 20 higher than the frame, so this origin leaves an equal margin
    // on opposite sides. An editor that ignored it would miss by 20 and 10 pixels.
    constexpr POINT kProgramOrigin{20, 10};
    const win::OwnedWindow program(CreateWindowExA(0, "TitleTestMonitor", "Playback", WS_POPUP | WS_VISIBLE,
                                                   20, 300, kWidth + 40, kHeight + 20, nullptr, nullptr,
                                                   win::ThisModule(), nullptr));
    SetWindowLongPtrA(program.Get(), PreviewLong::kNumber, 1);
    PreviewToolsNotifyStruct notification;
    notification.Window = program.Get();
    notification.Message = kPreviewToolsPaint;
    notification.Format.Width = kWidth;
    notification.Format.Height = kHeight;
    notification.PictureLeft = kProgramOrigin.x;
    notification.PictureTop = kProgramOrigin.y;
    notification.PictureRight = kProgramOrigin.x + kWidth;
    notification.PictureBottom = kProgramOrigin.y + kHeight;
    notification.FrameCount = kFrames;
    // Shows the editor a second monitor while it still has the first, so both are taken over at
    // once.
    EXPECT_EQ(title_.Editor().Notify(notification), 1);

    struct Case {
        HWND window;
        POINT origin;
    };
    // Both rounds work on the same title, and each deletes its text at the end so that the next
    // one starts empty.
    for (const Case& row : {Case{Monitor(), {0, 0}}, Case{program.Get(), kProgramOrigin}}) {
        SCOPED_TRACE(row.window == Monitor() ? "effect monitor" : "program monitor");
        // The text is always made from the effect's monitor; the clicks and letters then go to the
        // window of this round.
        AltKey('T');
        auto* text = dynamic_cast<CTextGlyph*>(title_.GetPrimarySelection());
        ASSERT_NE(text, nullptr);
        const POINT inText = PointIn(*text, 0.5f, 0.5f);
        // Mouse positions are relative to the window: the frame's point (100, 50) is (120, 60) in
        // the program monitor and stays (100, 50) in the other.
        const LPARAM middle = MAKELPARAM(row.origin.x + inText.x, row.origin.y + inText.y);
        SendMessageA(row.window, WM_CHAR, 'x', 1);  // not editing yet: the host's
        EXPECT_EQ(text->Text(), "text");
        RedrawWindow(Monitor(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // lays the text out
        // The release is queued first, so that a press which waits for the end of a drag finds it
        // at once and counts as a plain click.
        PostMessageA(row.window, WM_LBUTTONUP, 0, middle);
        SendMessageA(row.window, WM_LBUTTONDOWN, MK_LBUTTON, middle);  // the new text was selected
        ASSERT_TRUE(text->IsEditing());
        const int caret = text->CaretIndex();
        EXPECT_GT(caret, 0) << "the caret goes where the text was clicked";
        // The text has four letters, so a caret strictly between 0 and 4 lies inside it; 0 or 4
        // would mean that the click was taken for one of its ends.
        EXPECT_LT(caret, 4);
        SendMessageA(row.window, WM_CHAR, 'x', 1);
        // The letter goes in at the caret: at 2, "text" becomes "texxt".
        EXPECT_EQ(text->Text(), std::string("text").insert(static_cast<size_t>(caret), "x"));
        RedrawWindow(Monitor(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        SendMessageA(row.window, WM_KEYDOWN, VK_LEFT, 1);
        // Typing moved the caret one place on, and the Left key brings it back to where the click
        // had put it.
        EXPECT_EQ(text->CaretIndex(), caret);
        // The caret shows in this window, inside the text's box there.
        GUITHREADINFO shown{.cbSize = sizeof(GUITHREADINFO)};
        // Both monitors belong to this thread, so its GUI state tells which of them has the caret.
        // The caret's rectangle is in that window's client coordinates, like the box below.
        ASSERT_TRUE(GetGUIThreadInfo(GetCurrentThreadId(), &shown));
        EXPECT_EQ(shown.hwndCaret, row.window);
        const POINT topLeft = PointIn(*text, 0, 0), bottomRight = PointIn(*text, 1, 1);
        const RECT box{row.origin.x + topLeft.x, row.origin.y + topLeft.y, row.origin.x + bottomRight.x,
                       row.origin.y + bottomRight.y};
        EXPECT_GT(shown.rcCaret.left, box.left);
        EXPECT_LT(shown.rcCaret.left, box.right);
        EXPECT_GE(shown.rcCaret.top, box.top);
        EXPECT_LE(shown.rcCaret.bottom, box.bottom);
        SendMessageA(row.window, WM_CHAR, 26, 1);  // Ctrl+Z
        EXPECT_EQ(text->Text(), "text");
        AltKey('D');
        ASSERT_EQ(Count(), 0);
    }
}

// Without a primary selection every selected object is secondary: the pointer over it offers to move it,
// never to size it.
TEST_F(TitleEditing, SecondaryObjectsOfferNoSizingCursor) {
    Open();
    Command(IDM_CREATE_GRAPHIC);
    CGlyph* graphic = Order().at(0);
    // The middle of the right edge, moved one pixel outward so that the pointer is on the sizing
    // handle beside the box and not on the object itself.
    POINT side = PointIn(*graphic, 1, 0.5f);
    ++side.x;
    // SetCursorPos takes screen coordinates.
    ClientToScreen(Monitor(), &side);
    ASSERT_TRUE(SetCursorPos(side.x, side.y));
    const auto cursor = [&] {
        // Asks the window to choose a cursor for the place where the pointer really is, then reads
        // what it chose.
        SendMessageA(Monitor(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Monitor()), MAKELPARAM(HTCLIENT, 0));
        return GetCursor();
    };
    EXPECT_EQ(cursor(), LoadCursorA(nullptr, IDC_SIZEWE)) << "the primary selection sizes";
    {
        const TitleLock lock(title_);
        // The object stays selected but is no longer primary. The mark on the object and the
        // title's own pointer are cleared together so that they agree.
        graphic->SetPrimary(false);
        title_.SetPrimarySelection(nullptr);
    }
    EXPECT_EQ(cursor(), LoadCursorA(nullptr, IDC_SIZEALL));
}

// A colour tried in the picker is only drawn; OK keeps it in one step that undo takes back to the colour
// from before the picker opened, and Cancel leaves everything as it was.
TEST_F(TitleEditing, AColourChosenInThePickerIsOneStepThatUndoTakesBack) {
    Open();
    AltKey('G');
    CGlyph& graphic = *Order().at(0);
    const HWND page = Keeper().PropertiesPage().Hwnd();
    const HWND swatch = GetDlgItem(page, IDC_FRONT_SWATCH);
    ASSERT_TRUE(test::WaitUntil([&] { return IsWindowEnabled(swatch); }, 5000));
    const uint32_t before = graphic.GetColors().colors[0];
    const DWORD thread = CPropKeeper::SheetThreadId();
    // Cancel goes first because it must leave the old colour in place, which gives the OK round
    // the same starting point.
    for (const int answer : {IDCANCEL, IDOK}) {
        SCOPED_TRACE(answer);
        // Counted anew in each round, so that the checks measure only what this answer added.
        const int steps = title_.GetCommandStack().Count();
        PostMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_FRONT_SWATCH, BN_CLICKED),
                     reinterpret_cast<LPARAM>(swatch));
        ASSERT_TRUE(test::WaitUntil([&] { return DialogsOf(thread).size() == 1; }, 5000));
        const HWND picker = DialogsOf(thread).front();
        SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDC_FIRST_BASIC + 2, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(picker, IDC_FIRST_BASIC + 2)));
        ASSERT_TRUE(test::WaitUntil([&] { return Drawn(graphic) != before; }, 5000));
        const uint32_t tried = Drawn(graphic);
        EXPECT_EQ(graphic.GetColors().colors[0], before) << "a tried colour is only drawn";
        SendMessageA(picker, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(picker, answer)));
        ASSERT_TRUE(test::WaitUntil([&] { return DialogsOf(thread).empty(); }, 5000));
        // The next round clicks the swatch again, which works only once it is enabled.
        ASSERT_TRUE(test::WaitUntil([&] { return IsWindowEnabled(swatch); }, 5000));
        if (answer == IDCANCEL) {
            ASSERT_TRUE(test::WaitUntil([&] { return Drawn(graphic) == before; }, 5000));
            EXPECT_EQ(graphic.GetColors().colors[0], before);
            EXPECT_EQ(title_.GetCommandStack().Count(), steps);
            continue;
        }
        // However the colour was tried, OK adds exactly one step.
        ASSERT_TRUE(test::WaitUntil([&] { return title_.GetCommandStack().Count() == steps + 1; }, 5000));
        EXPECT_EQ(graphic.GetColors().colors[0], tried);
        Char(26);  // Ctrl+Z
        // Undo runs within the sent key message, so the kept and the drawn colour can be checked
        // at once, without waiting.
        EXPECT_EQ(graphic.GetColors().colors[0], before);
        EXPECT_EQ(Drawn(graphic), before);
        Char(25);  // Ctrl+Y
        EXPECT_EQ(graphic.GetColors().colors[0], tried);
        EXPECT_EQ(Drawn(graphic), tried);
    }
}

// A spin's arrow as the up-down control reports it to its page.
void Spin(HWND page, int spinId, int delta) {
    // Only the change is filled in and the position stays zero, so the new value has to come from
    // the page's field and not from the control. The structure may live on the stack because the
    // message is sent and handled before the function returns.
    NMUPDOWN change{};
    change.hdr = {.hwndFrom = GetDlgItem(page, spinId),
                  .idFrom = static_cast<UINT_PTR>(spinId),
                  .code = static_cast<UINT>(UDN_DELTAPOS)};
    change.iDelta = delta;
    SendMessageA(page, WM_NOTIFY, spinId, reinterpret_cast<LPARAM>(&change));
}

TEST_F(TitleEditing, TypedValuesWaitForAPauseAndSpinsApplyAtOnce) {
    Open();
    AltKey('G');
    CGlyph* graphic = Order().at(0);
    const HWND page = Keeper().PropertiesPage().Hwnd();
    const HWND width = GetDlgItem(page, IDC_SIZE_WIDTH);
    // Waits until the page has taken over the new graphic, whose width is 80; text set earlier
    // could be overwritten when the page fills its fields.
    ASSERT_TRUE(
        test::WaitUntil([&] { return IsWindowEnabled(width) && win::WindowText(width) == "80"; }, 5000));
    const int steps = title_.GetCommandStack().Count();

    SetWindowTextA(width, "9");
    SetWindowTextA(width, "95");
    EXPECT_EQ(graphic->GetSize().first, 80.0f) << "a typed value waits for the pause";
    EXPECT_TRUE(test::WaitUntil([&] { return graphic->GetSize().first == 95.0f; }, 5000));
    // The two quick changes make one step: the 9 that was there for a moment never became a width.
    EXPECT_EQ(title_.GetCommandStack().Count(), steps + 1);

    Spin(page, IDC_SIZE_WIDTH_SPIN, 1);
    EXPECT_EQ(graphic->GetSize().first, 96.0f) << "a spin applies at once";
    EXPECT_EQ(win::WindowText(width), "96");

    const HWND direction = GetDlgItem(page, IDC_SHADOW_DIRECTION);
    SetWindowTextA(direction, "315");
    // The 315 was set just before and its pause has not passed, so the spin must work from the
    // text in the field. One step up comes round to 0, and one step down from there returns to
    // 315.
    Spin(page, IDC_SHADOW_DIRECTION_SPIN, 1);
    EXPECT_EQ(win::WindowText(direction), "0");
    Spin(page, IDC_SHADOW_DIRECTION_SPIN, -1);
    EXPECT_EQ(win::WindowText(direction), "315");
    EXPECT_EQ(graphic->GetShadow().direction, 315);

    // Sub-pixel sizes need anti-aliasing, both ways round.
    const HWND prefs = Keeper().PrefsPage().Hwnd();
    const auto click = [&](int id, bool checked) {
        // Setting the check mark sends no click, so the command is sent after it, when the page
        // can already read the new state.
        CheckDlgButton(prefs, id, checked);
        SendMessageA(prefs, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(prefs, id)));
    };
    // Turning anti-aliasing off takes sub-pixel sizes with it, and turning those on brings
    // anti-aliasing back.
    click(IDC_PREF_ANTI_ALIAS, false);
    EXPECT_EQ(title_.GetPrefs()[Pref::kSubpixelSize], 0);
    click(IDC_PREF_SUBPIXEL_SIZE, true);
    EXPECT_EQ(title_.GetPrefs()[Pref::kAntiAlias], 1);
}

TEST(AboutBox, ShowsTheNameVersionAndPictures) {
    std::string text;
    bool pictures = false;
    // Show does not return until the box is closed, so the script may write to these locals by
    // reference. It has to read the controls before it presses OK, while they still exist.
    test::WhenDialogOpens([&](const win::Controls& box) {
        text = box.GetText(IDC_ABOUT_TEXT);
        pictures = SendMessageA(box.Item(IDC_ABOUT_ICON), STM_GETIMAGE, IMAGE_BITMAP, 0) &&
                   SendMessageA(box.Item(IDC_ABOUT_PICTURE), STM_GETIMAGE, IMAGE_BITMAP, 0);
        KeepPicture("title_about_box", box.Hwnd());
        test::Press(box, IDOK);
    });
    // IDOK is 1, so this is the button that the script pressed.
    EXPECT_EQ(CAboutBoxDlg().Show(nullptr), 1);
    EXPECT_EQ(text, "Ondrel glyphfx \n Version 1.0");
    EXPECT_TRUE(pictures);
}

TEST(PropertiesPage, SwapsRedAndBlueAndKeepsTheGlyphsAlpha) {
    // A COLORREF has red in its lowest byte: 0xFF336699 loses its alpha, and red 33 and blue 99
    // change places, which gives 0x00996633.
    EXPECT_EQ(CLocSizePage::ToColorRef(0xFF336699), 0x00996633u);
    // The second argument gives only its alpha: pure red from the first and 0x80 from the second
    // make 0x80FF0000, and the white in the second is ignored.
    EXPECT_EQ(CLocSizePage::ToRgba(0x000000FF, 0x80FFFFFF), 0x80FF0000u);
    EXPECT_EQ(CLocSizePage::ToRgba(CLocSizePage::ToColorRef(0x40123456), 0x40000000), 0x40123456u);
}

}  // namespace
}  // namespace glyphfx
