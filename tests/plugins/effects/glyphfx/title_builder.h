// Titles for tests, made through the commands as the editor makes them.
#pragma once

#include "plugins/effects/glyphfx/text_glyph.h"
#include "plugins/effects/glyphfx/title_fx.h"

namespace test {

using namespace glyphfx;

// A controller of a working frame size and length that holds its lock for its whole life.
class TestTitle : public CTitleFx {
public:
    explicit TestTitle(int width = 720, int height = 576, int frames = 11) {
        Lock();
        SetFrameSize(width, height);
        SetFrame(0, frames);
    }
    ~TestTitle() override { Unlock(); }

    CGraphicGlyph& Graphic() { return static_cast<CGraphicGlyph&>(*CreateGraphic()); }
    CTextGlyph& Text(std::string_view text = {});
    // As the editor runs a command: the title has changed.
    void Run(std::unique_ptr<ICommand> command) {
        GetCommandStack().Execute(std::move(command));
        TitleChanged(true);
    }
    void Move(CGlyph& glyph, int x, int y) { Run(std::make_unique<CMoveGlyphCommand>(&glyph, x, y)); }
    void Size(CGlyph& glyph, int width, int height) {
        Run(std::make_unique<CSizeGlyphCommand>(&glyph, width, height));
    }
    void Animate(CGlyph& glyph, AnimationRecord record) {
        Run(std::make_unique<CChangeOtherLocSizePropCommand>(&glyph, glyph.GetAnimated(), record));
    }
    // Types through the text's own commands at its caret.
    void Type(CTextGlyph& text, std::string_view characters);
};

}  // namespace test
