/*
 * Shows the preference bytes as check boxes and gathers them back as 0 or 1. Both directions pair
 * byte i with kBoxes[i], so the table's order must match the bytes. A button click first settles
 * the two linked boxes and then has the controller apply the preferences.
 */
#include "callback/texts/title_editor.h"
#include "plugins/effects/glyphfx/editor/editor_ids.h"
#include "plugins/effects/glyphfx/editor/pages.h"

namespace glyphfx {
namespace {

// In the order of the preference bytes.
constexpr int kBoxes[] = {IDC_PREF_ANTI_ALIAS,       IDC_PREF_SUBPIXEL_MOVEMENT, IDC_PREF_SUBPIXEL_SIZE,
                          IDC_PREF_INSTANT_FEEDBACK, IDC_PREF_SELECTION_BORDER,  IDC_PREF_SAFE_TITLE_AREA};

}  // namespace

void CPrefPage::OnInit() {
    CBasePage::OnInit();
    SetCaptions({{IDC_PREF_ANTI_ALIAS, 1720},
                 {IDC_PREF_SUBPIXEL_MOVEMENT, 1721},
                 {IDC_PREF_SUBPIXEL_SIZE, 1722},
                 {IDC_PREF_INSTANT_FEEDBACK, 1723},
                 {IDC_PREF_SELECTION_BORDER, 1724},
                 {IDC_PREF_SAFE_TITLE_AREA, 1725}});
}

void CPrefPage::Load(const Prefs& prefs) const {
    // Any nonzero byte checks its box, but Gather returns it as 1. The loop runs over the bytes,
    // so kBoxes needs an entry for each.
    for (size_t i = 0; i < prefs.size(); ++i) Check(kBoxes[i], prefs[i] != 0);
}

Prefs CPrefPage::Gather() const {
    Prefs prefs{};
    for (size_t i = 0; i < prefs.size(); ++i) prefs[i] = IsChecked(kBoxes[i]) ? 1 : 0;
    return prefs;
}

// Sub-pixel sizes need anti-aliasing.
void CPrefPage::OnCommand(const win::Command& command) {
    if (command.code != BN_CLICKED) return;
    // Clearing anti-aliasing also clears sub-pixel size, while checking sub-pixel size turns
    // anti-aliasing on. Both happen before ApplyPrefs, so the controller gets a consistent pair.
    if (command.id == IDC_PREF_ANTI_ALIAS && !IsChecked(IDC_PREF_ANTI_ALIAS))
        Check(IDC_PREF_SUBPIXEL_SIZE, false);
    if (command.id == IDC_PREF_SUBPIXEL_SIZE && IsChecked(IDC_PREF_SUBPIXEL_SIZE))
        Check(IDC_PREF_ANTI_ALIAS, true);
    controller_.ApplyPrefs();
}

}  // namespace glyphfx
