// Giving a clip another frame rate.
#include <algorithm>
#include <cmath>

#include "callback/texts/format_words.h"
#include "callback/texts/timeline.h"
#include "editor/composition/dialogs.h"
#include "editor/composition/resource.h"
#include "editor/composition/time_dialog.h"
#include "editor/model/item.h"
#include "editor/model/undo.h"
#include "editor/settings/messages.h"
#include "editor/ui/app_windows.h"
#include "libs/media/scope_exit.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

// Typed and spun rates are held between these limits. A rate derived from a length may lie outside
// them for a while, until TakeTypedRate clamps it when OK is pressed.
constexpr double kSlowestRate = 1;
constexpr double kFastestRate = 32000;

// Divides Rate by Scale, so 30000 over 1001 gives about 29.97. When either isn't positive the
// answer is 1, which keeps the division by this rate in SetItemFrameRate defined. The source must
// have an image format, as the pointer is used unchecked.
double SourceRate(const ItemStruct* item) {
    const ImageFormatStruct& format = *item->Source->FirstImageFormat();
    return format.Rate > 0 && format.Scale > 0 ? static_cast<double>(format.Rate) / format.Scale : 1;
}

// The answer depends on the item's present Speed, so the same time gives another frame once Speed
// has been written.
int SourceFrameAt(const ItemStruct* item, int ms) {
    return MsToSourceUnits(item, ms, SourceUnit::Frames, SpeedMode::Apply);
}

const ItemStruct* NextOnRow(const ItemStruct* item) {
    return item->OnComposition ? NextItemOnRow(item, CompositionListOf(item), true) : nullptr;
}

std::string RateText(double rate) {
    return media::Format("%.6f", rate);
}

class ChangeSpeedDialog final : public TimeDialog {
public:
    // The frame count is taken once, at the old speed, and stays fixed while the dialog runs; only
    // the rate varies, and the length follows from the two. sourceRate_ must stay declared ahead
    // of rate_, which is initialised from it.
    explicit ChangeSpeedDialog(const ItemStruct* item)
        : sourceRate_(SourceRate(item)),
          rate_(sourceRate_ * item->Speed),
          frameCount_(SourceFrameAt(item, item->Out) - SourceFrameAt(item, item->In)) {
        if (const ItemStruct* next = NextOnRow(item)) roomMs_ = next->Start - item->Start;
    }

    double Rate() const { return rate_; }

private:
    TimeField Length() const { return LengthField(IDC_SPEED_LENGTH); }
    // 300 frames at 25 frames per second give 12000 ms, and at 30 they give 10000 ms.
    int LengthMs() const { return media::TruncateToInt(frameCount_ * 1000.0 / rate_); }

    void OnInit() override {
        SetCaptions(Text::ChangeSpeedCaption, {{IDC_SPEED_SOURCE_LABEL, Text::OriginalFrameRate},
                                               {IDC_SPEED_RATE_LABEL, Text::NewFrameRate},
                                               {IDC_SPEED_UNIT_LABEL, Text::FramesPerSecond},
                                               {IDC_SPEED_LENGTH_LABEL, Text::StretchToLength},
                                               {IDC_SPEED_FILL, Text::StretchToNextItem}});
        SetText(IDC_SPEED_SOURCE_RATE, RateText(sourceRate_));
        for (const int divisor : {1, 2, 4}) AddChoice(IDC_SPEED_RATE, RateText(sourceRate_ / divisor));
        for (const char* rate : {"24", "29.9700", "25"}) AddChoice(IDC_SPEED_RATE, rate);
        Enable(IDC_SPEED_FILL, roomMs_.has_value());
        ShowRate(rate_);
    }

    void OnFormChanged() override { WriteLength(); }

    void OnScroll(int id, int code) override {
        if (id == IDC_SPEED_LENGTH_SPIN) {
            // writingLength_ is not set here, so a change of the field counts as typed and moves
            // the rate along.
            Length().Step(code, FramesToMs(1));
        } else if (code == SB_LINEUP || code == SB_LINEDOWN) {
            // Steps from the text in the field rather than from rate_, so a number typed but not
            // yet taken counts too.
            ShowRate(std::clamp(TypedRate() + (code == SB_LINEUP ? 1 : -1), kSlowestRate, kFastestRate));
        }
    }

    void OnCommand(const win::Command& command) override {
        // An edit control sends EN_CHANGE for text set by the program as well, and the flag tells
        // the two apart. The rate, by contrast, is taken when its field loses the focus, so a
        // half-typed number isn't replaced.
        if (command.id == IDC_SPEED_LENGTH && command.code == EN_CHANGE && !writingLength_) TakeTypedLength();
        if (command.id == IDC_SPEED_RATE && command.code == CBN_KILLFOCUS) TakeTypedRate();
        if (command.id == IDC_SPEED_FILL && roomMs_) StretchToNext(IsChecked(IDC_SPEED_FILL));
    }

    void OnOk() override {
        // Pressing Enter can close the dialog while the rate field still has the focus, so its
        // text is taken here first.
        TakeTypedRate();
        // An overrun of less than one frame is let through unasked. With 40 ms frames and 2000 ms
        // of room, a length of 2039 passes and 2040 brings up the question.
        const bool overruns = roomMs_ && LengthMs() - FramesToMs(1) >= *roomMs_;
        if (!overruns || AskMessage(Text::SpeedTrimsTheEnd, MB_OKCANCEL | MB_ICONSTOP) == IDOK) End(IDOK);
    }

    double TypedRate() const {
        const std::string text = GetText(IDC_SPEED_RATE);
        const std::pair<const char*, double> presets[] = {{"Original Rate", sourceRate_},
                                                          {"Film", 24},
                                                          {"PAL (European Video)", 25},
                                                          {"NTSC (American Video)", 29.97002617}};
        for (const auto& [name, rate] : presets) {
            if (media::EqualNoCase(text, name)) return rate;
        }
        const std::optional<double> typed = media::ParseDouble(text);
        // Empty, unreadable or infinite input falls back to the rate in force.
        return std::clamp(typed && std::isfinite(*typed) ? *typed : rate_, kSlowestRate, kFastestRate);
    }

    void TakeTypedRate() {
        const double rate = TypedRate();
        // An empty optional differs from every number, so a preset's name or unreadable text is
        // replaced by the rate in digits. A typed "24" stays as it is.
        if (media::ParseDouble(GetText(IDC_SPEED_RATE)) != rate) SetText(IDC_SPEED_RATE, RateText(rate));
        if (std::exchange(rate_, rate) != rate) WriteLength();
    }

    void TakeTypedLength() {
        const int lengthMs = Length().Read();
        // Keeps the division below from a zero length and the rate from becoming zero.
        if (lengthMs <= 0 || frameCount_ <= 0) return;
        const double rate = frameCount_ * 1000.0 / lengthMs;
        // The field shows a rounded length, so reading it back gives a slightly different rate.
        // Small differences are ignored to keep the exact one.
        if (std::abs(rate - rate_) <= 0.01) return;
        rate_ = rate;
        SetText(IDC_SPEED_RATE, RateText(rate));
    }

    void StretchToNext(bool stretch) {
        // 300 frames with 15000 ms of room give a rate of 20. Unticking the box unlocks the fields
        // but leaves the fitted rate in place. The caller has checked that roomMs_ holds a value.
        if (stretch && frameCount_ > 0 && *roomMs_ > 0) ShowRate(frameCount_ * 1000.0 / *roomMs_);
        for (const int id : {IDC_SPEED_RATE, IDC_SPEED_RATE_SPIN, IDC_SPEED_LENGTH, IDC_SPEED_LENGTH_SPIN}) {
            Enable(id, !stretch);
        }
    }

    void ShowRate(double rate) {
        rate_ = rate;
        SetText(IDC_SPEED_RATE, RateText(rate));
        WriteLength();
    }

    // The shown length is rounded to frames, so it must not flow back into the rate.
    void WriteLength() {
        const media::ScopedValue quiet(writingLength_, true);
        Length().Write(LengthMs());
    }

    const double sourceRate_;
    double rate_;
    const int frameCount_;
    std::optional<int> roomMs_;  // from the item's start to the next item of its row
    bool writingLength_ = false;
};

}  // namespace

void SetItemFrameRate(ItemStruct* item, double framesPerSecond) {
    // Both frames and the undo record must be taken before Speed changes: the frames are what the
    // re-timed item has to keep, and the record needs the old values.
    const int inFrame = SourceFrameAt(item, item->In);
    const int outFrame = SourceFrameAt(item, item->Out);
    const ItemStruct* next = NextOnRow(item);
    PushSpeedUndo(item);
    item->Speed = framesPerSecond / SourceRate(item);
    // The material's length in time depends on Speed, so it is worked out again before Out is
    // limited by it. A still keeps its own.
    if (!item->Source->IsStill) item->MaterialLength = SnapToFrame(SourceLength(item));
    item->In = SourceUnitsToMs(item, inFrame, SourceUnit::Frames, SpeedMode::Apply);
    item->Out = SourceUnitsToMs(item, outFrame, SourceUnit::Frames, SpeedMode::Apply);
    // With the item at 1000, the next at 5000 and In at 500, Out can be 4500 at most.
    if (next) item->Out = std::min(item->Out, next->Start - item->Start + item->In);

    const int frameMs = FramesToMs(1);
    item->Out = std::min(SnapToFrame(item->Out), item->MaterialLength);
    // A clip squeezed to nothing by the rounding gets one frame back by moving In, though never
    // below zero.
    if (item->In >= item->Out) item->In = std::max(item->Out - frameMs, 0);
    if (item->Out < 1) item->Out = frameMs;
    // Rounding must not carry the end into the next item.
    if (next && item->End() > next->Start)
        item->In += std::min(item->End() - next->Start, item->Length() - 1);
    InvalidateItemIndexes(item);
    TruncateGraph(item->Graphs[kOpacityGraph], item->MaterialLength);
}

bool ChangeItemSpeed(ItemStruct* item) {
    // An item without pictures has no rate to change. That counts as done, not as cancelled, so
    // the caller gets true without a dialog.
    if (!item->Source->FirstImageFormat()) return true;
    ChangeSpeedDialog dialog(item);
    if (dialog.Run("CHANGEVIDEOSPEED", MainWindow) != IDOK) return false;
    SetItemFrameRate(item, dialog.Rate());
    return true;
}

}  // namespace corvel
