/*
 * Shows a glyph's shadow, colours, location, size and animation in controls and turns the user's
 * edits back into records. Load copies a glyph into the controls and the page's flags. Edits come
 * in through OnCommand, OnScroll and OnMessage, which update the flags and report what kind of
 * property changed; the getters then build records from the controls. The flags drive
 * UpdateGroups, so they must be set before it runs. Colours are held twice, as live values while
 * the picker is open and as committed ones, so that a cancelled choice can be taken back.
 */
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>

#include "libs/win/file.h"
#include "libs/win/module.h"
#include "plugins/effects/glyphfx/editor/editor_ids.h"
#include "plugins/effects/glyphfx/editor/pages.h"
#include "plugins/effects/glyphfx/key_frames.h"
#include "plugins/effects/glyphfx/title_fx.h"

namespace glyphfx {
namespace {

constexpr int kDirectionStep = 45;
constexpr int kLargestDirection = 315;
constexpr size_t kLargestStateFile = 1000;

// The controls that only a loaded glyph has.
constexpr int kGlyphControls[] = {
    IDC_SHADOW_OFFSET, IDC_SHADOW_OFFSET_SPIN, IDC_SHADOW_DIRECTION, IDC_SHADOW_DIRECTION_SPIN,
    IDC_FRONT_SWATCH,  IDC_REAR_SWATCH,        IDC_LOCATION_X,       IDC_LOCATION_X_SPIN,
    IDC_LOCATION_Y,    IDC_LOCATION_Y_SPIN,    IDC_SIZE_WIDTH,       IDC_SIZE_WIDTH_SPIN,
    IDC_SIZE_HEIGHT,   IDC_SIZE_HEIGHT_SPIN};

float RoundedAway(float value) {
    return static_cast<float>(RoundHalfAway(value));
}

// The two parts are joined without a separator, so the directory has to end in one. The zeroed
// buffer leaves the name empty if the string resource cannot be loaded.
std::string StateFilePath(const std::string& programDirectory) {
    char name[64] = {};
    LoadStringA(win::ThisModule(), IDS_HUEPICK_STATE_FILE, name, sizeof name);
    return programDirectory + name;
}

}  // namespace

// Swaps the lowest and third bytes and drops the alpha: 0xFF112233 becomes 0x00332211.
uint32_t CLocSizePage::ToColorRef(uint32_t rgba) {
    return (rgba >> 16 & 0xFF) | (rgba & 0xFF00) | (rgba & 0xFF) << 16;
}

// The reverse swap, with the top byte taken from alphaFrom: 0x00332211 with 0x80000000 gives
// 0x80112233. The low three bytes of alphaFrom are masked off, so a whole colour may be passed
// there.
uint32_t CLocSizePage::ToRgba(uint32_t colorRef, uint32_t alphaFrom) {
    return (alphaFrom & 0xFF000000) | (colorRef & 0xFF) << 16 | (colorRef & 0xFF00) | (colorRef >> 16 & 0xFF);
}

void CLocSizePage::OnInit() {
    CBasePage::OnInit();
    SetCaptions({{IDC_SHADOW_LABEL, 1703},
                 {IDC_OFFSET_LABEL, 1704},
                 {IDC_DIRECTION_LABEL, 1705},
                 {IDC_COLOR_LABEL, 1490},
                 {IDC_ASPECT_RATIO, 1706},
                 {IDC_FRAME_LABEL, 1707},
                 {IDC_LOCATION_KEYED, 1380},
                 {IDC_HORI_LABEL, 1708},
                 {IDC_VERT_LABEL, 1709},
                 {IDC_LOCATION_PREVIOUS, 1710},
                 {IDC_LOCATION_NEXT, 1711},
                 {IDC_LOCATION_DELETE, 1712},
                 {IDC_SIZE_KEYED, 1713},
                 {IDC_WIDTH_LABEL, 1477},
                 {IDC_HEIGHT_LABEL, 1478},
                 {IDC_SIZE_PREVIOUS, 1710},
                 {IDC_SIZE_NEXT, 1711},
                 {IDC_SIZE_DELETE, 1712},
                 {IDC_ROLLS_LABEL, 1714},
                 {IDC_ROLL, 1715},
                 {IDC_CRAWL, 1716},
                 {IDC_LAST_POSITION_LABEL, 1717},
                 {IDC_ROLL_KEYFRAME_LABEL, 1718},
                 {IDC_ROLL_SET, 1719}});
    // The fields, swatches and markers must be bound to this window's controls before Load or
    // ShowFrame uses them.
    offset_.Attach(Hwnd(), IDC_SHADOW_OFFSET);
    direction_.Attach(Hwnd(), IDC_SHADOW_DIRECTION);
    lastPosition_.Attach(Hwnd(), IDC_LAST_POSITION);
    x_.Attach(Hwnd(), IDC_LOCATION_X);
    y_.Attach(Hwnd(), IDC_LOCATION_Y);
    width_.Attach(Hwnd(), IDC_SIZE_WIDTH);
    height_.Attach(Hwnd(), IDC_SIZE_HEIGHT);
    front_.Attach(Hwnd(), IDC_FRONT_SWATCH);
    rear_.Attach(Hwnd(), IDC_REAR_SWATCH);
    // The front swatch overlaps the rear one and is drawn over it.
    SetWindowPos(front_.Hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    locationMarker_.Attach(Hwnd(), IDC_LOCATION_MARKER);
    sizeMarker_.Attach(Hwnd(), IDC_SIZE_MARKER);
    rollMarker_.Attach(Hwnd(), IDC_ROLL_MARKER);
    PrepareSpins({IDC_SHADOW_OFFSET_SPIN, IDC_SHADOW_DIRECTION_SPIN, IDC_LOCATION_X_SPIN, IDC_LOCATION_Y_SPIN,
                  IDC_SIZE_WIDTH_SPIN, IDC_SIZE_HEIGHT_SPIN, IDC_LAST_POSITION_SPIN});
    // The page object outlives its window, so a count from an earlier opening could still stand
    // here. Zero differs from any positive count and makes the next ShowFrame set the ranges of
    // the new controls.
    frameCount_ = 0;
}

void CLocSizePage::EnableGlyphControls(bool enabled) {
    for (const int id : kGlyphControls) Enable(id, enabled);
}

// The key managers are kept as plain pointers taken from the glyph, so the page has to be loaded
// again, with null or another glyph, before that glyph goes away. The caller holds the title lock
// when it passes a glyph.
void CLocSizePage::Load(const CGlyph* glyph) {
    loaded_ = glyph != nullptr;
    if (!glyph) {
        // Dropping the pointers along with the flags keeps later clicks and frame changes from
        // reaching the previous glyph's keys.
        locationKeys_ = sizeKeys_ = nullptr;
        locationKeyed_ = sizeKeyed_ = roll_ = crawl_ = isText_ = false;
        EnableGlyphControls(false);
        for (const int id : {IDC_LOCATION_KEYED, IDC_SIZE_KEYED, IDC_ROLL, IDC_CRAWL}) {
            Check(id, false);
            Enable(id, false);
        }
        for (const int id : {IDC_LOCATION_PREVIOUS, IDC_LOCATION_NEXT, IDC_LOCATION_DELETE,
                             IDC_LOCATION_MARKER, IDC_SIZE_PREVIOUS, IDC_SIZE_NEXT, IDC_SIZE_DELETE,
                             IDC_SIZE_MARKER, IDC_ROLL_MARKER, IDC_LAST_POSITION, IDC_LAST_POSITION_SPIN,
                             IDC_LAST_POSITION_LABEL, IDC_ROLL_KEYFRAME_LABEL, IDC_ROLL_SET}) {
            Show(id, false);
        }
        return;
    }
    // The next, previous and delete buttons later act on these managers, so they are taken from
    // the glyph as non-const.
    auto& editable = const_cast<CGlyph&>(*glyph);
    locationKeys_ = editable.LocationKeys();
    sizeKeys_ = editable.SizeKeys();
    const ShadowRecord shadow = glyph->GetShadow();
    {
        // Filling a field can raise the same EN_CHANGE as typing does. The guard has to live
        // across both calls, or loading a glyph would be taken for an edit of it.
        const Suppressed quiet(suppressed_);
        offset_.SetValue(shadow.offsetPixels);
        direction_.SetValue(shadow.direction);
    }
    const AllColorProps colors = glyph->GetColors();
    // Swatch numbers are not colour entries: the front swatch (2) shows entry 0 and the rear
    // swatch (1) shows entry 2. ColorsOf maps them back the same way.
    for (const auto& [swatch, entry] : {std::pair{kFront, 0}, std::pair{kRear, 2}}) {
        live_[swatch] = committed_[swatch] = ToColorRef(colors.colors[entry]);
        // Stores the whole colour, as ToRgba later picks out only its top byte.
        alpha_[swatch] = colors.colors[entry];
    }
    front_.SetColor(committed_[kFront]);
    rear_.SetColor(committed_[kRear]);

    const AnimationRecord animated = glyph->GetAnimated();
    locationKeyed_ = animated.locationAnimated;
    sizeKeyed_ = animated.sizeAnimated;
    Check(IDC_LOCATION_KEYED, locationKeyed_);
    Check(IDC_SIZE_KEYED, sizeKeyed_);
    RefillMarker(locationMarker_, locationKeys_, locationKeyed_);
    RefillMarker(sizeMarker_, sizeKeys_, sizeKeyed_);
    isText_ = glyph->IsText();
    roll_ = isText_ && animated.roll;
    crawl_ = isText_ && animated.crawl;
    if (isText_) {
        rollMarker_.ClearMarks();
        // Turns the fraction into a frame: with 101 frames, 0.5 puts the mark on frame 50.
        // GetAnimated divides by the same frameCount_ - 1 to get the fraction back.
        rollMarker_.AddMark(static_cast<int>((frameCount_ - 1) * animated.motionEnd));
        rollMarker_.Invalidate();
        const Suppressed quiet(suppressed_);
        // The field holds a percentage, so 0.5 shows as 50; GetAnimated multiplies by 0.01 on the
        // way back.
        lastPosition_.SetValue(static_cast<int>(animated.lastPosition * 100));
    }
    Check(IDC_ROLL, roll_);
    Check(IDC_CRAWL, crawl_);
    LoadLocationAndSize(*glyph);
    EnableGlyphControls(true);
    // Comes last because it decides from the keyed, roll, crawl and text flags set above, and may
    // disable controls again.
    UpdateGroups();
}

// Refreshes just these four fields, so it can follow a moving glyph without a full Load. A field
// that already holds the value is not rewritten, which leaves its text and caret alone.
void CLocSizePage::LoadLocationAndSize(const IGlyphInfo& glyph) {
    const Suppressed quiet(suppressed_);
    const FloatPair location = glyph.GetLocation();
    const FloatPair size = glyph.GetSize();
    // An empty field shows nothing yet, whatever value it keeps.
    const auto update = [](CEditFloat& field, float value) {
        if (field.GetValue() != value || win::WindowText(field.Hwnd()).empty()) field.SetValue(value);
    };
    update(x_, location.first);
    update(y_, location.second);
    update(width_, size.first);
    update(height_, size.second);
}

// Rebuilds the marks from scratch. Without keying, or without a manager, the marker ends up empty
// rather than keeping old marks.
void CLocSizePage::RefillMarker(CKeyFrameMarker& marker, CLocSizeKeyFrameManager* keys, bool keyed) {
    marker.ClearMarks();
    if (keyed && keys) {
        for (const int frame : keys->GetKeyFrameFrames()) marker.AddMark(frame);
    }
    marker.Invalidate();
}

// Keeps keying and rolling mutually exclusive, and roll and crawl as well. With roll on, both
// keyed boxes and the crawl box are disabled, while the roll box stays enabled so that it can be
// switched off again.
void CLocSizePage::UpdateGroups() {
    const bool rolling = roll_ || crawl_;
    auto keyGroup = [&](bool keyed, CLocSizeKeyFrameManager* keys, int box,
                        std::initializer_list<int> buttons, int marker) {
        // The list is read by position: previous, next, delete. A caller that changes the order
        // would swap the buttons' rules.
        const int previous = *buttons.begin(), next = *(buttons.begin() + 1), remove = *(buttons.begin() + 2);
        for (const int id : {previous, next, remove, marker}) Show(id, keyed);
        Enable(box, loaded_ && !rolling);
        // With a single key frame there is no other one to go to, so both navigation buttons need
        // at least two.
        const bool severalKeys = keys && keys->KeyFrames().size() >= 2;
        // Delete works on the key frame at the current time, so it is enabled only while one is
        // there. ShowFrame repeats this test as the time moves.
        Enable(remove, keyed && keys && keys->HasKeyFrameAtCurrent());
        Enable(previous, keyed && severalKeys);
        Enable(next, keyed && severalKeys);
    };
    keyGroup(locationKeyed_, locationKeys_, IDC_LOCATION_KEYED,
             {IDC_LOCATION_PREVIOUS, IDC_LOCATION_NEXT, IDC_LOCATION_DELETE}, IDC_LOCATION_MARKER);
    keyGroup(sizeKeyed_, sizeKeys_, IDC_SIZE_KEYED, {IDC_SIZE_PREVIOUS, IDC_SIZE_NEXT, IDC_SIZE_DELETE},
             IDC_SIZE_MARKER);
    const bool canRoll = loaded_ && isText_ && !locationKeyed_ && !sizeKeyed_;
    Enable(IDC_ROLL, canRoll && !crawl_);
    Enable(IDC_CRAWL, canRoll && !roll_);
    for (const int id : {IDC_ROLL_MARKER, IDC_LAST_POSITION_LABEL, IDC_LAST_POSITION, IDC_LAST_POSITION_SPIN,
                         IDC_ROLL_KEYFRAME_LABEL, IDC_ROLL_SET}) {
        Show(id, rolling);
    }
}

// Does nothing during a drag, so that a frame notice cannot pull the slider away from the user's
// hand.
void CLocSizePage::ShowFrame(int frame, int count) {
    if (Dragging()) return;
    if (count != frameCount_) {
        // Frames count from zero, so 250 frames give the range 0 to 249. The lower limit of 0
        // keeps an empty title from producing a negative end.
        const LPARAM range = MAKELPARAM(0, std::max(count - 1, 0));
        Send(IDC_FRAME_SLIDER, TBM_SETRANGE, TRUE, range);
        for (CKeyFrameMarker* marker : {&locationMarker_, &sizeMarker_, &rollMarker_}) {
            marker->SetRange(0, std::max(count - 1, 0));
            marker->Invalidate();
        }
        frameCount_ = count;
    }
    Send(IDC_FRAME_SLIDER, TBM_SETPOS, TRUE, frame);
    // The delete button depends on the current frame, so it is updated here without running all of
    // UpdateGroups.
    if (locationKeyed_) Enable(IDC_LOCATION_DELETE, locationKeys_ && locationKeys_->HasKeyFrameAtCurrent());
    if (sizeKeyed_) Enable(IDC_SIZE_DELETE, sizeKeys_ && sizeKeys_->HasKeyFrameAtCurrent());
}

FloatPair CLocSizePage::GetLocation() const {
    return {x_.GetValue(), y_.GetValue()};
}

FloatPair CLocSizePage::GetSize() const {
    return {width_.GetValue(), height_.GetValue()};
}

// Reads the check boxes themselves, not the flags, so a click handler can call Apply as soon as
// the box has changed.
AnimationRecord CLocSizePage::GetAnimated() const {
    AnimationRecord record;
    record.locationAnimated = IsChecked(IDC_LOCATION_KEYED);
    record.sizeAnimated = IsChecked(IDC_SIZE_KEYED);
    record.roll = IsChecked(IDC_ROLL);
    record.crawl = IsChecked(IDC_CRAWL);
    // Frame 30 of 121 gives 30 / 120 = 0.25. With one frame or none the divisor would not be
    // positive, so the motion is taken to end at 1.0.
    record.motionEnd =
        frameCount_ > 1 ? static_cast<float>(rollMarker_.FirstMark()) / (frameCount_ - 1) : 1.0f;
    // The field counts only while the text rolls or crawls; otherwise the record gets 1.0,
    // whatever the hidden field still holds.
    record.lastPosition = record.roll || record.crawl ? lastPosition_.GetValue() * 0.01f : 1.0f;
    return record;
}

ShadowRecord CLocSizePage::GetShadow() const {
    ShadowRecord record;
    record.hidden = 0;
    record.direction = direction_.GetValue();
    record.offsetPixels = offset_.GetValue();
    // The shadow takes the rear swatch's committed colour, so a colour being tried in the picker
    // does not show up in this record.
    record.color1 = ToRgba(committed_[kRear], alpha_[kRear]);
    return record;
}

// Serves both GetColors and GetLiveColors, which differ only in the array they pass. Entry 1 is
// not filled from a swatch.
AllColorProps CLocSizePage::ColorsOf(const std::array<uint32_t, 3>& colors) const {
    AllColorProps props;
    props.colors[0] = ToRgba(colors[kFront], alpha_[kFront]);
    props.colors[2] = ToRgba(colors[kRear], alpha_[kRear]);
    return props;
}

// Changes only the live copy, in the slot PickColor chose through editing_. The committed copy
// stays as it was, ready for a cancel.
void CLocSizePage::ColorChanged(uint32_t color) {
    live_[editing_] = color;
    controller_.ApplyColors();
}

// Runs the picker modally with this page as its callback. While DoModal runs, ColorChanged applies
// trial colours; afterwards either the live colours become the committed ones or the committed
// ones are put back. The picker's state is read from the file before the run and written after it
// through the same open handle.
void CLocSizePage::PickColor(int which) {
    controller_.EnableInput(false);
    // Has to be set before DoModal, because ColorChanged uses it to find the slot to write.
    editing_ = which;
    if (IHuepick* picker = CreateHuepick()) {
        // The picker's state lives beside the program; without the file it runs on its defaults.
        const std::string path = StateFilePath(controller_.GetProgramDirectory());
        // OPEN_ALWAYS creates an empty file at the first use. The read then returns 0 bytes and
        // SetState is skipped.
        const win::Handle file(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                           nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            std::vector<uint8_t> state(kLargestStateFile);
            DWORD read = 0;
            if (ReadFile(file.Get(), state.data(), static_cast<DWORD>(state.size()), &read, nullptr) &&
                read > 0) {
                picker->SetState(state.data(), static_cast<int>(read));
            }
        }
        picker->SetColor(live_[which]);
        // Raised only around DoModal, so that AbandonPicker marks the choice as abandoned only
        // while a picker is running.
        picking_ = true;
        abandoned_ = false;
        const int answer = picker->DoModal(this);
        picking_ = false;
        // The monitors take input again as soon as the picker is closed, before its choice becomes a step:
        // an undo that comes right after OK then finds that step.
        controller_.EnableInput(true);
        // An abandoned run is rolled back even if the picker answers 1.
        if (answer == 1 && !abandoned_) {
            committed_ = live_;
            Apply(PropertyKind::kColors);
        } else {
            // Restoring the live colours comes before Apply, which then reports a reset rather
            // than a new colour choice.
            live_ = committed_;
            Apply(PropertyKind::kColorReset);
        }
        front_.SetColor(committed_[kFront]);
        rear_.SetColor(committed_[kRear]);
        if (file) {
            std::vector<uint8_t> state(kLargestStateFile);
            int size = 0;
            picker->GetState(state.data(), &size);
            DWORD written = 0;
            // The earlier read moved the file position; without the rewind the new state would
            // land behind the old one.
            SetFilePointer(file.Get(), 0, nullptr, FILE_BEGIN);
            WriteFile(file.Get(), state.data(), static_cast<DWORD>(std::max(size, 0)), &written, nullptr);
        }
        picker->Release();
    }
    controller_.EnableInput(true);  // also where no picker could be made
}

// Typing in a field goes to OnControlChanged and is completed by ApplyPending when the field loses
// focus. Boxes and buttons call Apply directly on a click.
void CLocSizePage::OnCommand(const win::Command& command) {
    const bool clicked = command.code == BN_CLICKED;
    switch (command.id) {
        case IDC_SHADOW_OFFSET:
        case IDC_SHADOW_DIRECTION:
            if (command.code == EN_CHANGE) OnControlChanged(PropertyKind::kShadow);
            if (command.code == EN_KILLFOCUS) ApplyPending();
            break;
        case IDC_LOCATION_X:
        case IDC_LOCATION_Y:
            // The check also skips the marker refill while code fills the fields. For a real edit
            // the refill comes second, so a key frame that the change adds is shown too.
            if (command.code == EN_CHANGE && !suppressed_) {
                OnControlChanged(PropertyKind::kLocation);
                RefillMarker(locationMarker_, locationKeys_, locationKeyed_);
            }
            if (command.code == EN_KILLFOCUS) ApplyPending();
            break;
        case IDC_SIZE_WIDTH:
        case IDC_SIZE_HEIGHT:
            if (command.code == EN_CHANGE && !suppressed_) {
                OnControlChanged(PropertyKind::kSize);
                RefillMarker(sizeMarker_, sizeKeys_, sizeKeyed_);
            }
            if (command.code == EN_KILLFOCUS) ApplyPending();
            break;
        case IDC_LAST_POSITION:
            if (command.code == EN_CHANGE) OnControlChanged(PropertyKind::kAnimation);
            if (command.code == EN_KILLFOCUS) ApplyPending();
            break;
        case IDC_LOCATION_KEYED:
        case IDC_SIZE_KEYED:
            if (!clicked) break;
            (command.id == IDC_LOCATION_KEYED ? locationKeyed_ : sizeKeyed_) = IsChecked(command.id);
            // Needs the flag set just above, as it decides from the member and not from the box.
            UpdateGroups();
            if (command.id == IDC_LOCATION_KEYED) {
                RefillMarker(locationMarker_, locationKeys_, locationKeyed_);
            } else {
                RefillMarker(sizeMarker_, sizeKeys_, sizeKeyed_);
            }
            Apply(PropertyKind::kAnimation);
            break;
        case IDC_LOCATION_NEXT:
        case IDC_LOCATION_PREVIOUS:
        case IDC_SIZE_NEXT:
        case IDC_SIZE_PREVIOUS: {
            if (!clicked) break;
            const bool location = command.id == IDC_LOCATION_NEXT || command.id == IDC_LOCATION_PREVIOUS;
            CLocSizeKeyFrameManager* keys = location ? locationKeys_ : sizeKeys_;
            if (!keys) break;
            {
                // The lock covers only the move between key frames; the inner block ends, and
                // releases it, before Apply runs.
                const TitleLock lock(controller_.Title());
                if (command.id == IDC_LOCATION_NEXT || command.id == IDC_SIZE_NEXT) {
                    keys->GoToNextKeyFrame();
                } else {
                    keys->GoToPreviousKeyFrame();
                }
            }
            Apply(PropertyKind::kFrame);
            controller_.SetFeedbackTimer(true);
            break;
        }
        case IDC_LOCATION_DELETE:
        case IDC_SIZE_DELETE:
            if (!clicked) break;
            if (CLocSizeKeyFrameManager* keys =
                    command.id == IDC_LOCATION_DELETE ? locationKeys_ : sizeKeys_) {
                controller_.DeleteKeyFrame(*keys);
            }
            controller_.SetFeedbackTimer(true);
            break;
        case IDC_ROLL:
        case IDC_CRAWL:
            if (!clicked) break;
            (command.id == IDC_ROLL ? roll_ : crawl_) = IsChecked(command.id);
            UpdateGroups();
            Apply(PropertyKind::kAnimation);
            break;
        case IDC_ROLL_SET:
            if (!clicked) break;
            // Clearing first leaves the slider's frame as the only mark, which is the one
            // GetAnimated reads through FirstMark.
            rollMarker_.ClearMarks();
            rollMarker_.AddMark(static_cast<int>(Send(IDC_FRAME_SLIDER, TBM_GETPOS)));
            rollMarker_.Invalidate();
            Apply(PropertyKind::kAnimation);
            break;
        case IDC_ASPECT_RATIO:
            if (clicked) Apply(PropertyKind::kAnimation);
            break;
        case IDC_FRONT_SWATCH:
            if (clicked) PickColor(kFront);
            break;
        case IDC_REAR_SWATCH:
            if (clicked) PickColor(kRear);
            break;
        default: break;
    }
}

void CLocSizePage::OnScroll(int id, int code) {
    // Moving the slider can reach or leave a key frame, which changes whether the delete buttons
    // are enabled.
    if (id == IDC_FRAME_SLIDER && OnFrameSlider(id, code)) UpdateGroups();
}

bool CLocSizePage::OnSpin(int spinId, int delta) {
    // Set before SetValue, since the change notice can arrive while that call is still running. A
    // spin that is not handled here lowers it again.
    fromSpin_ = true;
    switch (spinId) {
        case IDC_SHADOW_OFFSET_SPIN: offset_.SetValue(std::clamp(offset_.GetValue() + delta, 0, 100)); break;
        case IDC_SHADOW_DIRECTION_SPIN: {
            const int now = direction_.GetValue();
            // Moves in steps of 45 and wraps at the ends: up from 315 gives 0, down from 0 gives
            // 315. Typed values in between are clamped, so 300 goes up to 315 rather than 345, and
            // 20 goes down to 0.
            int next = now + kDirectionStep * delta;
            if (delta > 0 && now >= kLargestDirection) next = 0;
            if (delta < 0 && now <= 0) next = kLargestDirection;
            direction_.SetValue(std::clamp(next, 0, kLargestDirection));
            break;
        }
        case IDC_LAST_POSITION_SPIN:
            lastPosition_.SetValue(std::clamp(lastPosition_.GetValue() + delta, 0, 100));
            break;
        case IDC_LOCATION_X_SPIN:
            // The step is added before rounding, so 10.4 stepped up by one becomes 11.4 and then
            // 11. The result stays within 0 to 32767, as for the other three float fields.
            x_.SetValue(std::clamp(RoundedAway(x_.GetValue() + delta), 0.0f, 32767.0f));
            break;
        case IDC_LOCATION_Y_SPIN:
            y_.SetValue(std::clamp(RoundedAway(y_.GetValue() + delta), 0.0f, 32767.0f));
            break;
        case IDC_SIZE_WIDTH_SPIN:
            width_.SetValue(std::clamp(RoundedAway(width_.GetValue() + delta), 0.0f, 32767.0f));
            break;
        case IDC_SIZE_HEIGHT_SPIN:
            height_.SetValue(std::clamp(RoundedAway(height_.GetValue() + delta), 0.0f, 32767.0f));
            break;
        default: fromSpin_ = false; return false;
    }
    return true;
}

INT_PTR CLocSizePage::OnMessage(const win::Message& message) {
    if (message.id == WM_NOTIFY) {
        const auto& change = *message.Pointer<NMUPDOWN>();
        // The code is tested first, because iDelta exists only in a UDN_DELTAPOS notice; other
        // notices share just the header.
        if (change.hdr.code == UDN_DELTAPOS && OnSpin(static_cast<int>(change.hdr.idFrom), change.iDelta)) {
            // A dialog procedure hands back a notice's result through DWLP_MSGRESULT. A nonzero
            // result stops the up-down control from moving its own position, as the field holds
            // the real value.
            SetWindowLongPtrA(Hwnd(), DWLP_MSGRESULT, TRUE);
            return TRUE;
        }
    }
    return CBasePage::OnMessage(message);
}

}  // namespace glyphfx
