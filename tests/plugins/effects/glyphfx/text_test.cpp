// Text laid out in its box: against ImageMagick's drawing of the same string, and by its own rules.
#include <gtest/gtest.h>

#include <climits>

#include "libs/media/text.h"
#include "tests/plugins/effects/glyphfx/title_builder.h"
#include "tests/plugins/effects/support/effect_host.h"
#include "tests/support/tools.h"

namespace test {
namespace {

// Starts inside out, so the first inked pixel sets all four sides. With no ink right stays -1, and
// the tests use that as the sign of an empty picture.
struct Box {
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;  // included
};

// Takes the alpha from a function of x and y, with y from the top, so that one search serves both
// the effect's pictures and ImageMagick's. Turning the rows over is left to that function. Pixels
// below half alpha do not count as ink.
template <typename Alpha>
Box BoxOf(int width, int height, Alpha alpha) {
    Box box;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (alpha(x, y) < 128) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
                   std::max(box.bottom, y)};
        }
    }
    return box;
}

// Renders the first of 10 frames at 720 by 576, the frame size TestTitle has by default, so places
// in the title are also places in the picture.
EffectPicture RenderTitle(const media::Bytes& title, int quality = kBestQuality) {
    const OpenedEffect effect("EFFECTS\\glyphfx.vfx", 1, 0, title);
    EffectPicture output(720, 576, kUnwritten);
    EXPECT_TRUE(effect.ExecuteInto({}, output, {0, 10, 0, quality}));
    return output;
}

Box BoxOf(const EffectPicture& picture) {
    // At counts rows from the bottom, while the box wants y from the top.
    return BoxOf(720, 576, [&](int x, int y) { return static_cast<int>(picture.At(x, 575 - y) >> 24); });
}

// A text stretched to fill its box: its ink lies where ImageMagick's ink of the same string in the same face
// lies when its line is stretched to that box.
TEST(TitleText, LiesWhereImageMagickDrawsTheSameStringInTheSameBox) {
    for (const char* string : {"Corvel", "Hay fog"}) {
        SCOPED_TRACE(string);
        TestTitle title;
        CTextGlyph& text = title.Text(string);
        title.Move(text, 40, 60);
        title.Run(std::make_unique<CChangeTextPropCommand>(&text, text.GetTextProps(), TextProps{0, 0, 50}));
        title.Size(text, 560, 200);
        const EffectPicture picture = RenderTitle(title.SaveTitle());
        const Box ours = BoxOf(picture);

        // The label is drawn large, then forced to 560 by 200 whatever its proportions, which is
        // what the exclamation mark asks for. The negative offsets of the extent put it at 40, 60
        // on a clear 720 by 576 canvas, the place and size given to the text above.
        Shell(media::Format(
            "convert -background none -fill white -font Liberation-Sans -pointsize 400 label:'%s' "
            "-resize 560x200! -background none -extent 720x576-40-60 magick.png",
            string));
        const Picture magick = DecodeFrames("magick.png").at(0);
        // This picture has its rows from the top already, so y is used as it is. Byte 3 of a pixel
        // is its alpha.
        const Box theirs = BoxOf(720, 576, [&](int x, int y) { return magick.At(x, y)[3]; });
        // The two rasterizers soften and round edges in their own ways, so each side may differ by
        // 2 pixels.
        EXPECT_NEAR(ours.left, theirs.left, 2);
        EXPECT_NEAR(ours.right, theirs.right, 2);
        EXPECT_NEAR(ours.top, theirs.top, 2);
        EXPECT_NEAR(ours.bottom, theirs.bottom, 2);
    }
}

// A run of inked columns, with both ends included.
struct Word {
    int left, right;
};

// The columns of ink along a row, as runs.
std::vector<Word> Words(const EffectPicture& picture, int top, int bottom, int gap = 12) {
    // Gathers the whole band first: a column is inked when any row from top to bottom has a pixel
    // at least half opaque there. Letters of different heights thus end up in one run.
    std::vector<bool> inked(720, false);
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < 720; ++x)
            inked[static_cast<size_t>(x)] =
                inked[static_cast<size_t>(x)] || picture.At(x, 575 - y) >> 24 >= 128;
    }
    std::vector<Word> words;
    for (int x = 0; x < 720; ++x) {
        if (!inked[static_cast<size_t>(x)]) continue;
        // A run goes on while the next ink is at most gap columns after its last. With a gap of
        // 12, a run ending at 10 takes in ink at 22, but ink at 23 starts a new one.
        if (!words.empty() && x - words.back().right <= gap) {
            words.back().right = x;
        } else {
            words.push_back({x, x});
        }
    }
    return words;
}

TEST(TitleText, SetsColumnsOutwardsOrInwardsAroundTheGutter) {
    for (const int justification : {Justification::kOuterColumns, Justification::kInnerColumns}) {
        SCOPED_TRACE(justification);
        TestTitle title;
        // A caret parts the two columns of a line and \r ends the line. The columns have different
        // lengths on the two lines, so that edges which merely happened to agree would not pass
        // for aligned ones.
        CTextGlyph& text = title.Text("Left^Right\rLongest^R");
        title.Run(std::make_unique<CChangeTextPropCommand>(&text, text.GetTextProps(),
                                                           TextProps{0, justification, 80}));
        title.Size(text, 600, 200);
        const EffectPicture picture = RenderTitle(title.SaveTitle(), kDraftQuality);
        const float total = text.GetSize().first;
        // The box is 200 high and holds two lines, so each has 100 rows, and the bands keep 10
        // rows clear of their borders. A gap of 40 bridges the spaces between letters but not the
        // gutter of 80, so each column comes out as one run.
        const auto first = Words(picture, 10, 90, 40);
        const auto second = Words(picture, 110, 190, 40);
        // Asserted, not expected, because the checks below index both runs of each line.
        ASSERT_EQ(first.size(), 2u);
        ASSERT_EQ(second.size(), 2u);
        if (justification == Justification::kOuterColumns) {
            // Both lines start at the left and end at the right.
            EXPECT_NEAR(first[0].left, second[0].left, 12);
            EXPECT_NEAR(first[1].right, total, 12);
            EXPECT_NEAR(second[1].right, total, 12);
        } else {
            // The first column ends, and the second starts a gutter later, at one place on every line.
            EXPECT_NEAR(first[0].right, second[0].right, 12);
            EXPECT_NEAR(first[1].left, second[1].left, 12);
            // The distance is measured between inks, not between the columns themselves, and
            // letters keep some space at their sides. Hence the wide tolerance around the gutter
            // of 80.
            EXPECT_NEAR(first[1].left - first[0].right, 80, 24);
        }
    }
}

TEST(TitleText, HidesOnlyTheFirstCaretOfALineInColumns) {
    // Gives a digit for each character of the text, line breaks included: 1 when it is visible and
    // 0 when it is hidden.
    const auto shown = [](const std::string& string, int justification) {
        TestTitle title;
        CTextGlyph& text = title.Text(string);
        title.Run(std::make_unique<CChangeTextPropCommand>(&text, text.GetTextProps(),
                                                           TextProps{0, justification, 80}));
        title.Size(text, 600, 100);
        CAlphaAgent agent(CAlphaAgent::Mode::Output);
        title.SetFrameSize(720, 576, false, false, &agent);
        // Drawing lays the text out, so visibility is read only after it.
        title.DrawFrame(agent);
        std::string drawn;
        for (int index = 0; index < text.CharCount(); ++index)
            drawn += text.CharAt(index).IsVisible() ? "1" : "0";
        return drawn;
    };
    EXPECT_EQ(shown("a^b", Justification::kLeft), "111");
    EXPECT_EQ(shown("a^b", Justification::kCentre), "111");
    EXPECT_EQ(shown("a^b", Justification::kOuterColumns), "101");
    // The characters are a ^ b ^ c \r ^ d. The caret at index 1 is the first of its line and is
    // hidden, the one at 3 is the second and stays, and the one at 6 is hidden because a new line
    // starts after the \r.
    EXPECT_EQ(shown("a^b^c\r^d", Justification::kInnerColumns), "10111101");
}

TEST(TitleText, KeepsItsKerningInPixelsOfTheFrame) {
    TestTitle title;
    CTextGlyph& text = title.Text("kern");
    // A text whose kerning reads 10 hands it over as the Text page would.
    struct Kerning : IGlyphInfo {
        FloatPair GetLocation() const override { return {}; }
        FloatPair GetSize() const override { return {}; }
        // The one answer this test depends on. The others return empty values, since only kerning
        // is asked for.
        int GetKerning() const override { return 10; }
        AnimationRecord GetAnimated() const override { return {}; }
        ShadowRecord GetShadow() const override { return {}; }
        AllColorProps GetColors() const override { return {}; }
    } kerning;
    // Nothing is run through the command stack here: the call itself already changes the text's
    // kerning, which is read back next.
    text.CreatePropertyCommand(kerning, PropertyKind::kKerning);
    EXPECT_EQ(text.GetKerning(), 9);  // 14 pixels on 720
}

TEST(TitleText, OfLineBreaksAloneDrawsNothing) {
    TestTitle title;
    title.Text("\r\r");
    const EffectPicture picture = RenderTitle(title.SaveTitle());
    // No pixel reached half alpha, so the box is as it started.
    EXPECT_EQ(BoxOf(picture).right, -1);
}

TEST(TitleText, KeepsEveryCodeItHasSeenInItsCache) {
    TestTitle title;
    CTextGlyph& text = title.Text("a");
    title.Run(std::make_unique<CChangeTextPropCommand>(&text, text.GetTextProps(), TextProps{0, 0, 50}));
    text.SetEditing(true);
    // The caret stands after the "a", so the paste goes in behind it and character 0 is still the
    // same letter afterwards.
    text.SetCaret(1);
    const COneCharGlyph* first = text.CharAt(0).Shared();
    std::string all;
    // The codes 32 to 255 are 224 in number. The loop counts in int because a signed char could
    // not reach 255 and the loop would not end.
    for (int code = 32; code < 256; ++code) all.push_back(static_cast<char>(code));
    title.Run(text.PasteText(all));
    // The "a" from the start is among the pasted codes and must not be stored twice, so the count
    // is 224 and not 225.
    EXPECT_EQ(text.CachedCount(), 224);
    // Characters point at shared glyphs in the cache, so a glyph must keep its address while the
    // cache grows. The comparison is of pointers, not of shapes.
    EXPECT_EQ(text.CharAt(0).Shared(), first);
    EXPECT_EQ(text.CachedGlyph('a'), first);
    // Every character still draws.
    title.Size(text, 700, 100);
    EXPECT_NE(BoxOf(RenderTitle(title.SaveTitle(), kDraftQuality)).right, -1);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// Lays the title out as a render does.
void Draw(TestTitle& title) {
    // Cells, line positions and the size of a text are results of layout, so tests call this
    // before they read them and again after typing.
    CAlphaAgent agent(CAlphaAgent::Mode::Output);
    title.SetFrameSize(title.GetWidth(), title.GetHeight(), false, false, &agent);
    title.DrawFrame(agent);
}

TEST(TitleText, MovesItsCaretByLinesWithinItsBox) {
    TestTitle title;
    // Two lines with the characters a 0, b 1, \r 2, c 3 and d 4. The caret can stand from 0 to 5,
    // where 5 is behind the last character.
    CTextGlyph& text = title.Text("ab\rcd");
    Draw(title);
    CAlphaAgent view(CAlphaAgent::Mode::Preview);
    // Keys are Windows virtual key codes: 37 left, 38 up, 39 right, 40 down. HandleKey answers
    // whether it took the key, and a text that is not being edited takes none.
    EXPECT_FALSE(text.HandleKey(39, view));  // not editing
    text.SetEditing(true);
    text.SetCaret(1);
    EXPECT_TRUE(text.HandleKey(40, view));  // down, into the second line
    // From behind the "a" the caret goes down to behind the "c", keeping its place across: 1 on
    // the first line becomes 4 on the second.
    EXPECT_EQ(text.CaretIndex(), 4);
    EXPECT_TRUE(text.HandleKey(38, view));  // and up again
    EXPECT_EQ(text.CaretIndex(), 1);
    text.SetCaret(text.CharCount());
    EXPECT_TRUE(text.HandleKey(40, view));  // down at the end stays
    EXPECT_EQ(text.CaretIndex(), 5);
    text.SetCaret(4);
    EXPECT_TRUE(text.HandleKey(40, view));  // down from the last line stays inside the box
    EXPECT_EQ(text.CaretIndex(), 4);
    EXPECT_TRUE(text.HandleKey(37, view));
    EXPECT_EQ(text.CaretIndex(), 3);
    // A letter is not a caret movement, so it is left for someone else to handle.
    EXPECT_FALSE(text.HandleKey('A', view));

    // A click lands on the nearer side of a character.
    const Cell first = text.CharAt(0).GetCell();
    // One pixel inside the right edge of the "a" is nearer to its end than to its start, so the
    // caret goes behind it, to 1.
    text.BeginEditAt(view, {static_cast<LONG>(first.right - 1), static_cast<LONG>(first.top + 2)});
    EXPECT_EQ(text.CaretIndex(), 1);
}

TEST(TitleText, GrowsFromItsAnchorAsItIsTyped) {
    for (const int anchor : {ResizeAnchor::kTopLeft, ResizeAnchor::kCentre, ResizeAnchor::kBottomRight}) {
        SCOPED_TRACE(anchor);
        TestTitle title;
        CTextGlyph& text = title.Text("ab");
        title.Move(text, 200, 200);
        // The first layout gives the size that growth is measured from. Place and size are read
        // before any typing, because both may change with it.
        Draw(title);
        text.SetResizeAnchor(anchor);
        const FloatPair at = text.GetLocation(), size = text.GetSize();
        text.SetEditing(true);
        text.SetCaret(2);
        title.Type(text, "cdef\rg");
        Draw(title);
        const FloatPair grown = text.GetSize();
        // The first line goes from "ab" to "abcdef", three times as many letters, and a second
        // line is added. So the width more than doubles and the height doubles.
        EXPECT_GT(grown.first, size.first * 2);
        EXPECT_NEAR(grown.second, size.second * 2, 1);
        const FloatPair moved = text.GetLocation();
        if (anchor == ResizeAnchor::kTopLeft) {
            EXPECT_EQ(moved, at);
        } else if (anchor == ResizeAnchor::kCentre) {
            // The anchor is the point that must not move. For the centre that is the location plus
            // half the size, and for the bottom right the location plus the whole size, so the
            // location itself has to shift as the text grows.
            EXPECT_NEAR(moved.first + grown.first / 2, at.first + size.first / 2, 0.01);
            EXPECT_NEAR(moved.second + grown.second / 2, at.second + size.second / 2, 0.01);
        } else {
            EXPECT_NEAR(moved.first + grown.first, at.first + size.first, 0.01);
            EXPECT_NEAR(moved.second + grown.second, at.second + size.second, 0.01);
        }
    }
}

TEST(TitleText, RollsToItsLastPlaceByTheMotionsEnd) {
    TestTitle title(720, 576, 11);
    CTextGlyph& text = title.Text("up");
    title.Animate(text, {.roll = true, .motionEnd = 0.5f, .lastPosition = 1.0f});
    const float height = text.GetSize().second;
    // The motion ends at half the title. Frame 5 is half of the way from 0 to 10, so the text has
    // gone by then from 576, just below the frame, to its own height above the top. Frame 10 shows
    // that it stays there.
    for (const auto& [frame, y] : {std::pair(0, 576.0f), std::pair(5, -height), std::pair(10, -height)}) {
        title.SetFrame(frame, 11);
        // The location follows the frame only when Interpolate is called, so the frame is set
        // first.
        text.Interpolate();
        EXPECT_NEAR(text.GetLocation().second, y, 0.01) << frame;
    }
}

TEST(TitleCommands, MoveSeveralObjectsAsOneStepAndKeepTheirSelection) {
    TestTitle title;
    CGlyph& first = title.Graphic();
    CGlyph& second = title.Graphic();
    title.Move(second, 20, 20);
    // Adds the first graphic to the selection, in which the second already is. The second stays
    // the primary one, as checked below.
    first.SetSelected(true);
    title.Run(title.Tree().MoveSelected(10, 20));
    EXPECT_EQ(first.GetLocation(), (FloatPair{10, 20}));
    EXPECT_EQ(second.GetLocation(), (FloatPair{30, 40}));
    EXPECT_TRUE(first.IsSelected());
    EXPECT_TRUE(second.IsSelected());
    EXPECT_EQ(title.GetPrimarySelection(), &second);
    // One undo takes both objects back, because the move of the selection was a single command.
    title.Undo();
    EXPECT_EQ(first.GetLocation(), (FloatPair{0, 0}));
    EXPECT_EQ(second.GetLocation(), (FloatPair{20, 20}));
    // Two graphics made, one move of the second and one move of both. The undone step still
    // counts.
    EXPECT_EQ(title.GetCommandStack().Count(), 4);

    // A key frame of the current frame goes as a step of its own.
    title.Animate(first, {.locationAnimated = true});
    title.SetFramePosition({6, 11});
    title.Move(first, 50, 50);
    // Takes away the key frame at the current frame, 6, which the move above made. The one at
    // frame 0 stays.
    title.DeleteKeyFrame(*first.LocationKeys());
    EXPECT_EQ(first.LocationKeys()->GetKeyFrameFrames(), (std::vector<int>{0}));
    title.Undo();
    EXPECT_EQ(first.LocationKeys()->GetKeyFrameFrames(), (std::vector<int>{0, 6}));
}

}  // namespace
}  // namespace test
