#include "plugins/effects/glyphfx/commands.h"

#include <algorithm>

#include "plugins/effects/glyphfx/char_glyph.h"
#include "plugins/effects/glyphfx/text_glyph.h"
#include "plugins/effects/glyphfx/title_fx.h"

namespace glyphfx {

namespace {

constexpr float kSmallestSide = 6;

}  // namespace

void CCommandStack::Execute(std::unique_ptr<ICommand> command) {
    if (!command) return;
    command->Do();
    while (static_cast<int>(commands_.size()) > current_ + 1) commands_.pop_back();
    commands_.push_back(std::move(command));
    ++current_;
}

void CCommandStack::Undo() {
    if (!CanUndo()) return;
    commands_[static_cast<size_t>(current_--)]->Undo();
}

void CCommandStack::Redo() {
    if (!CanRedo()) return;
    commands_[static_cast<size_t>(++current_)]->Do();
}

// Later entries may own what earlier ones point at, so they go first.
void CCommandStack::Clear() {
    while (!commands_.empty()) commands_.pop_back();
    current_ = -1;
}

void CBaseCommand::SelectGlyph() const {
    if (glyph_ && glyph_->Controller()) glyph_->Controller()->Select(glyph_);
}

CDeleteKeyFrameCommand::CDeleteKeyFrameCommand(CLocSizeKeyFrameManager& keys) : keys_(keys) {
    bool exact = false;
    const int index = keys.FindAtOrBefore(&exact);
    if (exact) key_ = keys.KeyFrames()[static_cast<size_t>(index)].get();
}

void CDeleteKeyFrameCommand::Do() {
    if (key_ && !removed_) removed_ = keys_.RemoveKeyFrame(key_);
}

void CDeleteKeyFrameCommand::Undo() {
    if (removed_) keys_.InsertKeyFrame(std::move(removed_));
}

CKeyedValueCommand::CKeyedValueCommand(CGlyph* glyph, Property property, FloatPair oldValue,
                                       FloatPair newValue)
    : CBaseCommand(glyph), property_(property), old_(oldValue), new_(newValue) {
    if (glyph->Controller()) position_ = glyph->Controller()->GetFramePosition();
    CLocSizeKeyFrameManager* keys = Keys();
    hadKey_ = keys && keys->HasKeyFrameAtCurrent();
}

CLocSizeKeyFrameManager* CKeyedValueCommand::Keys() const {
    return property_ == Property::Location ? glyph_->LocationKeys() : glyph_->SizeKeys();
}

void CKeyedValueCommand::ReturnToFrame() const {
    if (CTitleFx* controller = glyph_->Controller()) controller->SetFramePosition(position_);
}

void CKeyedValueCommand::Store(FloatPair value) const {
    if (property_ == Property::Location) {
        glyph_->SetLocation(value);
    } else {
        glyph_->SetSizeValue(value);
    }
    if (CLocSizeKeyFrameManager* keys = Keys()) keys->SetValueAt(value);
}

void CKeyedValueCommand::Do() {
    SelectGlyph();
    ReturnToFrame();
    if (keyRemoval_) keyRemoval_->Undo();
    Store(new_);
}

void CKeyedValueCommand::Undo() {
    SelectGlyph();
    ReturnToFrame();
    if (hadKey_) return Store(old_);
    if (property_ == Property::Location) {
        glyph_->SetLocation(old_);
    } else {
        glyph_->SetSizeValue(old_);
    }
    CLocSizeKeyFrameManager* keys = Keys();
    if (!keys) return;
    if (!keyRemoval_) keyRemoval_ = std::make_unique<CDeleteKeyFrameCommand>(*keys);
    keyRemoval_->Do();
}

CMoveGlyphCommand::CMoveGlyphCommand(CGlyph* glyph, int x, int y)
    : CKeyedValueCommand(glyph, Property::Location,
                         {static_cast<float>(RoundHalfAway(glyph->GetLocation().first)),
                          static_cast<float>(RoundHalfAway(glyph->GetLocation().second))},
                         {static_cast<float>(x), static_cast<float>(y)}) {}

namespace {

FloatPair OldSize(const CGlyph* glyph) {
    return {static_cast<float>(static_cast<int>(glyph->GetSize().first + 0.5f)),
            static_cast<float>(static_cast<int>(glyph->GetSize().second + 0.5f))};
}

FloatPair ConstrainedSize(const CGlyph* glyph, int width, int height) {
    const FloatPair old = OldSize(glyph);
    FloatPair size = glyph->ConstrainSize({static_cast<float>(width), static_cast<float>(height)},
                                          static_cast<float>(height) != old.second);
    size.first = std::max(size.first, kSmallestSide + static_cast<float>(glyph->GetGutter()));
    size.second = std::max(size.second, kSmallestSide);
    return size;
}

}  // namespace

CSizeGlyphCommand::CSizeGlyphCommand(CGlyph* glyph, int width, int height)
    : CKeyedValueCommand(glyph, Property::Size, OldSize(glyph), ConstrainedSize(glyph, width, height)) {}

void CMultiCommand::Add(std::unique_ptr<ICommand> command) {
    if (!command) return;
    if (CGlyph* glyph = command->Glyph();
        glyph && glyph->Controller() && glyph->Controller()->GetPrimarySelection() == glyph) {
        focus_ = glyph;
    }
    commands_.push_back(std::move(command));
}

void CMultiCommand::Do() {
    for (const auto& command : commands_) command->Do();
    Reselect();
}

void CMultiCommand::Undo() {
    for (const auto& command : commands_) command->Undo();
    Reselect();
}

void CMultiCommand::Reselect() const {
    for (const auto& command : commands_) {
        if (CGlyph* glyph = command->Glyph()) {
            glyph->SetSelected(true);
            glyph->SetPrimary(false);
        }
    }
    if (!focus_) return;
    focus_->SetSelected(true);
    if (CTitleFx* controller = focus_->Controller()) controller->SetPrimarySelection(focus_);
}

CAddCharCommand::CAddCharCommand(CTextGlyph* text, int code, int index)
    : CBaseCommand(text), text_(text), code_(code), index_(index) {}

CAddCharCommand::~CAddCharCommand() = default;

void CAddCharCommand::Do() {
    Insert();
}

void CAddCharCommand::Undo() {
    Remove();
}

void CAddCharCommand::Insert() {
    SelectGlyph();
    text_->SetCaret(index_);
    if (kept_) {
        text_->InsertCharObject(std::move(kept_));
    } else {
        text_->InsertChar(code_);
    }
}

void CAddCharCommand::Remove() {
    SelectGlyph();
    kept_ = text_->RemoveCharAt(index_);
    text_->SetCaret(index_);
}

CPasteCommand::CPasteCommand(CTextGlyph* text, std::string bytes, int index)
    : CBaseCommand(text), text_(text), bytes_(std::move(bytes)), index_(index) {}

CPasteCommand::~CPasteCommand() = default;

void CPasteCommand::Do() {
    SelectGlyph();
    text_->SetCaret(index_);
    if (kept_.empty()) {
        for (const char code : bytes_) text_->InsertChar(static_cast<signed char>(code));
        return;
    }
    for (auto& character : kept_) text_->InsertCharObject(std::move(character));
    kept_.clear();
}

void CPasteCommand::Undo() {
    SelectGlyph();
    text_->SetCaret(index_);
    kept_.clear();
    for (size_t count = 0; count < bytes_.size(); ++count) {
        if (auto character = text_->RemoveCharAt(index_)) kept_.push_back(std::move(character));
    }
}

CAddGlyphCommand::CAddGlyphCommand(std::unique_ptr<CGlyph> glyph, CGlyphTree& tree, int index)
    : CBaseCommand(glyph.get()), tree_(tree), index_(index), kept_(std::move(glyph)) {}

void CAddGlyphCommand::Do() {
    Insert();
}

void CAddGlyphCommand::Undo() {
    Remove();
}

void CAddGlyphCommand::Insert() {
    if (!kept_) return;
    tree_.Insert(index_, std::move(kept_));
    SelectGlyph();
}

void CAddGlyphCommand::Remove() {
    const int index = tree_.IndexOf(glyph_);
    if (index >= tree_.Count()) return;
    glyph_->Deselect();
    kept_ = tree_.Remove(index);
}

CChangeZOrderCommand::CChangeZOrderCommand(CGlyph* glyph, CGlyphTree& tree, int oldIndex, int newIndex)
    : CBaseCommand(glyph), tree_(tree), oldIndex_(oldIndex), newIndex_(newIndex) {}

void CChangeZOrderCommand::Move(int from, int to) {
    SelectGlyph();
    const int index = tree_.IndexOf(glyph_);
    if (index >= tree_.Count()) return;
    std::unique_ptr<CGlyph> glyph = tree_.Remove(index == from ? from : index);
    tree_.Insert(to, std::move(glyph));
}

template <>
void CChangeShadowPropCommand::Set(const ShadowRecord& record) {
    glyph_->SetShadowRecord(record);
}

template <>
void CChangeOtherLocSizePropCommand::Set(const AnimationRecord& record) {
    glyph_->SetAnimated(record);
}

template <>
void CChangeAllColorPropCommand::Set(const AllColorProps& record) {
    glyph_->ApplyAllColors(record);
}

template <>
void CChangeFontPropCommand::Set(const FontProps& record) {
    if (auto* font = dynamic_cast<CFontGlyph*>(glyph_)) font->SetFontProps(record);
}

template <>
void CChangeTextPropCommand::Set(const TextProps& record) {
    if (auto* text = dynamic_cast<CTextGlyph*>(glyph_)) text->SetTextProps(record);
}

template <>
void CChangeGraphicPropCommand::Set(const GraphicShape& record) {
    if (auto* graphic = dynamic_cast<CGraphicGlyph*>(glyph_)) graphic->SetShape(record.shape);
}

}  // namespace glyphfx
