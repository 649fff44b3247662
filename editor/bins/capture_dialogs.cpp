/*
 * Runs two modal dialogs: one asks whether a batch capture takes in the child bins, the other
 * edits the consolidation settings. Each fills its controls from the present values in OnInit and
 * writes them back in OnOk alone, so cancelling changes nothing. The callers learn the outcome
 * from the returned bool.
 */
#include "editor/bins/capture_dialogs.h"

#include <algorithm>
#include <climits>

#include "callback/include/ini.h"
#include "callback/texts/bins.h"
#include "callback/texts/preference_dialogs.h"
#include "editor/bins/resource.h"
#include "editor/settings/app_dialog.h"
#include "editor/settings/preferences.h"

namespace corvel {
namespace {

class BinSelectorDialog final : public AppDialog {
public:
    // Keeps a reference to the caller's flag, which must outlive the dialog.
    explicit BinSelectorDialog(bool& includeChildBins) : includeChildBins_(includeChildBins) {}

private:
    void OnInit() override {
        SetCaptions(Text::BinSelectorCaption, {{IDC_BINSELECTOR_SUB_BINS, Text::IncludeSubBins},
                                               {IDC_BINSELECTOR_NEVER_AGAIN, Text::DoNotShowDialogAgain}});
        Check(IDC_BINSELECTOR_SUB_BINS, includeChildBins_);
    }

    void OnOk() override {
        includeChildBins_ = IsChecked(IDC_BINSELECTOR_SUB_BINS);
        // Stored on OK only, so ticking the box and cancelling has no effect.
        if (IsChecked(IDC_BINSELECTOR_NEVER_AGAIN))
            OpenIni()->SetInt("COMPOSITION", "ShowBatchCaptureBinSettings", 0);
        End(IDOK);
    }

    bool& includeChildBins_;
};

class ConsolidateDialog final : public AppDialog {
    void OnInit() override {
        SetCaptions(Text::ConsolidateCaption,
                    {{IDC_CONSOLIDATE_DELETE, Text::ConsolidateDeleteFiles},
                     {IDC_CONSOLIDATE_LEAVE_UNCHANGED, Text::ConsolidateLeaveUnchanged},
                     {IDC_CONSOLIDATE_TRIMS_USED, Text::ConsolidateTrimsInComposition},
                     {IDC_CONSOLIDATE_TRIMS_UNUSED, Text::ConsolidateTrimsNotInComposition},
                     {IDC_CONSOLIDATE_LEAD_IN_LABEL, Text::ConsolidateLeadIn},
                     {IDC_CONSOLIDATE_LEAD_OUT_LABEL, Text::ConsolidateLeadOut},
                     {IDC_CONSOLIDATE_LEAD_IN_UNIT, Text::LengthInFrames},
                     {IDC_CONSOLIDATE_LEAD_OUT_UNIT, Text::LengthInFrames},
                     {IDOK, Text::ConsolidateUpdate}});
        SetInt(IDC_CONSOLIDATE_LEAD_IN, UpdateLeadInFrames);
        SetInt(IDC_CONSOLIDATE_LEAD_OUT, UpdateLeadOutFrames);
        Check(IDC_CONSOLIDATE_DELETE, DeleteOrigFiles);
        Check(IDC_CONSOLIDATE_TRIMS_USED, IncludeEditsInLibOnlyWithComp);
        Check(IDC_CONSOLIDATE_TRIMS_UNUSED, IncludeEditsInLibOnly);
        // Reads the delete box, so it has to follow the Check calls above.
        ShowLeaveUnchanged();
    }

    void OnCommand(const win::Command& command) override {
        if (command.id == IDC_CONSOLIDATE_DELETE) ShowLeaveUnchanged();
        // Records the user's own clicks only. The box itself cannot serve as the memory, since
        // ShowLeaveUnchanged clears it while nothing is to be deleted.
        if (command.id == IDC_CONSOLIDATE_LEAVE_UNCHANGED) leaveUnchanged_ = IsChecked(command.id);
    }

    void OnScroll(int id, int code) override {
        // Any control other than the lead-in spin is taken for the lead-out one.
        const int field =
            id == IDC_CONSOLIDATE_LEAD_IN_SPIN ? IDC_CONSOLIDATE_LEAD_IN : IDC_CONSOLIDATE_LEAD_OUT;
        // A field without a readable number counts as 0, so one step up makes it 1.
        const int frames = GetInt(field).value_or(0);
        if (code == SB_LINEUP && frames < INT_MAX) SetInt(field, frames + 1);
        // Stops at zero: 5 becomes 4, while 0 is raised to 1 first and ends as 0 again.
        if (code == SB_LINEDOWN) SetInt(field, std::max(frames, 1) - 1);
    }

    void OnOk() override {
        DeleteOrigFiles = IsChecked(IDC_CONSOLIDATE_DELETE);
        // Without deletion the box is cleared by force and says nothing about the user's choice,
        // so the earlier setting is kept.
        if (DeleteOrigFiles) DontDeleteUnchanged = IsChecked(IDC_CONSOLIDATE_LEAVE_UNCHANGED);
        IncludeEditsInLibOnlyWithComp = IsChecked(IDC_CONSOLIDATE_TRIMS_USED);
        IncludeEditsInLibOnly = IsChecked(IDC_CONSOLIDATE_TRIMS_UNUSED);
        UpdateLeadInFrames = GetInt(IDC_CONSOLIDATE_LEAD_IN).value_or(0);
        UpdateLeadOutFrames = GetInt(IDC_CONSOLIDATE_LEAD_OUT).value_or(0);
        End(IDOK);
    }

    // The choice means something only while files are deleted, and is remembered meanwhile.
    void ShowLeaveUnchanged() const {
        const bool deleting = IsChecked(IDC_CONSOLIDATE_DELETE);
        Enable(IDC_CONSOLIDATE_LEAVE_UNCHANGED, deleting);
        Check(IDC_CONSOLIDATE_LEAVE_UNCHANGED, deleting && leaveUnchanged_);
    }

    // Starts from the saved setting when the dialog object is made, ahead of OnInit, which already
    // shows it.
    bool leaveUnchanged_ = DontDeleteUnchanged;
};

}  // namespace

// True means OK was pressed and includeChildBins holds the new choice; otherwise it is as the
// caller left it.
bool RunBinSelectorDialog(HWND parent, bool& includeChildBins) {
    return BinSelectorDialog(includeChildBins).Run("BINSELECTOR", parent) == IDOK;
}

bool RunConsolidateDialog(HWND parent) {
    return ConsolidateDialog().Run("UPDATECAPTURELIST", parent) == IDOK;
}

}  // namespace corvel
