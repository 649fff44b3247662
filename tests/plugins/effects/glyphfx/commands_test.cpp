// Every change to a title is a command that undoes and redoes.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

#include "tests/plugins/effects/glyphfx/title_builder.h"

namespace test {
namespace {

// Titles are changed through commands, and the tests walk back and forth over them with undo and
// redo, comparing values and often addresses as well. Equal addresses show that the same objects
// came back, not copies with the same contents. To check ownership, the global allocation
// operators are replaced for the whole program and count live blocks, which must return to their
// old number once a title is gone. The remaining tests cover the title's lock, the clipboard, and
// a colour reset that leaves no command behind.
std::vector<const CMiniOneCharGlyph*> Characters(const CTextGlyph& text) {
    std::vector<const CMiniOneCharGlyph*> characters;
    for (int index = 0; index < text.CharCount(); ++index) characters.push_back(&text.CharAt(index));
    return characters;
}

TEST(TitleCommands, CreateAnObjectThatUndoAndRedoTakeAndGiveBack) {
    TestTitle title;
    CGraphicGlyph& graphic = title.Graphic();
    EXPECT_EQ(title.GetPrimarySelection(), &graphic);
    // The new object takes a quarter of the frame in each direction: 720 / 4 is 180 and 576 / 4 is
    // 144.
    EXPECT_EQ(graphic.GetSize(), (FloatPair{180, 144}));
    EXPECT_EQ(graphic.GetLocation(), (FloatPair{0, 0}));
    EXPECT_EQ(graphic.GetColors().colors[0], Rgba(255, 128, 64));
    title.Undo();
    EXPECT_EQ(title.Tree().Count(), 0);
    EXPECT_EQ(title.GetPrimarySelection(), nullptr);
    title.Redo();
    ASSERT_EQ(title.Tree().Count(), 1);
    // The reference from before the undo must still be good, so the undone object is kept alive
    // and put back, not built anew.
    EXPECT_EQ(title.Tree().At(0), &graphic);
    EXPECT_EQ(title.GetPrimarySelection(), &graphic);
}

TEST(TitleCommands, TypeIntoTextAndRedoWithTheSameCharacters) {
    TestTitle title;
    CTextGlyph& text = title.Text();
    EXPECT_EQ(text.Text(), "text");
    EXPECT_EQ(text.CaretIndex(), 4);
    EXPECT_FALSE(text.IsEditing());
    EXPECT_EQ(text.GetColors().colors[0], Rgba(0, 0, 255));
    EXPECT_EQ(text.CreateTypeCommand('a'), nullptr);  // not editing

    text.SetEditing(true);
    EXPECT_EQ(text.CreateTypeCommand('\t'), nullptr);
    EXPECT_EQ(text.CreateTypeCommand('\n'), nullptr);
    title.Type(text, "ab");
    const auto typed = Characters(text);
    // Each typed character is a step of its own, so "ab" takes two undos.
    title.Undo();
    title.Undo();
    EXPECT_EQ(text.Text(), "text");
    title.Redo();
    title.Redo();
    EXPECT_EQ(text.Text(), "textab");
    EXPECT_EQ(Characters(text), typed);

    // Backspace at the start and Delete at the end make nothing.
    text.SetCaret(0);
    EXPECT_EQ(text.CreateDeleteCommand(8), nullptr);
    text.SetCaret(text.CharCount());
    EXPECT_EQ(text.CreateDeleteCommand(46), nullptr);
    // The caret stands at the end, so Backspace takes the b. Undoing that must return the very
    // same character object, as the comparison with the earlier pointers shows.
    title.Run(text.CreateDeleteCommand(8));
    EXPECT_EQ(text.Text(), "texta");
    title.Undo();
    EXPECT_EQ(Characters(text), typed);
}

TEST(TitleCommands, PasteTakesLineBreaksAndUndoesAsManyCharacters) {
    TestTitle title;
    CTextGlyph& text = title.Text();
    text.SetEditing(true);
    text.SetCaret(2);
    // The line break of two characters becomes a single \r and the tab is dropped, so four
    // characters go in at 2 and the caret ends at 6. One undo takes all four out.
    title.Run(text.PasteText("a\r\nb\tc"));
    EXPECT_EQ(text.Text(), "tea\rbcxt");
    EXPECT_EQ(text.CaretIndex(), 6);
    title.Undo();
    EXPECT_EQ(text.Text(), "text");
    title.Redo();
    EXPECT_EQ(text.Text(), "tea\rbcxt");
    EXPECT_EQ(FilteredPaste(std::string(70000, 'x')).size(), kLongestPaste);
}

TEST(TitleCommands, MoveAtAFrameWithoutAKeyMakesOneThatUndoTakesAway) {
    TestTitle title;
    CGraphicGlyph& graphic = title.Graphic();
    title.Animate(graphic, {.locationAnimated = true});
    title.Move(graphic, 100, 0);  // at frame 0
    title.SetFramePosition({10, 11});
    title.Move(graphic, 200, 50);
    title.SetFramePosition({5, 11});
    // Changing the frame position is followed by Interpolate before the location is read. Halfway
    // between 100 at frame 0 and 200 at frame 10 it is 100 + 100 * 5 / 10 = 150.
    graphic.Interpolate();
    EXPECT_NEAR(graphic.GetLocation().first, 150, 1e-3);

    title.Move(graphic, 10, 20);
    EXPECT_EQ(graphic.LocationKeys()->GetKeyFrameFrames(), (std::vector<int>{0, 5, 10}));
    title.Undo();
    EXPECT_EQ(graphic.LocationKeys()->GetKeyFrameFrames(), (std::vector<int>{0, 10}));
    // With the key at 5 gone, the location is worked out from frames 0 and 10 again and returns to
    // 150.
    graphic.Interpolate();
    EXPECT_NEAR(graphic.GetLocation().first, 150, 1e-3);
    title.Redo();
    EXPECT_EQ(graphic.LocationKeys()->GetKeyFrameFrames(), (std::vector<int>{0, 5, 10}));
    graphic.Interpolate();
    EXPECT_NEAR(graphic.GetLocation().first, 10, 1e-3);

    // At a frame that has a key the old location goes back into it.
    title.SetFramePosition({10, 11});
    // This brings the glyph to the 200 stored at frame 10, which is then the old location that
    // undo has to restore after the move to 300.
    graphic.Interpolate();
    title.Move(graphic, 300, 50);
    title.Undo();
    EXPECT_EQ(graphic.LocationKeys()->GetKeyFrameFrames(), (std::vector<int>{0, 5, 10}));
    graphic.Interpolate();
    EXPECT_NEAR(graphic.GetLocation().first, 200, 1e-3);
}

TEST(TitleCommands, ANewCommandAfterUndoDropsWhatWasUndone) {
    TestTitle title;
    CGraphicGlyph& graphic = title.Graphic();
    title.Move(graphic, 1, 1);
    title.Move(graphic, 2, 2);
    title.Undo();
    title.Undo();
    title.Move(graphic, 3, 3);
    EXPECT_FALSE(title.GetCommandStack().CanRedo());
    // The two are the creation of the graphic and the move to 3, 3; the undone moves no longer
    // count.
    EXPECT_EQ(title.GetCommandStack().Count(), 2);
}

TEST(TitleCommands, SizeATextThatKeepsItsAspectByItsHeight) {
    TestTitle title;
    CTextGlyph& text = title.Text("Wide");
    float ratio = 0;
    // The gutter starts at -1 so that the 0 checked below must have been written by the call.
    int gutter = -1;
    ASSERT_TRUE(text.GetAspect(ratio, gutter));
    EXPECT_EQ(gutter, 0);
    title.Size(text, 10, 100);
    EXPECT_EQ(text.GetSize().second, 100);
    // The tolerance of half a unit allows for a width rounded to a whole number, and the rest for
    // float error.
    EXPECT_NEAR(text.GetSize().first, 100 * ratio, 0.5f + 1e-3f);
    // A height of 2 is below the least height and is raised to 6.
    title.Size(text, static_cast<int>(text.GetSize().first), 2);
    EXPECT_EQ(text.GetSize().second, 6);
    EXPECT_GE(text.GetSize().first, 6);

    // Without the aspect the columns' gutter is the least width.
    title.Run(std::make_unique<CChangeTextPropCommand>(&text, text.GetTextProps(), TextProps{0, 3, 40}));
    title.Size(text, 1, 1);
    EXPECT_EQ(text.GetSize(), (FloatPair{46, 6}));
}

TEST(TitleCommands, DeleteAndZOrderKeepTheirPlaceAcrossUndo) {
    TestTitle title;
    CGlyph& back = title.Graphic();
    CGlyph& middle = title.Text();
    CGlyph& front = title.Graphic();
    title.Select(&middle);
    title.DeleteSelection();
    EXPECT_EQ(title.Tree().Count(), 2);
    title.Undo();
    ASSERT_EQ(title.Tree().Count(), 3);
    // The deleted object returns to index 1, between the other two, and not to the front. Index 0
    // is the back of the title.
    EXPECT_EQ(title.Tree().At(1), &middle);
    EXPECT_EQ(title.GetPrimarySelection(), &middle);

    const auto order = [&] {
        std::vector<CGlyph*> glyphs;
        for (int index = 0; index < title.Tree().Count(); ++index) glyphs.push_back(title.Tree().At(index));
        return glyphs;
    };
    // The tree makes these changes as commands too, which is why a single undo below reverses just
    // the later of the two.
    title.Tree().SendToBack(front);
    EXPECT_EQ(order(), (std::vector<CGlyph*>{&front, &back, &middle}));
    title.Tree().BringToFront(back);
    EXPECT_EQ(order(), (std::vector<CGlyph*>{&front, &middle, &back}));
    title.Undo();
    EXPECT_EQ(order(), (std::vector<CGlyph*>{&front, &back, &middle}));
    title.Undo();
    EXPECT_EQ(order(), (std::vector<CGlyph*>{&back, &middle, &front}));
}

}  // namespace

// Blocks allocated and not yet freed by this program's code.
std::atomic<long> liveBlocks = 0;

}  // namespace test

// A request for zero bytes asks malloc for one, since malloc may answer null for zero while
// operator new must not. The counter is atomic because threads may allocate at the same time.
void* operator new(size_t size) {
    if (void* block = std::malloc(size ? size : 1)) {
        ++test::liveBlocks;
        return block;
    }
    throw std::bad_alloc();
}
void operator delete(void* block) noexcept {
    // Deleting null is legal and was never counted, so it must leave before the counter goes down.
    if (!block) return;
    --test::liveBlocks;
    std::free(block);
}
// The compiler may pick this sized form for a plain delete, so it forwards to the one above to
// keep the count right.
void operator delete(void* block, size_t) noexcept {
    operator delete(block);
}

namespace test {
namespace {

// Every object belongs either to the tree or to one command, whatever was undone: destroying the title
// frees every block it made, and each once.
TEST(TitleCommands, DestroyingTheTitleInAnyStateFreesEverything) {
    for (int undone = 0; undone <= 7; ++undone) {
        // The count is taken before the title exists, and the inner block destroys the title
        // before the count is read again.
        const long before = liveBlocks;
        {
            TestTitle title;
            CTextGlyph& text = title.Text();
            text.SetEditing(true);
            title.Type(text, "xy");
            title.Run(text.PasteText("pq"));
            CGraphicGlyph& graphic = title.Graphic();
            title.Animate(graphic, {.locationAnimated = true});
            title.SetFramePosition({5, 11});
            title.Move(graphic, 5, 5);
            title.Select(&graphic);
            title.DeleteSelection();
            for (int step = 0; step < undone; ++step) title.Undo();
            // After an odd number of undos a new command drops the undone ones, so their objects
            // have to be freed at that moment and not again with the title. The even numbers leave
            // them waiting for a redo when the title is destroyed.
            if (undone % 2) title.Move(text, 5, 5);
        }
        // The count is copied to a plain value first, so nothing the assertion allocates can enter
        // the comparison.
        const long after = liveBlocks;
        EXPECT_EQ(after, before) << undone;
    }
}

TEST(TitleCommands, PropertyChangesUndo) {
    TestTitle title;
    CTextGlyph& text = title.Text();
    const FontProps font{"Liberation Mono", true, true, false};
    title.Run(std::make_unique<CChangeFontPropCommand>(&text, text.GetFontProps(), font));
    EXPECT_EQ(text.GetFontProps(), font);
    title.Undo();
    EXPECT_EQ(text.GetFontProps(), FontProps{});

    ShadowRecord shadow = text.GetShadow();
    EXPECT_EQ(shadow, ShadowRecord{});
    shadow.offsetPixels = 12;
    title.Run(std::make_unique<CChangeShadowPropCommand>(&text, text.GetShadow(), shadow));
    // Only the pixels were changed, yet the fraction follows: 12 pixels of a frame 576 high, about
    // 0.0208.
    EXPECT_NEAR(text.GetShadow().fraction, 12.0f / 576, 1e-6);
    title.Undo();
    EXPECT_EQ(text.GetShadow().offsetPixels, 0);
}

TEST(TitleLock, IsReEntrantAndHandsTheTitleOver) {
    CTitleFx title;
    title.Lock();
    title.Lock();
    std::atomic<bool> had = false;
    std::thread other([&] {
        const TitleLock lock(title);
        had = true;
    });
    // One of two locks is given back, so the title must stay held. The sleep gives the other
    // thread time to get in if it wrongly could.
    title.Unlock();
    Sleep(50);
    EXPECT_FALSE(had);  // still held once
    title.Unlock();
    // Joining before the second unlock would wait forever, because the other thread needs the lock
    // to finish.
    other.join();
    EXPECT_TRUE(had);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

void PutOnClipboard(std::string_view text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The clipboard takes movable memory, and CF_TEXT has to end in a zero, hence the extra byte.
    // Once SetClipboardData succeeds the system owns the block, so it is not freed here.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    auto* bytes = static_cast<char*>(GlobalLock(memory));
    std::memcpy(bytes, text.data(), text.size());
    bytes[text.size()] = 0;
    GlobalUnlock(memory);
    SetClipboardData(CF_TEXT, memory);
    CloseClipboard();
}

TEST(TitleCommands, PasteTheClipboardsTextOnlyWhileEditing) {
    TestTitle title;
    CTextGlyph& text = title.Text();
    PutOnClipboard("a\r\nb");
    EXPECT_EQ(text.Paste(), nullptr);
    text.SetEditing(true);
    // With the caret at 0 the pasted text lands before "text", and its line break shrinks to a
    // single \r.
    text.SetCaret(0);
    title.Run(text.Paste());
    EXPECT_EQ(text.Text(), "a\rbtext");
    // The clipboard was closed again.
    ASSERT_TRUE(OpenClipboard(nullptr));
    CloseClipboard();
}

// A cancelled colour choice puts the colours back at once, without a command, and recolours the raster.
TEST(TitleCommands, ResetColoursWithoutAStepAndRecolourTheRaster) {
    TestTitle title;
    CGraphicGlyph& graphic = title.Graphic();
    CAlphaAgent agent(CAlphaAgent::Mode::Output);
    title.SetFrameSize(720, 576, false, false, &agent);
    // This first drawing makes the picture in the old colour, so the last check can tell a
    // recoloured raster from one that was never drawn before.
    title.DrawFrame(agent);
    TestTitle other;
    CGraphicGlyph& source = other.Graphic();
    AllColorProps green = source.GetColors();
    green.colors[0] = Rgba(0, 255, 0);
    source.ApplyAllColors(green);
    const int steps = title.GetCommandStack().Count();
    // The reset takes the colours from the glyph of the other title and applies them in the call
    // itself; the number of steps stays the same.
    graphic.CreatePropertyCommand(source, PropertyKind::kColorReset);
    EXPECT_EQ(title.GetCommandStack().Count(), steps);
    title.TitleChanged(false);
    title.DrawFrame(agent);
    // The graphic sits at 0, 0 and is 180 by 144, so the pixel at 10, 10 from the top lies inside
    // it.
    EXPECT_EQ(agent.Image().Row(10, kFromTop)[10], Rgba(0, 255, 0));
}

}  // namespace
}  // namespace test
