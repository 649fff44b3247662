/*
 * Lays out, renders and edits a text whose characters share one cached glyph per character code.
 * CheckRenderState decides whether work is due, Rasterize then measures, fits the font, lays out
 * and renders the cache, and Draw paints the result. Font and box can each follow the other: with
 * `needsRender_` set FitFont derives the font from the box, while after typing or a property
 * change Layout can resize the box around an unchanged font. Editing methods build commands
 * instead of changing the text, and `caret_` is an index into `chars_`, where the character count
 * means the end.
 */
#include "plugins/effects/glyphfx/text_glyph.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "plugins/effects/glyphfx/agent.h"
#include "plugins/effects/glyphfx/commands.h"
#include "plugins/effects/glyphfx/title_fx.h"

namespace glyphfx {

namespace {

constexpr int kMeasuringSize = 2048;
constexpr int kSuperSampling = 4;
constexpr float kSmallestFontWidth = 1.0f;
// Stands in for the ratio when no character has a width, so that ConstrainSize has a positive
// number to divide by.
constexpr float kUnmeasuredAspect = 0.1f;
constexpr int kSmallestSide = 6;
constexpr int kCaretWidth = 2;
constexpr int kBackspace = 8;
constexpr int kDeleteKey = 46;
constexpr int kLeftKey = 37;
constexpr int kUpKey = 38;
constexpr int kRightKey = 39;
constexpr int kDownKey = 40;
constexpr int kCaretRefresh = 1224;  // WM_USER + 200

// Font sizes far beyond any raster are cut, so that a damaged title cannot overflow them.
int RoundedSize(float value) {
    constexpr float kLargestFont = 65536;
    // NaN and infinity become 0, as do negative sizes; 12.5 becomes 13.
    return std::isfinite(value) ? static_cast<int>(std::clamp(value, 0.0f, kLargestFont) + 0.5f) : 0;
}

// The smallest power of two not below the value, at least 2.
int PowerOfTwoAbove(int value) {
    // 100 becomes 128, 128 stays as it is, and 0 or 1 becomes 2.
    return static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(value, 2))));
}

}  // namespace

std::string FilteredPaste(std::string_view text) {
    std::string kept;
    // The cut comes before the filter, so rejected codes also count towards the limit. The cast to
    // an unsigned byte keeps codes above 127 from arriving as negative numbers.
    for (const char code : text.substr(0, std::min(text.size(), kLongestPaste))) {
        if (IsAcceptedCode(static_cast<uint8_t>(code))) kept.push_back(code);
    }
    return kept;
}

FontDc::FontDc() : dc_(CreateCompatibleDC(nullptr)) {}

FontDc::~FontDc() {
    // GDI does not delete a font that is selected in a device context, so the context's first font
    // goes back in before the members are destroyed.
    if (original_) SelectObject(dc_.Get(), original_);
}

void FontDc::SetFont(const LOGFONTA& logical) {
    // The comparison covers the raw bytes, including those after the face name's terminator.
    // Callers must therefore start from a zeroed structure, as Font() does, or equal fonts would
    // be made again.
    if (font_ && std::memcmp(&logical, &logical_, sizeof logical) == 0) return;
    logical_ = logical;
    win::Font font(CreateFontIndirectA(&logical));
    if (!font || !dc_) return;
    const HGDIOBJ previous = SelectObject(dc_.Get(), font.Get());
    // Just the first font replaced belongs to the context itself; later ones are fonts that were
    // made here.
    if (!original_) original_ = previous;
    // The old font may be let go now that the new one is selected in its place.
    font_ = std::move(font);
}

CTextGlyph::CTextGlyph() = default;

// The cached glyphs and characters go before the fonts that they were measured with.
CTextGlyph::~CTextGlyph() {
    chars_.clear();
    cache_.clear();
}

void CTextGlyph::Flow(FlowControl& flow) {
    // Justification and gutter came with version 2, the aspect flag with version 3. The order of
    // the calls is the format, so a new field needs a higher version and a guard of its own.
    const int version = flow.FlowVersion(3);
    CFontGlyph::Flow(flow);
    flow.FlowInt(anchor_);
    flow.FlowBool(roll_);
    flow.FlowBool(crawl_);
    flow.FlowFloat(motionEnd_);
    flow.FlowFloat(lastPosition_);
    if (version >= 2) {
        flow.FlowInt(props_.justification);
        flow.FlowInt(props_.gutterWidth);
    }
    // Texts of older streams keep whatever width they were given.
    bool forceAspect = props_.forceAspect != 0 && version >= 3;
    if (version >= 3) flow.FlowBool(forceAspect);
    props_.forceAspect = forceAspect;
    int32_t count = CharCount();
    // A refused count leaves before the resize, so `chars_` keeps its present size.
    if (!flow.FlowCount(count, FlowError::kBadBool)) return;
    if (flow.IsReading()) chars_.resize(static_cast<size_t>(count));
    for (auto& character : chars_) flow.FlowObject(character, {ClassId::kMiniOneCharGlyph});
    // Slots that the stream left empty are dropped, because the rest of the class dereferences the
    // pointers in `chars_` without a check.
    if (flow.IsReading()) std::erase(chars_, nullptr);
}

void CTextGlyph::Attach(CTitleFx& controller) {
    CGlyph::Attach(controller);
    CreateMeasuringFonts();
    for (const auto& character : chars_) {
        character->SetOwner(this);
        character->Attach(controller);
    }
    // Measured after the loop, once the characters have their owner and controller, since
    // MeasureLines counts a character without a shared glyph as having no width.
    aspect_ = MeasureAspect();
    needsRender_ = true;
}

void CTextGlyph::Initialize() {
    CFontGlyph::Initialize();
    CreateMeasuringFonts();
    // InsertChar inserts at the caret and moves it on, so starting from 0 puts the letters in
    // reading order.
    caret_ = 0;
    editing_ = true;
    for (const char code : std::string_view("text")) InsertChar(code);
    editing_ = false;
    anchor_ = ResizeAnchor::kTopLeft;
    aspect_ = MeasureAspect();
    ApplyAspect();
    needsRender_ = true;
}

LOGFONTA CTextGlyph::Font(int height, int width) const {
    const FontProps props = GetFontProps();
    LOGFONTA font{};
    // A positive height asks GDI for a cell height, with the room above and below the letters
    // included. A width of 0 lets GDI choose the face's natural width.
    font.lfHeight = height;
    font.lfWidth = width;
    font.lfWeight = props.bold ? FW_BOLD : FW_NORMAL;
    font.lfItalic = props.italic;
    font.lfUnderline = props.underline;
    font.lfCharSet = ANSI_CHARSET;
    // Copies at most 31 characters. The last byte stays 0 from the initialisation, so a longer
    // name is cut but still terminated.
    std::strncpy(font.lfFaceName, props.faceName.c_str(), LF_FACESIZE - 1);
    return font;
}

void CTextGlyph::CreateMeasuringFonts() {
    // One font is stretched until its average character width equals its height, and the other
    // keeps the natural proportions of the face.
    square_.SetFont(Font(kMeasuringSize, kMeasuringSize));
    natural_.SetFont(Font(kMeasuringSize, 0));
}

void CTextGlyph::CreateDrawingFonts() {
    drawing_.SetFont(Font(RoundedSize(fontHeight_), RoundedSize(fontWidth_)));
    int height = RoundedSize(kSuperSampling * fontHeight_);
    int width = RoundedSize(kSuperSampling * fontWidth_);
    // While the size is animated, the large font is rounded up to powers of two, so SetFont can
    // keep one font over many frames. Font heights from 17 to 32 give 68 to 128 after
    // supersampling, and all of these use 128.
    if (controller_ && controller_->UseSubpixelSize() && sizeKeys_ && sizeKeys_->IsAnimated()) {
        height = PowerOfTwoAbove(height);
        width = PowerOfTwoAbove(width);
    }
    superSampled_.SetFont(Font(height, width));
}

COneCharGlyph* CTextGlyph::CachedGlyph(int code) {
    // Folds both spellings of a code above 127 into one cache key: 233 and -23 both become -23.
    code = static_cast<signed char>(code);
    auto& cached = cache_[code];
    if (!cached) {
        cached = std::make_unique<COneCharGlyph>();
        cached->SetOwner(this);
        cached->SetController(controller_);
        cached->SetCode(code);
        // Measure needs the measuring fonts, and a glyph can be asked for before Attach or
        // Initialize has made them.
        if (!square_.HasFont()) CreateMeasuringFonts();
        cached->Measure();
    }
    return cached.get();
}

// Flags the character that divides a line into two columns. That is the first column break on the
// line, and just in the two column layouts; further breaks on the same line are handled as
// ordinary characters. The result has one entry per character, so callers may index it alongside
// `chars_`.
std::vector<bool> CTextGlyph::Splits() const {
    std::vector<bool> splits(chars_.size(), false);
    if (props_.justification != Justification::kOuterColumns &&
        props_.justification != Justification::kInnerColumns) {
        return splits;
    }
    bool split = false;
    for (size_t index = 0; index < chars_.size(); ++index) {
        if (chars_[index]->IsLineBreak()) {
            split = false;
        } else if (!split && chars_[index]->GetCode() == kColumnBreak) {
            splits[index] = split = true;
        }
    }
    return splits;
}

// Per line the widths of the two columns, by the advance the metric gives; the widest of each summed.
namespace {

struct Measured {
    float widest = 0;  // first column plus second column
    // Starts at 1 because a text without a line break still fills one line.
    int lines = 1;
    int mostCharacters = 0;
};

template <typename Advance>
Measured MeasureLines(const std::vector<std::unique_ptr<CMiniOneCharGlyph>>& chars,
                      const std::vector<bool>& splits, Advance advance) {
    Measured measured;
    float first = 0, second = 0, widestFirst = 0, widestSecond = 0;
    int characters = 0;
    bool inSecond = false;
    // The widest first and second columns may come from different lines, since columns line up
    // across the whole text. Lines of 3 + 1 and 2 + 4 need 3 + 4 = 7, more than either line alone.
    const auto endLine = [&] {
        widestFirst = std::max(widestFirst, first);
        widestSecond = std::max(widestSecond, second);
        measured.mostCharacters = std::max(measured.mostCharacters, characters);
        first = second = 0;
        characters = 0;
        inSecond = false;
    };
    for (size_t index = 0; index < chars.size(); ++index) {
        const CMiniOneCharGlyph& character = *chars[index];
        if (character.IsLineBreak()) {
            endLine();
            ++measured.lines;
            continue;
        }
        // The dividing character adds no width of its own; the gutter takes its place, and callers
        // add that in pixels.
        if (splits[index]) {
            inSecond = true;
            continue;
        }
        (inSecond ? second : first) += character.Shared() ? advance(*character.Shared()) : 0.0f;
        ++characters;
    }
    // The last line has no break to close it. A text that ends in a break therefore counts one
    // more, empty line.
    endLine();
    measured.widest = widestFirst + widestSecond;
    return measured;
}

}  // namespace

// Gives width over height for the whole text, gutter left out: a widest line of 4.5 font heights
// over 3 lines gives 1.5.
float CTextGlyph::MeasureAspect() const {
    const Measured measured =
        MeasureLines(chars_, Splits(), [](const COneCharGlyph& glyph) { return glyph.Metrics().aspect; });
    const float ratio = measured.widest / static_cast<float>(measured.lines);
    return ratio > 0 && std::isfinite(ratio) ? ratio : kUnmeasuredAspect;
}

FloatPair CTextGlyph::ConstrainSize(FloatPair size, bool heightGiven) const {
    if (!props_.forceAspect) return size;
    const float gutter = static_cast<float>(GetGutter());
    const float ratio = aspect_ > 0 ? aspect_ : kUnmeasuredAspect;
    if (heightGiven) return {static_cast<float>(std::lround(size.second * ratio + gutter)), size.second};
    const float height = static_cast<float>(std::lround((size.first - gutter) / ratio));
    return {size.first, std::max(height, static_cast<float>(kSmallestSide))};
}

void CTextGlyph::ApplyAspect() {
    if (!props_.forceAspect) return;
    const FloatPair rounded = {static_cast<float>(std::lround(size_.first)),
                               static_cast<float>(std::lround(size_.second))};
    const FloatPair size = ConstrainSize(rounded, true);
    SetSizeValue(size);
    // The key takes the new size as well, so that an interpolated size agrees with the corrected
    // one.
    if (sizeKeys_) sizeKeys_->SetValueAt(size);
}

// Solves Layout's widths backwards: box width = gutter + kerning * characters + advance * font
// width. A box 220 wide with gutter 20, kerning 2, 10 characters and an advance sum of 6 gives
// (220 - 20 - 20) / 6 = 30. The height is shared equally among the lines.
void CTextGlyph::FitFont() {
    const Measured measured =
        MeasureLines(chars_, Splits(), [](const COneCharGlyph& glyph) { return glyph.Metrics().advance; });
    const float gutter = static_cast<float>(GetGutter());
    // A text of line breaks alone has no width to fit: it draws nothing.
    fontWidth_ = measured.widest > 0
                     ? (size_.first - gutter - static_cast<float>(kerning_) * measured.mostCharacters) /
                           measured.widest
                     : 0.0f;
    if (!std::isfinite(fontWidth_)) fontWidth_ = 0;
    fontHeight_ = size_.second / static_cast<float>(measured.lines);
    // Zero matches no real caret height, so the next UpdateCaret creates a caret for the new font.
    caretHeight_ = 0;
}

// Sets the characters in one pass from the left, then justifies them and, where the font stays
// fixed, fits the box to the text. A character gets an ink rectangle for drawing and a cell for
// the caret and mouse. It also marks the cached glyphs in use, on which RenderCache relies.
void CTextGlyph::Layout() {
    for (auto& [code, glyph] : cache_) glyph->SetUsed(false);
    const std::vector<bool> splits = Splits();
    const float half = static_cast<float>(kerning_) / 2;
    float x = 0, y = 0, firstLine = 0, secondLine = 0, firstMost = 0, secondMost = 0;
    bool inSecond = false;
    for (size_t index = 0; index < chars_.size(); ++index) {
        CMiniOneCharGlyph& character = *chars_[index];
        if (splits[index]) {
            inSecond = true;
            character.SetVisible(false);
            firstMost = std::max(firstMost, x);
            // The cell has no width yet. Justify stretches it over the gap between the columns.
            character.SetCell({x, y, x, y + fontHeight_});
            continue;
        }
        if (character.IsLineBreak()) {
            const float right =
                index == 0 || chars_[index - 1]->IsLineBreak() ? 0 : chars_[index - 1]->GetCell().right;
            // The break gets an empty cell at the end of its line, so the caret and HitTest have a
            // place there; on an empty line that is the left edge.
            character.SetCell({right, y, right, y + fontHeight_});
            firstMost = std::max(firstMost, firstLine);
            secondMost = std::max(secondMost, secondLine);
            y += fontHeight_;
            x = firstLine = secondLine = 0;
            inSecond = false;
            continue;
        }
        // Undoes the hiding that Rasterize does when the font is too narrow.
        character.SetVisible(true);
        COneCharGlyph* shared = character.Shared();
        if (!shared) continue;
        shared->SetUsed(true);
        const CharMetrics& m = shared->Metrics();
        // Half the kerning goes on each side of the ink, and the clamp keeps a negative bearing
        // from reaching left of the box. With x = 10, font width 30, kerning 2, bearings of 0.1
        // and ink of 0.5, the ink runs from 14 to 29 and the next character starts at 33.
        const float inkLeft = std::max(0.0f, x + m.leftBearing * fontWidth_ + half);
        const float inkRight = inkLeft + m.blackWidth * fontWidth_;
        const float oldX = x;
        x = std::max(0.0f, inkRight + m.rightBearing * fontWidth_ + half);
        // The ink rectangle ends at `baseline`, so `descent` acts as the room left between the ink
        // and the bottom of the line.
        const float baseline = y + fontHeight_ - m.descent * fontHeight_;
        const float inkTop = baseline - m.blackHeight * fontHeight_;
        character.SetPos({inkLeft, inkTop});
        character.SetSize({inkRight - inkLeft, baseline - inkTop});
        character.SetCell({oldX, y, x, y + fontHeight_});
        (inSecond ? secondLine : firstLine) += x - oldX;
    }
    // Closes the last line, which no break has ended.
    firstMost = std::max(firstMost, firstLine);
    secondMost = std::max(secondMost, secondLine);
    const bool columns = props_.justification == Justification::kOuterColumns ||
                         props_.justification == Justification::kInnerColumns;
    const float total = columns ? firstMost + secondMost + static_cast<float>(props_.gutterWidth) : firstMost;
    justificationAnchor_ = 0;
    if (!chars_.empty() && props_.justification != Justification::kLeft) Justify(total, firstMost);
    const bool keyed = sizeKeys_ && sizeKeys_->IsAnimated();
    // The box follows the text in these cases. A text change with no anchor is left out:
    // Invalidate asks for a new font fit instead, and the box keeps its size. Kerning does not
    // touch a box whose size is animated.
    if (propsChanged_ || (textChanged_ && anchor_ != ResizeAnchor::kNone) || (kerningChanged_ && !keyed)) {
        ResizeBox({total, y + fontHeight_});
    }
}

// Moves the lines from the left-aligned places that Layout gave them, so it relies on running once
// after each layout. Ink positions and cells shift together, or the caret would part from the
// letters. It also records where an empty line starts, for UpdateCaret.
void CTextGlyph::Justify(float total, float firstColumn) {
    const auto shift = [&](size_t from, size_t to, float dx) {
        for (size_t index = from; index < to; ++index) {
            CMiniOneCharGlyph& character = *chars_[index];
            const FloatPair at = character.GetPos();
            character.SetPos({at.first + dx, at.second});
            Cell cell = character.GetCell();
            cell.left += dx;
            cell.right += dx;
            character.SetCell(cell);
        }
    };
    const std::vector<bool> splits = Splits();
    size_t begin = 0;
    while (begin < chars_.size()) {
        size_t end = begin;
        while (end < chars_.size() && !chars_[end]->IsLineBreak()) ++end;
        if (end < chars_.size()) ++end;  // the break belongs to its line
        float width = 0;
        size_t split = end;
        for (size_t index = begin; index < end; ++index) {
            if (splits[index]) {
                split = index;
                continue;
            }
            // The dividing character was skipped above, so this is the width of the characters in
            // both columns.
            width += chars_[index]->GetCell().right - chars_[index]->GetCell().left;
        }
        switch (props_.justification) {
            case Justification::kRight:
                justificationAnchor_ = total;
                shift(begin, end, total - width);
                break;
            case Justification::kCentre:
                justificationAnchor_ = total / 2;
                shift(begin, end, (total - width) / 2);
                break;
            case Justification::kOuterColumns:
                if (split < end) {
                    // The second column still follows the first directly and ends at `width`, so
                    // this shift brings it to the right edge. The dividing cell is then stretched
                    // across the gap, or up to the edge if no second column follows.
                    shift(split + 1, end, total - width);
                    Cell cell = chars_[split]->GetCell();
                    cell.left = split == begin ? 0 : chars_[split - 1]->GetCell().right;
                    const bool last = split + 1 >= end || chars_[split + 1]->IsLineBreak();
                    cell.right = last ? total : chars_[split + 1]->GetCell().left;
                    chars_[split]->SetCell(cell);
                }
                break;
            case Justification::kInnerColumns: {
                justificationAnchor_ = firstColumn;
                const float gutter = static_cast<float>(props_.gutterWidth);
                // A line without a divider belongs wholly to the first column and ends at the
                // gutter like the others.
                if (split == end) {
                    size_t last = end;
                    while (last > begin && chars_[last - 1]->IsLineBreak()) --last;
                    if (last > begin) shift(begin, end, firstColumn - chars_[last - 1]->GetCell().right);
                    break;
                }
                // The first column ends at the gutter and the second begins behind it. If the
                // widest first column is 120, this one ends at 90 and the gutter is 20, the first
                // moves by 30, the divider covers 120..140 and the second moves by 50. The
                // distance must be read before the shifts change the cells.
                const float s =
                    split == begin ? firstColumn : firstColumn - chars_[split - 1]->GetCell().right;
                Cell cell = chars_[split]->GetCell();
                cell.left = firstColumn;
                cell.right = firstColumn + gutter;
                chars_[split]->SetCell(cell);
                shift(begin, split, s);
                shift(split + 1, end, s + gutter);
                break;
            }
            default: break;
        }
        begin = end;
    }
}

// Resizes while the anchored point stays still. With a centre anchor, a box at 100 that grows from
// 50 to 80 moves to 85, and its centre remains at 125. Anchors without a case leave the location
// alone, and existing keys receive the same values.
void CTextGlyph::ResizeBox(FloatPair size) {
    const FloatPair old = size_;
    FloatPair at = location_;
    switch (anchor_) {
        case ResizeAnchor::kCentre:
            at = {at.first + old.first / 2 - size.first / 2, at.second + old.second / 2 - size.second / 2};
            break;
        case ResizeAnchor::kBottomLeft: at.second -= size.second - old.second; break;
        case ResizeAnchor::kTopRight: at.first -= size.first - old.first; break;
        case ResizeAnchor::kBottomRight:
            at = {at.first - (size.first - old.first), at.second - (size.second - old.second)};
            break;
        default: break;
    }
    if (!(at == location_)) {
        location_ = at;
        if (locationKeys_) locationKeys_->SetValueAt(at);
    }
    SetSizeValue(size);
    if (sizeKeys_) sizeKeys_->SetValueAt(size);
}

void CTextGlyph::Interpolate() {
    // Keyed values come first, since a roll or crawl then overwrites its own axis.
    CGlyph::Interpolate();
    if (!roll_ && !crawl_) return;
    IFrameCounter* counter = Counter();
    if (!counter) return;
    const auto progress = [&](double time) {
        // Holds at 1 after the end time, and an end time of 0 shows the final position at once.
        return motionEnd_ > 0 ? std::min(1.0, time / motionEnd_) : 1.0;
    };
    const double f = progress(counter->GetTime());
    const double f2 = progress(counter->GetSecondFieldTime());
    const double width = counter->GetWidth();
    const double height = counter->GetHeight();
    if (!std::isfinite(f) || !std::isfinite(f2) || !std::isfinite(lastPosition_)) return;
    if (roll_) {
        // The text starts just below the frame. On 480 rows, a text 100 high ends at -100, just
        // above the top, with a last position of 1, and at 380, resting on the bottom edge, with
        // 0. The second field has its own time so that its rows get their own position.
        location_.second = static_cast<float>(height - (height * lastPosition_ + size_.second) * f);
        secondLocation_.second = static_cast<float>(height - (height * lastPosition_ + size_.second) * f2);
    }
    if (crawl_) {
        location_.first = static_cast<float>(width - (width * lastPosition_ + size_.first) * f);
        secondLocation_.first = static_cast<float>(width - (width * lastPosition_ + size_.first) * f2);
    }
}

bool CTextGlyph::IsAnimated() const {
    return roll_ || crawl_ || CGlyph::IsAnimated();
}

bool CTextGlyph::CheckRenderState() {
    // An empty text keeps its height as the font height, which gives the caret a size. The flags
    // make the first character typed go through measuring and fitting.
    if (chars_.empty()) {
        size_.first = 0;
        fontHeight_ = size_.second;
        needsRender_ = fontChanged_ = true;
        return false;
    }
    if (!controller_) return false;
    // A background render goes straight to Rasterize, before the colour space and the remembered
    // preferences are touched.
    if (controller_->IsBackgroundRendering()) return true;
    if (ColorPair* face = FaceColor(); face && face->Space() != controller_->GetColorSpace()) {
        face->SetSpace(controller_->GetColorSpace());
    }
    if (needsRender_) {
        for (auto& [code, glyph] : cache_) glyph->MarkNeedsRender();
    }
    const bool antiAlias = controller_->UseAntiAlias();
    const bool subpixelSize = controller_->UseSubpixelSize();
    const bool prefsChanged = antiAlias != rememberedAntiAlias_ || subpixelSize != rememberedSubpixelSize_;
    // The subpixel preference decides whether the large font is rounded to a power of two, so the
    // fonts must follow it.
    if (subpixelSize != rememberedSubpixelSize_) CreateDrawingFonts();
    rememberedAntiAlias_ = antiAlias;
    rememberedSubpixelSize_ = subpixelSize;
    // An aborted render left `renderComplete_` false, which brings the work back here on the next
    // check.
    return needsRender_ || textChanged_ || propsChanged_ || kerningChanged_ || !renderComplete_ ||
           controller_->RenderFullQuality() || prefsChanged;
}

// Each step feeds the next: metrics give the ratio, the ratio the box, the box the font, and the
// font the layout. In the background just the cache is rendered, from the layout already there.
bool CTextGlyph::Rasterize() {
    if (controller_ && controller_->IsBackgroundRendering()) {
        RenderCache();
        return renderComplete_;
    }
    if (fontChanged_) {
        CreateMeasuringFonts();
        for (auto& [code, glyph] : cache_) glyph->Measure();
        aspect_ = MeasureAspect();
        ApplyAspect();
        fontChanged_ = false;
    }
    // Without this flag the font size stays, and Layout may change the box instead.
    if (needsRender_) FitFont();
    if (fontWidth_ < kSmallestFontWidth) {
        for (const auto& character : chars_) character->SetVisible(false);
        return false;
    }
    CreateDrawingFonts();
    Layout();
    // Cleared after Layout, which reads these flags to decide whether the box may change.
    textChanged_ = propsChanged_ = kerningChanged_ = false;
    RenderCache();
    return renderComplete_;
}

void CTextGlyph::RenderCache() {
    renderComplete_ = true;
    if (fontWidth_ < kSmallestFontWidth) return;
    for (auto& [code, glyph] : cache_) {
        // Glyphs whose characters have left the text stay cached with their metrics but cost no
        // rendering.
        if (!glyph->IsUsed()) continue;
        glyph->Refresh(false);
        if (controller_ && controller_->ShouldAbort()) {
            renderComplete_ = false;
            return;
        }
    }
}

void CTextGlyph::Draw(CAlphaAgent& agent, bool subpixel) {
    CShadowMaker* shadow = Shadow();
    // Shadows are drawn in a pass of their own, so that no letter's shadow falls on the face of
    // its neighbour.
    if (shadow && shadow->OffsetPixels() > 0) {
        for (const auto& character : chars_) character->Draw(agent, subpixel, true);
    }
    for (const auto& character : chars_) character->Draw(agent, subpixel, false);
}

void CTextGlyph::MakeShadow() {
    for (auto& [code, glyph] : cache_) glyph->MakeShadow();
    shadowStale_ = false;
}

void CTextGlyph::MakeOutline() {
    outlineStale_ = false;
}

void CTextGlyph::Recolor(int kind) {
    for (auto& [code, glyph] : cache_) glyph->Recolor(kind);
}

void CTextGlyph::Deselect() {
    for (auto& [code, glyph] : cache_) glyph->FreeRaster();
    // The rasters are gone, so this makes CheckRenderState ask for a new render.
    renderComplete_ = false;
    SetEditing(false);
    CGlyph::Deselect();
}

void CTextGlyph::Invalidate() {
    caretHeight_ = 0;
    // After typing with an anchor set, the box is to grow. A full render would fit the font to the
    // old box and squeeze the longer text into it.
    if (!(textChanged_ && anchor_ != ResizeAnchor::kNone)) needsRender_ = true;
}

void CTextGlyph::SetSelected(bool selected) {
    if (!selected && editing_) SetEditing(false);
    CGlyph::SetSelected(selected);
}

void CTextGlyph::SetEditing(bool editing) {
    if (editing_ && !editing) {
        if (caretHeight_) DestroyCaret();
        caretHeight_ = 0;
        // -1 stands for no caret position; InsertCharObject treats it as the start of the text.
        caret_ = -1;
    }
    editing_ = editing;
}

void CTextGlyph::CreatePropertyCommand(const IGlyphInfo& source, int kind) {
    SetEditing(false);
    if (kind == PropertyKind::kText) {
        if (controller_) {
            controller_->GetCommandStack().Execute(
                std::make_unique<CChangeTextPropCommand>(this, GetTextProps(), source.GetTextProps()));
        }
        return;
    }
    if (kind == PropertyKind::kKerning) {
        const int width = Counter() ? Counter()->GetWidth() : 0;
        // Kerning arrives in 1/500 of the frame width and is kept in pixels: 5 on a frame 1000
        // wide becomes 10. The product is formed in 64 bits so that it cannot overflow.
        kerning_ = static_cast<int32_t>(static_cast<int64_t>(source.GetKerning()) * width / 500);
        kerningChanged_ = true;
        return;
    }
    CFontGlyph::CreatePropertyCommand(source, kind);
}

int CTextGlyph::GetKerning() const {
    const int width = Counter() ? Counter()->GetWidth() : 0;
    return width > 0 ? static_cast<int>(static_cast<int64_t>(kerning_) * 500 / width) : 0;
}

// Builds the command for one typed character at the caret without changing the text; null means
// that there is nothing to do.
std::unique_ptr<ICommand> CTextGlyph::CreateTypeCommand(int code) {
    if (!editing_ || !IsAcceptedCode(code)) return nullptr;
    return std::make_unique<CAddCharCommand>(this, code, caret_);
}

std::unique_ptr<ICommand> CTextGlyph::CreateDeleteCommand(int key) {
    if (!editing_) return nullptr;
    // Backspace takes the character before the caret, Delete the one at it, so each has its own
    // end of the text where it does nothing.
    if (key == kBackspace && caret_ > 0) return std::make_unique<CRemoveCharCommand>(this, caret_ - 1);
    if (key == kDeleteKey && caret_ >= 0 && caret_ < CharCount())
        return std::make_unique<CRemoveCharCommand>(this, caret_);
    return nullptr;
}

std::unique_ptr<ICommand> CTextGlyph::Paste() {
    if (!editing_ || !OpenClipboard(nullptr)) return nullptr;
    std::string text;
    if (const HANDLE data = GetClipboardData(CF_TEXT)) {
        if (const auto* bytes = static_cast<const char*>(GlobalLock(data))) {
            // The block may lack a terminator, so the scan stops at its size as well as at the
            // paste limit. The text is copied because the handle still belongs to the clipboard.
            text.assign(bytes, strnlen(bytes, std::min<size_t>(GlobalSize(data), kLongestPaste)));
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text.empty() ? nullptr : PasteText(text);
}

std::unique_ptr<ICommand> CTextGlyph::PasteText(std::string_view text) {
    if (!editing_) return nullptr;
    return std::make_unique<CPasteCommand>(this, FilteredPaste(text), caret_);
}

bool CTextGlyph::GetAspect(float& ratio, int& gutter) const {
    // On false both outputs keep what the caller had in them.
    if (!props_.forceAspect) return false;
    ratio = aspect_;
    gutter = GetGutter();
    return true;
}

int CTextGlyph::GetGutter() const {
    return props_.justification == Justification::kOuterColumns ||
                   props_.justification == Justification::kInnerColumns
               ? props_.gutterWidth
               : 0;
}

void CTextGlyph::SetAnimated(const AnimationRecord& record) {
    CGlyph::SetAnimated(record);
    roll_ = record.roll;
    crawl_ = record.crawl;
    motionEnd_ = record.motionEnd;
    lastPosition_ = record.lastPosition;
}

AnimationRecord CTextGlyph::GetAnimated() const {
    AnimationRecord record = CGlyph::GetAnimated();
    record.roll = roll_;
    record.crawl = crawl_;
    record.motionEnd = motionEnd_;
    record.lastPosition = lastPosition_;
    return record;
}

void CTextGlyph::SetTextProps(const TextProps& props) {
    props_ = props;
    propsChanged_ = true;
}

void CTextGlyph::InsertChar(int code) {
    auto character = std::make_unique<CMiniOneCharGlyph>();
    character->SetOwner(this);
    character->SetCode(code);
    InsertCharObject(std::move(character));
}

void CTextGlyph::InsertCharObject(std::unique_ptr<CMiniOneCharGlyph> character) {
    // The clamp also turns a caret of -1 into 0. The caret ends up behind the new character, so
    // repeated inserts run forwards.
    const int index = std::clamp(caret_, 0, CharCount());
    chars_.insert(chars_.begin() + index, std::move(character));
    textChanged_ = true;
    caret_ = index + 1;
}

// Passes ownership to the caller, and gives null for an index outside the text. The caret is not
// moved, so that is left to the caller.
std::unique_ptr<CMiniOneCharGlyph> CTextGlyph::RemoveCharAt(int index) {
    if (index < 0 || index >= CharCount()) return nullptr;
    std::unique_ptr<CMiniOneCharGlyph> removed = std::move(chars_[static_cast<size_t>(index)]);
    chars_.erase(chars_.begin() + index);
    textChanged_ = true;
    return removed;
}

std::string CTextGlyph::Text() const {
    std::string text;
    for (const auto& character : chars_) text.push_back(static_cast<char>(character->GetCode()));
    return text;
}

// Takes a point relative to the text's box. It first looks for the line, as the first cell whose
// bottom is not above the point, then walks along it. A point below the last line puts the caret
// at the end.
void CTextGlyph::HitTest(FloatPair point) {
    const float x = point.first, y = point.second;
    if (chars_.empty()) {
        caret_ = 0;
        return;
    }
    bool lineFound = false;
    for (int index = 0; index < CharCount(); ++index) {
        const CMiniOneCharGlyph& character = *chars_[static_cast<size_t>(index)];
        const Cell& cell = character.GetCell();
        if (!lineFound) {
            if (cell.bottom < y) continue;
            if (x < cell.left) {
                caret_ = index;
                return;
            }
            lineFound = true;
        }
        // Reaching the break means that the point lies right of the line, so the caret stays
        // before the break, on that line.
        if (character.IsLineBreak()) {
            caret_ = index;
            return;
        }
        if (cell.left <= x && x <= cell.right) {
            // The nearer edge wins, and a tie goes right: in a cell 10..20, x = 16 puts the caret
            // behind the character and x = 14 before it.
            caret_ = cell.right - x <= x - cell.left ? index + 1 : index;
            return;
        }
    }
    caret_ = CharCount();
}

bool CTextGlyph::HandleKey(int key, CAlphaAgent& view) {
    if (!editing_) return false;
    const auto round = [](float value) { return static_cast<float>(static_cast<int>(value + 0.5f)); };
    switch (key) {
        case kLeftKey:
            if (caret_ >= 1 && CharCount() > 0) --caret_;
            break;
        case kRightKey:
            if (caret_ < CharCount()) ++caret_;
            break;
        case kUpKey: {
            if (chars_.empty()) break;
            // At the end of the text there is no character under the caret, so the right edge of
            // the last one stands in.
            const bool onChar = caret_ < CharCount();
            const Cell& cell = chars_[static_cast<size_t>(onChar ? caret_ : CharCount() - 1)]->GetCell();
            const float x = onChar ? cell.left : cell.right;
            // Aims half a line above the current one: a cell from 40 to 80 probes at 20. From the
            // first line the point lies above the text, where HitTest still picks the first line.
            HitTest({round(x),
                     round(cell.top - static_cast<float>(static_cast<int>((cell.bottom - cell.top) / 2)))});
            break;
        }
        case kDownKey: {
            if (caret_ < 0 || caret_ >= CharCount()) break;
            const Cell& cell = chars_[static_cast<size_t>(caret_)]->GetCell();
            const float y =
                round(cell.bottom + static_cast<float>(static_cast<int>((cell.bottom - cell.top) / 2)));
            // Below the box HitTest would jump to the end of the text, so on the last line the
            // caret stays where it is.
            if (y < size_.second) HitTest({round(cell.left), y});
            break;
        }
        case kCaretRefresh: break;
        default: return false;
    }
    UpdateCaret(view);
    return true;
}

void CTextGlyph::BeginEditAt(CAlphaAgent& view, POINT point) {
    editing_ = true;
    const POINT image = view.ViewToImagePoint(point);
    // Uses the same rounded location as UpdateCaret, so the caret appears where the click was
    // judged to be.
    HitTest({static_cast<float>(image.x - RoundHalfAway(location_.first)),
             static_cast<float>(image.y - RoundHalfAway(location_.second))});
}

void CTextGlyph::UpdateCaret(CAlphaAgent& view) {
    const HWND window = view.GetWindow();
    if (!editing_ || !window) return;
    // Sends the font height through the view's scaling, so the caret matches the text as shown on
    // screen.
    const RECT line = view.ImageToViewRect({0, 0, 0, RoundedSize(fontHeight_)});
    const int height = std::max(1, static_cast<int>(line.bottom - line.top));
    // The system caret is made anew just when its height changes; otherwise moving it is enough.
    if (height != caretHeight_) {
        if (caretHeight_) DestroyCaret();
        CreateCaret(window, nullptr, kCaretWidth, height);
        caretHeight_ = height;
    }
    float x = static_cast<float>(RoundHalfAway(location_.first));
    float y = static_cast<float>(RoundHalfAway(location_.second));
    if (caret_ >= 0 && caret_ < CharCount()) {
        const Cell& cell = chars_[static_cast<size_t>(caret_)]->GetCell();
        x += cell.left;
        y += cell.top;
    } else if (!chars_.empty()) {
        const CMiniOneCharGlyph& last = *chars_.back();
        // After a final break the caret stands on a line that has no cells yet, so its place comes
        // from the justification and one line height.
        if (last.IsLineBreak()) {
            x += justificationAnchor_;
            y += last.GetCell().top + fontHeight_;
        } else {
            x += last.GetCell().right;
            y += last.GetCell().top;
        }
    }
    const POINT at = view.ImageToViewPoint({static_cast<LONG>(x), static_cast<LONG>(y)});
    SetCaretPos(view.ViewOrigin().x + at.x, view.ViewOrigin().y + at.y);
    // A newly created caret is hidden until it is shown.
    ShowCaret(window);
}

}  // namespace glyphfx
