// A title with its editor: every change reaches the host as a new parameter block.
#pragma once

#include <vector>

#include "plugins/effects/glyphfx/editor/title_editor.h"

namespace glyphfx {

class EditedTitle : public CTitleFx {
public:
    EditedTitle() : editor_(*this, block_) {}

    void TitleChanged(bool contentChanged) override {
        CTitleFx::TitleChanged(contentChanged);
        editor_.AfterTitleChanged(contentChanged);
    }
    TitleEditor& Editor() { return editor_; }

protected:
    void FrameMoved() override { editor_.FrameMoved(); }

    // The title in its byte form, as the host keeps it.
    std::vector<uint8_t> block_;

private:
    // Closed before the title goes.
    TitleEditor editor_;
};

}  // namespace glyphfx
