// What the parameter page and the editor's key-frame dialog share: a row of controls for each parameter.
// The class is compiled into both modules.
#pragma once

#include <windows.h>

#include "callback/include/api.h"
#include "libs/media/parameter_rows.h"
#include "libs/win/form_window.h"

// The values are bitmap resources, each a strip of the three looks.
enum class ButtonPicture : int {
    Locked = 1329,
    Unlocked = 1341,
    OverNothing = 1344,
    OverWhite,
    OverBlack,
    OverComposition,
    ZoomIn,
    ZoomOut,
    PositionShown = 1354,
    Color,
    Render = 1360,
    AutoRender = 1362,
    Mask = 1367,
    EyeDropper,
    PositionHidden,
    Key,
    KeyAnimated,
};

inline constexpr int kPictureButtonSize = 20;

// Paints an owner-drawn button. A `latched` one looks pressed, even while it is disabled.
CALLBACK_API void DrawEffectDialogButton(const DRAWITEMSTRUCT* draw, ButtonPicture picture, int latched);

// The id of a row's control is one of these plus the row's index.
namespace RowControl {
inline constexpr int kMostRows = 100;
enum : int {
    kKeys = 601,
    kGraph = 701,
    kName = 801,
    kField = 901,
    kSpinner = 1001,
    kSplitBar = 1101,
    kColor = 1201,
    kPosition = 1301,
    kSwitch = 1401,
    kPick = 1501,
    kCustom = 1601,
    kSlider = 1701,
};

constexpr int RowOf(int id) {
    return (id - 1) % kMostRows;
}
constexpr int KindOf(int id) {
    return id - RowOf(id);
}
}  // namespace RowControl

// Takes its colours from its parent.
class ParameterForm : public win::FormWindow {
public:
    using CreateCustomControl = HWND (*)(HWND parent, int id);

    // After the rows were replaced.
    void Reload();
    // After their values, times or buttons changed.
    void ShowRows();
    // Takes what the module's own controls hold into the rows.
    void ReadCustomControls();

protected:
    explicit ParameterForm(media::ParameterRows& rows) : rows_(rows) {}

    int RowCount() const { return static_cast<int>(rows_.size()); }
    void CreateRows(HFONT font, CreateCustomControl createCustom);
    void AddControl(const char* className, int id, DWORD style = 0, const char* text = "");
    void PlaceControl(int id, int x, int y, int width, int height) const;
    // The ids of the row's picture buttons, from left to right.
    std::vector<int> ButtonsOf(int index) const;

    // A graph row has its name, buttons and field already.
    virtual void CreateGraphControls(int index) = 0;
    virtual void ShowRow(int index);
    // The user changed a value.
    virtual void OnEdited() = 0;
    // A click on a kKeys, kPick or kPosition button.
    virtual void OnRowButton(int kind, int index) = 0;
    virtual void DrawRowControl(const DRAWITEMSTRUCT& draw, int kind, int index) = 0;
    virtual bool AskForColor(COLORREF& color) = 0;

    LRESULT OnMessage(const win::Message& message) override;
    void OnCommand(const win::Command& command) override;
    void ApplyField(int id) override;

    media::ParameterRows& rows_;

private:
    void ChooseRowColor(int index);

    HFONT font_ = nullptr;
};
