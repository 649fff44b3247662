/*
 * Settles the format a sequence is written in, from the host's settings and, if asked, a dialog.
 * NegotiatePlainFormat picks a starting shape, lets the module's `edit` change it and has
 * `describe` turn it into the output format, for which ChosenFormat can serve. OptionsDialog
 * changes the caller's shape and field mode through a reference and a pointer, so both must
 * outlive it.
 */
#include "plugins/sequences/common/options.h"

#include "callback/texts/format_words.h"
#include "callback/texts/sequences.h"
#include "libs/media/bytes.h"
#include "libs/media/text.h"

namespace plugin::sequence {

std::optional<FieldMode> FieldModeIn(const ImageFormatStruct& format) {
    // Extra data of another size is no field mode at all; the right size with an unknown value
    // reads as None.
    if (ExtraBytes(format).size() != sizeof(FieldMode)) return std::nullopt;
    const auto mode = static_cast<FieldMode>(media::ByteReader(ExtraBytes(format)).I32());
    return mode == FieldMode::OddFirst || mode == FieldMode::EvenFirst ? mode : FieldMode::None;
}

void AttachFieldMode(ImageFormatStruct& format, FieldMode mode) {
    AttachExtra(format, media::AsBytes(&mode, sizeof mode));
}

ImageFormatStruct ChosenFormat(const SetSettingsStruct& settings, const StillShape& chosen, Depth before,
                               const char* suffix) {
    const std::string description =
        WantsDefaults(settings) ? media::Format("%s %s", DepthName(chosen.depth, Wording::Default), suffix)
                                : media::Format("%s from %d bit %s", DepthName(chosen.depth, Wording::Chosen),
                                                static_cast<int>(before), suffix);
    // Passing true leaves the alpha flag to the depth alone.
    return MakeFormat(chosen, true, description);
}

bool NegotiatePlainFormat(SetSettingsStruct& settings, const PlainOptions& options) {
    if (!AsksForVideo(settings)) return false;
    const ImageFormatStruct& input = settings.InputImageFormat;
    const StillShape before = WantsDefaults(settings) ? kDefaultShape : ShapeOfFormat(input);
    StillShape shape = before;
    if (WantsDialog(settings)) options.edit(shape, settings.Parent);
    // With a dialog, a shape equal to the input's gives a false result, as after a cancel. If the
    // start was the default, it still counts when the depth was changed from that default.
    settings.Result = !WantsDialog(settings) || shape != ShapeOfFormat(input) || shape.depth != before.depth;

    // The answer when `describe` gives nothing: the input format, stripped of extra data and rate.
    ImageFormatStruct unchanged = WithoutExtra(input);
    unchanged.Rate = unchanged.Scale = 0;
    unchanged.Flags = ImageFlag::kAlphaInvalid;
    settings.OutputImageFormat = options.describe(settings, shape, before.depth).value_or(unchanged);
    return true;
}

void OptionsDialog::OnInit() {
    const SizeControls& size = layout_.size;
    SetLabels(layout_.title, {{size.group, Text::DimensionsInPixels},
                              {size.widthLabel, Text::Width},
                              {size.heightLabel, Text::Height},
                              layout_.depthGroup});
    SetInt(size.width, shape_.width);
    SetInt(size.height, shape_.height);

    // A depth without a button checks the 32 bit one instead, if there is one, and OK then takes
    // that over.
    const bool listed = std::ranges::count(layout_.depths, shape_.depth, &DepthButton::depth);
    for (const DepthButton& button : layout_.depths) {
        if (button.text != Text::None) SetText(button.control, MyLoadString(button.text));
        Check(button.control, button.depth == (listed ? shape_.depth : Depth::Rgba32));
    }
    if (!fields_) return;
    SetText(layout_.fieldGroup, MyLoadString(Text::FieldInterleaving));
    LabelFieldButtons(layout_.fieldButtons);
    CheckFieldButton(layout_.fieldButtons, *fields_);
}

StillShape OptionsDialog::Entered() const {
    StillShape entered{Number(layout_.size.width), Number(layout_.size.height), shape_.depth};
    for (const DepthButton& button : layout_.depths) {
        if (IsChecked(button.control)) entered.depth = button.depth;
    }
    return entered;
}

void OptionsDialog::OnOk() {
    const StillShape entered = Entered();
    // A width of 0 with a height of 576 turns 720 x 480 into 720 x 576.
    if (entered.width > 0) shape_.width = entered.width;
    if (entered.height > 0) shape_.height = entered.height;
    shape_.depth = entered.depth;
    if (fields_) *fields_ = CheckedFieldButton(layout_.fieldButtons);
    End(IDOK);
}

}  // namespace plugin::sequence
