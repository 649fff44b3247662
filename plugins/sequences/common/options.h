// Settling the format in which a sequence is written, and the dialog for it.
#pragma once

#include "plugins/common/writer_settings.h"
#include "plugins/sequences/common/format_lists.h"

namespace plugin::sequence {

inline constexpr StillShape kDefaultShape{720, 480, Depth::Rgba32};

inline bool WantsDefaults(const SetSettingsStruct& settings) {
    return settings.Flags & SettingsFlag::kUseDefaults;
}
inline bool WantsDialog(const SetSettingsStruct& settings) {
    return settings.Flags & SettingsFlag::kShowDialog;
}

// For the formats whose extra data is a field mode. Nothing when there is none.
std::optional<FieldMode> FieldModeIn(const ImageFormatStruct& format);
void AttachFieldMode(ImageFormatStruct& format, FieldMode mode);

// The output format of 8, 24, 32 or 64 bits, described as a default or as coming from the depth `before`.
ImageFormatStruct ChosenFormat(const SetSettingsStruct& settings, const StillShape& chosen, Depth before,
                               const char* suffix);

// The settings call of a module without extra data. `edit` shows its dialog; `describe` gives the output
// format, or nothing for a depth that the module does not write.
struct PlainOptions {
    void (*edit)(StillShape& shape, HWND owner);
    std::optional<ImageFormatStruct> (*describe)(const SetSettingsStruct&, const StillShape&, Depth before);
};
bool NegotiatePlainFormat(SetSettingsStruct& settings, const PlainOptions& options);

struct SizeControls {
    int group;
    int widthLabel;
    int width;
    int heightLabel;
    int height;
};

struct DepthButton {
    int control;
    Depth depth;
    TextId text = Text::None;  // the template's own otherwise
};

struct OptionsLayout {
    TextId title;
    SizeControls size;
    Label depthGroup;
    std::vector<DepthButton> depths;
    int fieldGroup = 0;  // 0 for a dialog without field buttons
    int fieldButtons[3] = {};
};

// Changes what it is given only on OK. A side that is no positive number keeps its value.
class OptionsDialog : public FormatDialog {
public:
    OptionsDialog(OptionsLayout layout, StillShape& shape, FieldMode* fields = nullptr)
        : layout_(std::move(layout)), shape_(shape), fields_(fields) {}

protected:
    void OnInit() override;
    void OnOk() override;
    // What the controls say.
    virtual StillShape Entered() const;

private:
    OptionsLayout layout_;
    StillShape& shape_;
    FieldMode* fields_;
};

}  // namespace plugin::sequence
