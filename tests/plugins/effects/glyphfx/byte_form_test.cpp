// The stored form of a title: written and read back, and read from damaged bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/plugins/effects/glyphfx/title_builder.h"

namespace test {
namespace {

// A title is checked here as raw bytes: written, read back, cut short, altered and rewritten in
// the form of older versions. One sample title, built by running commands, feeds most of the
// tests, and the positions to damage are either added up from the sizes of the fields before them
// or found by searching for a known pattern. Bytes are also spelled as pairs of hex digits, where
// spaces are skipped. A field added to the stored form shifts those positions, so the asserts on
// single bytes guard them before anything is changed.
media::Bytes Hex(std::string_view text) {
    media::Bytes bytes;
    for (size_t at = 0; at + 1 < text.size();) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(text.substr(at, 2)), nullptr, 16)));
        at += 2;
    }
    return bytes;
}

// Two objects of each kind, with what the editor's commands change.
media::Bytes RichTitle() {
    TestTitle title;
    CTextGlyph& text = title.Text("Ab\r^c");
    title.Run(std::make_unique<CChangeTextPropCommand>(&text, text.GetTextProps(), TextProps{1, 3, 40}));
    title.Run(std::make_unique<CChangeFontPropCommand>(&text, text.GetFontProps(),
                                                       FontProps{"Liberation Serif", true, false, true}));
    // Animation is switched on before the moves, so that the moves at frame 0 and frame 10 each
    // leave a location key. The test that reads the title back expects exactly those two.
    title.Animate(text, {true, false, true, false, 0.5f, 0.75f});
    title.Move(text, 30, 40);
    title.SetFramePosition({10, 11});
    title.Move(text, 300, 40);
    CGraphicGlyph& graphic = title.Graphic();
    title.Run(std::make_unique<CChangeGraphicPropCommand>(&graphic, GraphicShape{0},
                                                          GraphicShape{Shape::kEllipse}));
    // The record starts from the glyph's current shadow, so only the three fields set below differ
    // from it.
    ShadowRecord shadow = graphic.GetShadow();
    shadow.offsetPixels = 12;
    shadow.direction = 30;
    shadow.color1 = Rgba(10, 20, 30, 200);
    title.Run(std::make_unique<CChangeShadowPropCommand>(&graphic, graphic.GetShadow(), shadow));
    title.Run(std::make_unique<CChangeAllColorPropCommand>(
        &graphic, graphic.GetColors(),
        AllColorProps{{Rgba(1, 2, 3), Rgba(4, 5, 6), Rgba(7, 8, 9, 10), Rgba(11, 12, 13), Rgba(14, 15, 16),
                       Rgba(17, 18, 19)}}));
    title.Size(graphic, 200, 100);
    return title.SaveTitle();
}

TEST(TitleBytes, OfAnEmptyTitleAreItsVersionsCountAndFrameSize) {
    TestTitle title;
    // These are five little-endian words: two versions of 1, a count of 0, then 0x2D0 and 0x240,
    // which are 720 and 576.
    EXPECT_EQ(title.SaveTitle(), Hex("01000000 01000000 00000000 D0020000 40020000"));
}

TEST(TitleBytes, ReadBackGiveTheSameObjectsAndTheSameBytes) {
    const media::Bytes stored = RichTitle();
    // The title starts at another size on purpose, so the 720 by 576 checked below can only come
    // from the stored bytes.
    TestTitle title(1920, 1080);
    ASSERT_EQ(title.LoadTitle(stored), FlowError::kNone);
    EXPECT_EQ(title.SaveTitle(), stored);
    EXPECT_EQ(std::tuple(title.GetWidth(), title.GetHeight()), std::tuple(720, 576));
    ASSERT_EQ(title.Tree().Count(), 2);

    // The cast gives null if the reader made an object of another class, so it checks the class as
    // well as the place in the tree.
    auto* text = dynamic_cast<CTextGlyph*>(title.Tree().At(0));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), "Ab\r^c");
    EXPECT_EQ(text->GetTextProps(), (TextProps{1, 3, 40}));
    EXPECT_EQ(text->GetFontProps(), (FontProps{"Liberation Serif", true, false, true}));
    EXPECT_EQ(text->GetAnimated(), (AnimationRecord{true, false, true, false, 0.5f, 0.75f}));
    EXPECT_EQ(text->LocationKeys()->GetKeyFrameFrames(), (std::vector<int>{0, 10}));

    auto* graphic = dynamic_cast<CGraphicGlyph*>(title.Tree().At(1));
    ASSERT_TRUE(graphic);
    EXPECT_EQ(graphic->GetShape(), Shape::kEllipse);
    EXPECT_EQ(graphic->GetColors().colors[2], Rgba(7, 8, 9, 10));
    EXPECT_EQ(graphic->GetShadow().direction, 30);
    EXPECT_EQ(graphic->GetShadow().offsetPixels, 12);
    EXPECT_EQ(graphic->GetSize(), (FloatPair{200, 100}));
}

// Without a match the result is the size of the bytes, not an error, so a caller has to check the
// position before using it.
size_t Find(const media::Bytes& bytes, std::initializer_list<uint8_t> pattern, size_t from = 0) {
    const auto found = std::search(bytes.begin() + static_cast<ptrdiff_t>(from), bytes.end(), pattern.begin(),
                                   pattern.end());
    return static_cast<size_t>(found - bytes.begin());
}

// The copy works at unaligned positions, which the packed form needs, and writes the machine's
// byte order. Four bytes from the position on must exist.
void PutI32(media::Bytes& bytes, size_t at, int32_t value) {
    std::memcpy(&bytes[at], &value, 4);
}

// Older writers left out the shadow's fraction and the glyph's reserved byte.
TEST(TitleBytes, OfOlderVersionsReadWithoutTheFieldsTheyLacked) {
    TestTitle written;
    CGraphicGlyph& graphic = written.Graphic();
    written.Size(graphic, 100, 50);
    ShadowRecord shadow = graphic.GetShadow();
    shadow.offsetPixels = 12;
    written.Run(std::make_unique<CChangeShadowPropCommand>(&graphic, graphic.GetShadow(), shadow));
    const media::Bytes bytes = written.SaveTitle();

    // After the root, the tree, its count, the presence, the class and the graphic's version.
    constexpr size_t kGlyphVersion = 4 + 4 + 4 + 1 + 2 + 4;
    // Counted from the end: 8 bytes of frame size, 4 of shape, and 1 for the reserved byte itself.
    const size_t reserved = bytes.size() - 8 - 4 - 1;  // before the shape and the frame size
    ASSERT_EQ(bytes[kGlyphVersion], 2);
    ASSERT_EQ(bytes[reserved], 0);
    media::Bytes olderGlyph = bytes;
    // The version and the missing byte go together: with only one of the two changed, the reader
    // would take the fields that follow from the wrong place.
    olderGlyph[kGlyphVersion] = 1;
    olderGlyph.erase(olderGlyph.begin() + static_cast<ptrdiff_t>(reserved));

    // The pattern is a presence byte, a class of two bytes and a version of 2 in four bytes.
    // Adding 3 steps over presence and class to the version.
    const size_t shadowVersion = Find(bytes, {1, ClassId::kShadowMaker, 0, 2, 0, 0, 0}) + 3;
    ASSERT_LT(shadowVersion, bytes.size());
    media::Bytes olderShadow = bytes;
    olderShadow[shadowVersion] = 1;
    // The fraction lies behind the 4 bytes of the version and 12 more bytes, and is itself 4 bytes
    // long.
    const auto fraction = olderShadow.begin() + static_cast<ptrdiff_t>(shadowVersion + 4 + 12);
    olderShadow.erase(fraction, fraction + 4);

    // Each copy is old in one respect only, so a failure points to one of the two version checks.
    // The shape is stored near the end, so a reader that took a byte too many or too few before it
    // would get it wrong.
    for (const media::Bytes& older : {olderGlyph, olderShadow}) {
        TestTitle title;
        ASSERT_EQ(title.LoadTitle(older), FlowError::kNone);
        ASSERT_EQ(title.Tree().Count(), 1);
        EXPECT_EQ(title.Tree().At(0)->GetSize(), (FloatPair{100, 50}));
        EXPECT_EQ(title.Tree().At(0)->GetShape(), Shape::kRectangle);
    }
}

TEST(TitleBytes, ThatAreDamagedGiveTheirErrorAndAnEmptyTitle) {
    const media::Bytes good = RichTitle();
    // Two version words put the count at 8, its four bytes put the first presence byte at 12, and
    // the class follows at 13.
    constexpr size_t kCount = 8, kFirstPresence = 12, kFirstClass = 13;
    const size_t locationKeysClass = kFirstClass + 2 + 4 + 4 + 4 + 1;  // text, font glyph and glyph versions
    // The length word stands directly before the characters; the assert below expects 16, the
    // length of "Liberation Serif".
    const size_t faceLength = Find(good, {'L', 'i', 'b'}) - 4;
    ASSERT_EQ(good[locationKeysClass], 104);
    ASSERT_EQ(good[faceLength], 16);

    struct Damage {
        const char* what;
        size_t at;
        int32_t value;  // a word, or the byte at `at` when below 256 and marked
        bool byte;
        int error;
    };
    const Damage damages[] = {
        {"class 111 in the tree", kFirstClass, 111, true, FlowError::kUnknownClass},
        {"a text where key frames belong", locationKeysClass, ClassId::kTextGlyph, true,
         FlowError::kUnknownClass},
        {"a string of 32768", faceLength, 32768, false, FlowError::kBadLength},
        {"a string of -1", faceLength, -1, false, FlowError::kBadLength},
        {"a bool of 2", kFirstPresence, 2, true, FlowError::kBadBool},
        {"a tree of 100001", kCount, 100001, false, FlowError::kBadLength},
        {"a tree of -1", kCount, -1, false, FlowError::kBadLength},
        {"a newer version", 0, 2, false, FlowError::kNewerVersion},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        media::Bytes bytes = good;
        if (damage.byte) {
            bytes[damage.at] = static_cast<uint8_t>(damage.value);
        } else {
            PutI32(bytes, damage.at, damage.value);
        }
        TestTitle title;
        // The title holds an object and a command before loading, so the checks below show that a
        // failed load clears the old contents and the undo history, and does not merely add
        // nothing.
        title.Graphic();
        EXPECT_EQ(title.LoadTitle(bytes), damage.error);
        EXPECT_EQ(title.Tree().Count(), 0);
        EXPECT_FALSE(title.GetCommandStack().CanUndo());
    }
    // Each length short of the whole must fail, including zero and a cut inside the frame size at
    // the very end, after all objects have been read.
    for (size_t length = 0; length < good.size(); ++length) {
        TestTitle title;
        ASSERT_EQ(title.LoadTitle(media::ByteSpan(good).first(length)), FlowError::kBadLength) << length;
        ASSERT_EQ(title.Tree().Count(), 0);
    }
}

TEST(TitleBytes, OfATemplateReplaceTheTitleOnlyWhenWhole) {
    const media::Bytes good = RichTitle();
    TestTitle title;
    CGlyph& kept = title.Graphic();
    // Three bytes short cuts into the last word, so the objects in the template are complete and
    // only the frame size is not. Unlike LoadTitle, this must leave the present title alone, down
    // to the same object.
    EXPECT_EQ(title.LoadTemplate(media::ByteSpan(good).first(good.size() - 3)), FlowError::kBadLength);
    ASSERT_EQ(title.Tree().Count(), 1);
    EXPECT_EQ(title.Tree().At(0), &kept);
    EXPECT_EQ(title.LoadTemplate(good), FlowError::kNone);
    // Two and not three: the graphic that was there is replaced, not joined.
    EXPECT_EQ(title.Tree().Count(), 2);
}

}  // namespace
}  // namespace test

namespace test {
namespace {

// Whatever a damaged stream holds that still reads, it draws without harm.
TEST(TitleBytes, ThatAreChangedAnywhereReadAndDrawSafely) {
    const media::Bytes good = RichTitle();
    constexpr uint8_t kValues[] = {0x00, 0x01, 0x7F, 0x80, 0xFF};
    int read = 0;
    for (size_t at = 0; at < good.size(); ++at) {
        for (const uint8_t value : kValues) {
            // Writing the value that is already there would only test the undamaged title again.
            if (good[at] == value) continue;
            media::Bytes bytes = good;
            bytes[at] = value;
            TestTitle title;
            // A refusal is a valid outcome; only streams that load go on to be drawn. The loop has
            // no check on the picture, as the point is that drawing comes back at all.
            if (title.LoadTitle(bytes) != FlowError::kNone) continue;
            ++read;
            CAlphaAgent agent(CAlphaAgent::Mode::Output);
            title.SetFrameSize(96, 72, false, false, &agent);
            // The output state repeats the 96 by 72 of the frame size set just before.
            title.SetOutputState({96, 72, ColorSpace::Rgb, true, true, 1});
            title.DrawFrame(agent);
        }
    }
    // This keeps the test from passing when each altered stream was refused and nothing was ever
    // drawn.
    EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace test
