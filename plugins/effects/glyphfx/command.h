// What every undoable change to a title is.
#pragma once

namespace glyphfx {

class CGlyph;

class ICommand {
public:
    virtual ~ICommand() = default;
    virtual void Do() = 0;  // also redoes
    virtual void Undo() = 0;
    // The glyph that the command works on, if it is one.
    virtual CGlyph* Glyph() const { return nullptr; }
};

}  // namespace glyphfx
