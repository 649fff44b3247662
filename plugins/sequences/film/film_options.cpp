/*
 * Lets the user choose the size and depth of a film picture to be written and turns the choice
 * into a video format. NegotiateFilmFormat passes two callbacks to NegotiatePlainFormat: EditShape
 * runs the dialog on a shape, DescribeShape makes a format of it. Title and suffix come from
 * ThisFilmFormat, so nothing here depends on one module. Dialog and description share the table
 * kColorDepths.
 */
#include "callback/texts/sequences.h"
#include "libs/media/text.h"
#include "plugins/sequences/common/options.h"
#include "plugins/sequences/film/dialog_ids.h"
#include "plugins/sequences/film/film.h"

namespace plugin::sequence {
namespace {

struct FileDepth {
    Depth depth;
    const char* name;
};
// A position in the dialog's list is also an index into this table. The last entry doubles as the
// fallback of ColorDepthIndex.
constexpr FileDepth kColorDepths[] = {{Depth::Rgb555, "16 bit RGB - 5_5_5_1"},
                                      {Depth::Rgb24, "24 bit RGB - 8_8_8"},
                                      {Depth::Rgba32, "32 bit RGB - 10_10_10_2"},
                                      {Depth::Rgb48, "48 bit RGB - 16_16_16"},
                                      {Depth::Rgba64, "64 bit RGB - 21_21_21_1"}};

// The last one for a depth that is not listed.
int ColorDepthIndex(Depth depth) {
    // Stopping one short of the end keeps the index valid: Rgb48 gives 3, Grey is not listed and
    // gives 4.
    int index = 0;
    while (index + 1 < std::ssize(kColorDepths) && kColorDepths[index].depth != depth) ++index;
    return index;
}

OptionsLayout DialogLayout() {
    return {ThisFilmFormat().dialogTitle,
            {IDC_FILM_SIZE_GROUP, IDC_FILM_WIDTH_LABEL, IDC_WIDTH, IDC_FILM_HEIGHT_LABEL, IDC_HEIGHT},
            {IDC_FILM_DEPTH_GROUP, Text::FilmColorDepth},
            {{IDC_FILM_GREY, Depth::Grey, Text::FilmGreyscale},
             {IDC_FILM_COLOR, Depth::Rgba32, Text::FilmColor}}};
}

class FilmDialog final : public OptionsDialog {
public:
    explicit FilmDialog(StillShape& shape) : OptionsDialog(DialogLayout(), shape), initial_(shape.depth) {}

private:
    void OnInit() override {
        OptionsDialog::OnInit();
        for (const FileDepth& choice : kColorDepths) {
            AddChoice(IDC_FILM_DEPTH, media::Format("%d [bits/pixel]", static_cast<int>(choice.depth)));
        }
        Choose(IDC_FILM_DEPTH, ColorDepthIndex(initial_));
        EnableList();
    }

    void OnCommand(const win::Command&) override { EnableList(); }

    // The colour button stands for Rgba32 only until the list has its say: position 3 turns it
    // into Rgb48. Without a selection the button's depth stays.
    StillShape Entered() const override {
        const StillShape entered = OptionsDialog::Entered();
        const int choice = Choice(IDC_FILM_DEPTH);
        return entered.depth == Depth::Grey || choice < 0 ? entered : entered.At(kColorDepths[choice].depth);
    }

    void EnableList() const { Enable(IDC_FILM_DEPTH, !IsChecked(IDC_FILM_GREY)); }

    Depth initial_;
};

void EditShape(StillShape& shape, HWND owner) {
    FilmDialog(shape).RunModal("Dlg", owner);
}

std::optional<ImageFormatStruct> DescribeShape(const SetSettingsStruct&, const StillShape& shape, Depth) {
    if (shape.depth == Depth::None) return std::nullopt;
    // Grey is missing from the table, where the lookup would give the name of the last entry.
    const char* const name = shape.depth == Depth::Grey ? DepthName(shape.depth, Wording::Chosen)
                                                        : kColorDepths[ColorDepthIndex(shape.depth)].name;
    return MakeFormat(shape, false, media::Format("%s %s", name, ThisFilmFormat().writingSuffix));
}

}  // namespace

bool NegotiateFilmFormat(SetSettingsStruct& settings) {
    return NegotiatePlainFormat(settings, {EditShape, DescribeShape});
}

}  // namespace plugin::sequence
