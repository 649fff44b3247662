// What the title editor's pages ask of the editor. The pages call these on the sheet's thread.
#pragma once

#include <string>

#include "plugins/effects/glyphfx/controller.h"

namespace glyphfx {

class CLocSizeKeyFrameManager;
class CTitleFx;

class IEditorController {
public:
    // Makes the primary selection take the pages' values for `kind` as one undoable command.
    virtual void ApplyProperty(int kind) = 0;
    virtual void ApplyPrefs() = 0;
    // Shows the pages' live colours on the primary selection without a command.
    virtual void ApplyColors() = 0;
    virtual void BeginScrub() = 0;
    virtual void SetCurrentFrame(int frame) = 0;
    virtual void ScrubToFrame(int frame) = 0;
    virtual void DeleteKeyFrame(CLocSizeKeyFrameManager& keys) = 0;
    virtual void FocusEditWindow() = 0;
    // Restarts the one-second timer after which the edit window takes the keyboard back.
    virtual void SetFeedbackTimer(bool start) = 0;
    virtual void EnableInput(bool enabled) = 0;
    virtual Prefs GetEditorPrefs() const = 0;
    virtual const std::string& GetProgramDirectory() const = 0;
    virtual CTitleFx& Title() = 0;

protected:
    ~IEditorController() = default;
};

}  // namespace glyphfx
