// The Info page: all that is known about an item, as text.
#include <cmath>

#include "callback/include/texts.h"
#include "editor/bins/cell_texts.h"
#include "editor/composition/item_selection.h"
#include "editor/floater/page.h"
#include "editor/model/edit_state.h"
#include "editor/model/time_base.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "libs/media/text.h"

namespace corvel {
namespace {

using enum PageControl::Kind;
using std::to_string;

// Composes the text report about one item and runs the controls around it. InfoText writes the
// whole report while it is constructed, one section after another, leaving out the sections that
// do not apply to the kind of source. InfoPage puts that text in the notes field on each refresh,
// and on a fill it also decides which controls are enabled and which instance is named. The
// spinner steps through the instances of the current item's source, and the buttons pass their
// commands on to the rest of the editor.
constexpr PageControl kControls[] = {
    {IDC_INFO_INSTANCE, Label, 0, 0, 12, Text::InfoNoInstance},
    {IDC_INFO_STEP, Spinner, 0, 0, 12},
    {IDM_SEPARATE_AUDIO_VIDEO, Button, 1, 0, 6, Text::InfoSeparate},
    {IDM_ATTACH_AUDIO_VIDEO, Button, 1, 6, 6, Text::InfoAttach},
    {IDC_INFO_NEW_FILE, Button, 1, 12, 6, Text::InfoNewFile},
    {IDC_INFO_TEXT, Notes, 2, 0, 24, Text::None, 0},
};

// Three decimals at most, so that 29.97 is not taken for 30.
std::string FrameRateText(double rate) {
    // Five significant digits: 30000/1001 gives 29.97, and 30 stays 30 because %g drops trailing
    // zeros.
    return media::Format("%.5g", rate);
}

std::string InstanceText(const ItemStruct& item) {
    const ItemList& instances = item.Source->Items;
    return MyLoadString(Text::InfoInstance) + to_string(ItemListIndexOf(instances, &item) + 1) +
           MyLoadString(Text::InfoOf) + to_string(instances.size());
}

class InfoText {
public:
    // Dereferences item.Source, so an item without a source must not come here. The order of the
    // calls is the order of the lines in the report.
    explicit InfoText(const ItemStruct& item) : item_(item), source_(*item.Source) {
        Line(item.Name);
        Line(InstanceText(item), " ");
        Line();
        AddTimes();
        if (source_.HasTapeTimecode) AddTape();
        Line(Text::InfoRow, item.Row + 1);
        Line();
        if (!source_.IsBin()) AddFile();
        if (source_.IsEffectOrTransition()) AddEffect();
        if (source_.IsMedia()) AddClip();
        Line();
        Line(Text::InfoNotesHeading);
        Add(item.Notes);
    }

    const std::string& Get() const { return text_; }

private:
    void Add(std::string_view text) { text_ += text; }
    void Add(TextId text) { text_ += MyLoadString(text); }
    void Add(int number) { text_ += to_string(number); }

    // Appends the parts from left to right, each through the Add overload for its type: text as it
    // is, a text id by its loaded string, a number in decimal. Without parts it gives an empty
    // line.
    template <typename... Parts>
    void Line(const Parts&... parts) {
        (Add(parts), ...);
        text_ += "\r\n";
    }

    bool IsRetimed() const { return std::abs(item_.Speed - 1) > 0.001; }

    void AddTimes() {
        Line(Text::InfoResultIn, FormatPosition(item_.Start));
        Line(Text::InfoResultOut, TimeOrOpenEnd(TimeFormat::Position(), item_.End()));
        Line(Text::InfoSourceIn, TapeTime(&item_).Format(item_.In));
        Line(Text::InfoSourceOut, TimeOrOpenEnd(TapeTime(&item_), source_.IsStill ? kOpenEnd : item_.Out));
        Line(Text::InfoTrimLength, TimeOrOpenEnd(SourceLengthTime(&item_), item_.Length()));
        Line(Text::InfoFileLength, TimeOrOpenEnd(SourceLengthTime(&item_), item_.MaterialLength));
    }

    void AddTape() {
        Line(Text::InfoTapeName, " ", source_.TapeName);
        Line(Text::InfoTapePosition, TapeTime(&item_).Format(0),
             source_.DropFrame ? Text::InfoDropFrame : Text::None);
        if (!source_.Open[CurrentQuality] || !IsRetimed()) return;
        const auto onTape = [&](int ms) {
            // The open-end value must reach TimeOrOpenEnd unconverted to be recognised; other
            // times go through the source frame and back to ms.
            return TimeOrOpenEnd(TapeTime(&item_),
                                 IsEndless(ms) ? ms : FramesToMs(SourceFrameOf(&item_, ms)));
        };
        Line(Text::InfoTapeIn, onTape(item_.In));
        Line(Text::InfoTapeOut, onTape(item_.Out));
    }

    void AddFile() {
        Line(source_.FileName[CurrentQuality]);
        const DateAndTime written = FileTimeTexts(source_.FileTime[CurrentQuality], DATE_LONGDATE);
        if (!written.date.empty()) Line(Text::InfoDate, written.date, Text::InfoTime, written.time);
    }

    void AddEffect() {
        Line(source_.Kind == SourceKind::Effect ? Text::InfoEffect : Text::InfoTransition);
        Line(Text::InfoUses, item_.InputCount, Text::InfoSources);
        Line(item_.InputsA.size(), Text::InfoSource1Items);
        if (item_.InputCount >= 2) Line(item_.InputsB.size(), Text::InfoSource2Items);
        Line(item_.AppliedEffects.size(), Text::InfoParents);
    }

    void AddClip() {
        const bool audio = item_.IsAudio();
        Line(audio ? Text::InfoAudioClip : Text::InfoVideoClip);
        if (const ItemStruct* partner = item_.Partner) {
            // Difference of the two in points, each counted with its own tape offset: with offsets
            // of 0, in points of 2000 and 1960 give 40 ms. The line shows it without its sign.
            const int offsetMs =
                TapeTime(&item_).offsetMs + item_.In - TapeTime(partner).offsetMs - partner->In;
            Line(audio ? Text::InfoAttachedVideo : Text::InfoAttachedAudio, " <", partner->Name, ">");
            Line(audio ? Text::InfoAttachedVideoIn : Text::InfoAttachedAudioIn,
                 TapeTime(partner).Format(partner->In));
            Line(Text::InfoOffset, SourceLengthTime(partner).Format(std::abs(offsetMs)));
        }
        Line(item_.AppliedEffects.size(), Text::InfoParents);
        // The lines above come from the item itself and hold for a missing file too; the formats
        // below are shown just for a file that is open in the current quality.
        if (!source_.Open[CurrentQuality]) return Line(Text::InfoFileMissing);
        if (source_.HasVideo && source_.FirstImageFormat()) AddPictures(*source_.FirstImageFormat());
        if (const AudioFormatStruct* format = source_.FirstAudioFormat(); format && source_.HasAudio) {
            Line();
            Line(Text::InfoAudioHeading);
            Line(format->Channels == 2 ? Text::InfoStereo : Text::InfoMono);
            Line(media::FieldText(format->Description));
        }
    }

    void AddPictures(const ImageFormatStruct& format) {
        Line();
        Line(Text::InfoVideoHeading);
        // A scale of 0 would divide by zero, so both rate lines are left out. With 30000 over 1001
        // the rate is 29.97, and a speed of 2 makes the new rate 59.94.
        if (format.Scale != 0) {
            const double rate = static_cast<double>(format.Rate) / format.Scale;
            Line(Text::InfoRate, FrameRateText(rate));
            if (IsRetimed()) Line(Text::InfoNewRate, FrameRateText(rate * item_.Speed));
        }
        Line(Text::InfoSize, format.Width, " X ", format.Height);
        Line(!(format.Flags & FieldFlag::kFielded)  ? Text::InfoNoFields
             : format.Flags & FieldFlag::kEvenFirst ? Text::InfoEvenFields
                                                    : Text::InfoOddFields);
        Line(media::FieldText(format.Description));
        if (item_.PictureFlag) Line(Text::InfoUsesAlpha);
        if (item_.CropH != 0 || item_.CropV != 0)
            Line(Text::InfoCropAcross, " ", item_.CropH, Text::InfoCropDown, " ", item_.CropV, " ;");
    }

    const ItemStruct& item_;
    const SourceStruct& source_;
    std::string text_;
};

bool CanAttachSelection() {
    return SelectedItems.size() == 2 && SelectedItems[0]->Track != SelectedItems[1]->Track &&
           !SelectedItems[0]->Partner && !SelectedItems[1]->Partner;
}

class InfoPage final : public FloaterPage {
public:
    InfoPage() : FloaterPage(kControls) {}

private:
    COLORREF TextColor(int) const override { return ButtonTextRGB; }

    void Fill(ItemStruct* item, bool multiSelection) override {
        // Refresh and the attach button need the item as it came, before a multiple selection sets
        // it to null below. So with two items selected the text still describes one of them,
        // attaching is possible, and the controls for a single item go off.
        Refresh(item);
        Enable({IDM_ATTACH_AUDIO_VIDEO}, item && CanAttachSelection());
        if (multiSelection) item = nullptr;
        Enable({IDC_INFO_INSTANCE, IDC_INFO_STEP}, item);
        Enable({IDM_SEPARATE_AUDIO_VIDEO}, item && item->Partner);
        Enable({IDC_INFO_NEW_FILE}, item && item->Source->IsMedia());
        WriteField(IDC_INFO_INSTANCE, item ? " " + InstanceText(*item) : MyLoadString(Text::InfoNoInstance));
    }

    // The temporary InfoText lives until WriteField returns, so the text it hands out stays valid
    // for the call.
    void Refresh(ItemStruct* item) override { WriteField(IDC_INFO_TEXT, item ? InfoText(*item).Get() : ""); }

    void OnScroll(int, int code) override {
        if (!CurrentItem) return;
        const ItemList& instances = CurrentItem->Source->Items;
        const int count = instances.size();
        // Going back adds count - 1 instead of subtracting 1, so the remainder is not negative: of
        // 3 instances, index 0 goes back to 2 % 3 = 2, and index 2 goes forward to 3 % 3 = 0.
        const int next = ItemListIndexOf(instances, CurrentItem) + (code == SB_LINEUP ? 1 : count - 1);
        if (count > 0) StepToItem(instances[next % count]);
    }

    LRESULT Run(const win::Command& command) override {
        if (command.id == IDM_SEPARATE_AUDIO_VIDEO || command.id == IDM_ATTACH_AUDIO_VIDEO)
            SendCommand(command.id);
        if (POINT cursor; command.id == IDC_INFO_NEW_FILE && GetCursorPos(&cursor)) {
            // TPM_RETURNCMD makes the menu return the chosen id instead of sending it as a
            // command; 0 means that nothing was chosen.
            const int chosen =
                TrackPopupMenu(ChangeSourceMenu, TPM_RETURNCMD, cursor.x, cursor.y, 0, Hwnd(), nullptr);
            if (chosen != 0) PostCommand(chosen);
        }
        return 0;
    }
};

}  // namespace

const WNDPROC InfoPageProc = win::Window::Procedure<InfoPage>;

}  // namespace corvel
