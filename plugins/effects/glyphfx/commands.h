// The only way a title changes: each command records what it needs to be undone and redone, and the stack
// owns it once executed. Callers hold the controller's lock.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plugins/effects/glyphfx/command.h"
#include "plugins/effects/glyphfx/glyph.h"

namespace glyphfx {

class CGlyphTree;
class CMiniOneCharGlyph;
class CTextGlyph;

class CCommandStack {
public:
    // Does the command, drops what was undone after the current entry and keeps the command.
    void Execute(std::unique_ptr<ICommand> command);
    void Undo();
    void Redo();
    bool CanUndo() const { return current_ >= 0; }
    bool CanRedo() const { return current_ < static_cast<int>(commands_.size()) - 1; }
    void Clear();
    int Count() const { return static_cast<int>(commands_.size()); }
    int Current() const { return current_; }

private:
    std::vector<std::unique_ptr<ICommand>> commands_;
    int current_ = -1;
};

class CBaseCommand : public ICommand {
public:
    explicit CBaseCommand(CGlyph* glyph) : glyph_(glyph) {}
    CGlyph* Glyph() const override { return glyph_; }

protected:
    // Makes the glyph the current object, so that the user sees what changed.
    void SelectGlyph() const;

    CGlyph* glyph_;
};

class CDeleteKeyFrameCommand : public ICommand {
public:
    // The key frame at the manager's current frame; none makes a command that does nothing.
    explicit CDeleteKeyFrameCommand(CLocSizeKeyFrameManager& keys);
    void Do() override;
    void Undo() override;

private:
    CLocSizeKeyFrameManager& keys_;
    CLinearPairKeyFrame* key_ = nullptr;
    std::unique_ptr<CLinearPairKeyFrame> removed_;
};

// Sets a location or a size as the key frame of the frame it was made at.
class CKeyedValueCommand : public CBaseCommand {
public:
    enum class Property { Location, Size };
    CKeyedValueCommand(CGlyph* glyph, Property property, FloatPair oldValue, FloatPair newValue);
    void Do() override;
    void Undo() override;

private:
    CLocSizeKeyFrameManager* Keys() const;
    void Store(FloatPair value) const;
    void ReturnToFrame() const;

    Property property_;
    FloatPair old_;
    FloatPair new_;
    FramePosition position_;
    bool hadKey_;
    std::unique_ptr<CDeleteKeyFrameCommand> keyRemoval_;
};

class CMoveGlyphCommand : public CKeyedValueCommand {
public:
    CMoveGlyphCommand(CGlyph* glyph, int x, int y);
};

class CSizeGlyphCommand : public CKeyedValueCommand {
public:
    CSizeGlyphCommand(CGlyph* glyph, int width, int height);
};

class CMultiCommand : public ICommand {
public:
    void Add(std::unique_ptr<ICommand> command);
    bool Empty() const { return commands_.empty(); }
    void Do() override;
    void Undo() override;

private:
    void Reselect() const;

    std::vector<std::unique_ptr<ICommand>> commands_;
    CGlyph* focus_ = nullptr;
};

class CAddCharCommand : public CBaseCommand {
public:
    CAddCharCommand(CTextGlyph* text, int code, int index);
    ~CAddCharCommand() override;
    void Do() override;
    void Undo() override;

protected:
    void Insert();
    void Remove();

    CTextGlyph* text_;
    int code_;
    int index_;
    std::unique_ptr<CMiniOneCharGlyph> kept_;
};

class CRemoveCharCommand : public CAddCharCommand {
public:
    CRemoveCharCommand(CTextGlyph* text, int index) : CAddCharCommand(text, 0, index) {}
    void Do() override { Remove(); }
    void Undo() override { Insert(); }
};

class CPasteCommand : public CBaseCommand {
public:
    CPasteCommand(CTextGlyph* text, std::string bytes, int index);
    ~CPasteCommand() override;
    void Do() override;
    void Undo() override;

private:
    CTextGlyph* text_;
    std::string bytes_;
    int index_;
    std::vector<std::unique_ptr<CMiniOneCharGlyph>> kept_;
};

class CAddGlyphCommand : public CBaseCommand {
public:
    // Takes the glyph until it is done.
    CAddGlyphCommand(std::unique_ptr<CGlyph> glyph, CGlyphTree& tree, int index);
    void Do() override;
    void Undo() override;

protected:
    CAddGlyphCommand(CGlyph* glyph, CGlyphTree& tree, int index)
        : CBaseCommand(glyph), tree_(tree), index_(index) {}
    void Insert();
    void Remove();

    CGlyphTree& tree_;
    int index_;
    std::unique_ptr<CGlyph> kept_;
};

class CRemoveGlyphCommand : public CAddGlyphCommand {
public:
    CRemoveGlyphCommand(CGlyph* glyph, CGlyphTree& tree, int index) : CAddGlyphCommand(glyph, tree, index) {}
    void Do() override { Remove(); }
    void Undo() override { Insert(); }
};

class CChangeZOrderCommand : public CBaseCommand {
public:
    CChangeZOrderCommand(CGlyph* glyph, CGlyphTree& tree, int oldIndex, int newIndex);
    void Do() override { Move(oldIndex_, newIndex_); }
    void Undo() override { Move(newIndex_, oldIndex_); }

private:
    void Move(int from, int to);

    CGlyphTree& tree_;
    int oldIndex_;
    int newIndex_;
};

// A property change: the glyph's record and the source's, both copied when the command is made.
template <typename Record>
class CPropertyCommand : public CBaseCommand {
public:
    CPropertyCommand(CGlyph* glyph, Record oldRecord, Record newRecord)
        : CBaseCommand(glyph), old_(std::move(oldRecord)), new_(std::move(newRecord)) {}
    void Do() override { Apply(new_); }
    void Undo() override { Apply(old_); }

private:
    void Apply(const Record& record) {
        SelectGlyph();
        Set(record);
    }
    void Set(const Record& record);

    Record old_;
    Record new_;
};

using CChangeShadowPropCommand = CPropertyCommand<ShadowRecord>;
using CChangeOtherLocSizePropCommand = CPropertyCommand<AnimationRecord>;
using CChangeAllColorPropCommand = CPropertyCommand<AllColorProps>;
using CChangeFontPropCommand = CPropertyCommand<FontProps>;
using CChangeTextPropCommand = CPropertyCommand<TextProps>;
struct GraphicShape {
    int shape = 0;
};
using CChangeGraphicPropCommand = CPropertyCommand<GraphicShape>;

}  // namespace glyphfx

namespace glyphfx {
template <>
void CChangeShadowPropCommand::Set(const ShadowRecord& record);
template <>
void CChangeOtherLocSizePropCommand::Set(const AnimationRecord& record);
template <>
void CChangeAllColorPropCommand::Set(const AllColorProps& record);
template <>
void CChangeFontPropCommand::Set(const FontProps& record);
template <>
void CChangeTextPropCommand::Set(const TextProps& record);
template <>
void CChangeGraphicPropCommand::Set(const GraphicShape& record);
}  // namespace glyphfx
