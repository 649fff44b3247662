#include "plugins/effects/glyphfx/editor/title_editor.h"

namespace glyphfx {
namespace {

constexpr DWORD kBackgroundPauseMs = 1000;

}  // namespace

// The background pass: at full quality, once the title was left alone for a second; it gives way at once.
void TitleEditor::RenderLoop() {
    while (!quit_.Wait(kBackgroundPauseMs)) {
        if (title_.TakeTouched() || !title_.IsRenderRequested()) continue;
        const TitleLock lock(title_);
        if (title_.TakeTouched()) continue;
        if (!title_.GetPrefs()[Pref::kAntiAlias]) {
            title_.ClearRenderRequest();
            continue;
        }
        title_.SetBackgroundRendering(true);
        CGlyphTree& tree = title_.Tree();
        bool finished = true;
        for (int index = 0; index < tree.Count(); ++index) {
            tree.At(index)->Refresh(false);
            if (title_.HasWaiters()) {
                finished = false;
                break;
            }
        }
        if (finished) {
            title_.ClearRenderRequest();
            title_.TitleChanged(false);
        }
        title_.SetBackgroundRendering(false);
    }
}

}  // namespace glyphfx
