// The editing commands on a project at 25 frames a second, without windows or
// playback devices.
#include <gtest/gtest.h>

#include "callback/texts/shell.h"
#include "editor/composition/item_selection.h"
#include "editor/engine/playlists.h"
#include "editor/model/clipboard.h"
#include "editor/model/device_formats.h"
#include "editor/model/edit_state.h"
#include "editor/model/item_creation.h"
#include "editor/model/markers.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/model/undo.h"
#include "editor/settings/preferences.h"
#include "editor/shell/command_dispatch.h"
#include "editor/shell/command_steps.h"
#include "editor/ui/edit_modes.h"
#include "tests/support/messages.h"

namespace corvel {
namespace {

using Frames = std::pair<int, int>;

class EditCommandsTest : public testing::Test {
protected:
    EditCommandsTest() {
        VideoWritingFormats[0].Rate = 25;
        VideoWritingFormats[0].Scale = 1;
        VideoOn[0] = AudioOn[0] = PreviewWhileTrim = 0;
        RippleMode = false;
        CursorFrame = 0;
    }
    // Runs even when an ASSERT leaves a test early, so the next test does not meet this one's
    // items in the globals.
    ~EditCommandsTest() override { CloseProject(); }

    // Each item has a second of material to spare at its start.
    static ItemStruct* Add(Frames span, bool audio = false) {
        // Frames 50 to 100 become a start at 2000 ms that uses the source from 1000 to 3000 ms.
        // Without that first second an in point could not move earlier.
        SourceStruct* source = AddMediaItem(Library, {.names = {audio ? "C:\\a.wav" : "C:\\v.avi"},
                                                      .wanted = {},
                                                      .wantAudio = audio,
                                                      .wantVideo = !audio});
        return AddItemFromSource(Library, source,
                                 {.start = FramesToMs(span.first),
                                  .in = 1000,
                                  .out = 1000 + FramesToMs(span.second - span.first)});
    }

    // The first becomes current.
    static void Select(std::initializer_list<ItemStruct*> items) {
        // Selection is kept twice, as a flag in the item and as an entry in the list, and both
        // must agree. The list passed in must not be empty, since its first element is read at the
        // end.
        ClearSelection();
        for (ItemStruct* item : items) {
            item->Selected = true;
            ItemListAdd(SelectedItems, item);
        }
        MakeCurrent(*items.begin());
    }

    static Frames Span(const ItemStruct* item) { return {MsToFrames(item->Start), MsToFrames(item->End())}; }
    static void Run(UINT id) { RunCommand(id, 0); }
};

TEST_F(EditCommandsTest, NudgesMoveAnItemAndItsPartnerByOneFrameAndCanBeUndone) {
    ItemStruct* video = Add({50, 100});
    ItemStruct* audio = Add({50, 100}, true);
    LinkPartner(video, audio);
    // In and out point commands move one edge, so 50 to 100 becomes 49 to 100. Start and end
    // commands move the whole item, so its length of 50 frames stays.
    const std::pair<UINT, Frames> cases[] = {
        {IDM_IN_POINT_EARLIER, {49, 100}}, {IDM_IN_POINT_LATER, {51, 100}}, {IDM_OUT_POINT_EARLIER, {50, 99}},
        {IDM_OUT_POINT_LATER, {50, 101}},  {IDM_START_EARLIER, {49, 99}},   {IDM_START_LATER, {51, 101}},
        {IDM_END_EARLIER, {49, 99}},       {IDM_END_LATER, {51, 101}},
    };
    for (const auto& [id, expected] : cases) {
        SCOPED_TRACE(id);
        Select({video, audio});
        Run(id);
        EXPECT_EQ(Span(video), expected);
        EXPECT_EQ(Span(audio), expected);
        // The undo menu names the step for what it did.
        const bool trims = id == IDM_IN_POINT_EARLIER || id == IDM_IN_POINT_LATER ||
                           id == IDM_OUT_POINT_EARLIER || id == IDM_OUT_POINT_LATER;
        EXPECT_TRUE(UndoMenuEntries().at(0).text.starts_with(trims ? "Undo trim" : "Undo Move"))
            << UndoMenuEntries().at(0).text;
        // A single undo has to bring the item back, as every row of the table is counted from 50
        // to 100. An ASSERT stops here because later rows would otherwise fail for this one's
        // fault.
        Run(IDM_UNDO_LAST);
        ASSERT_EQ(Span(video), Frames(50, 100));
    }
}

TEST_F(EditCommandsTest, ANeighbourBlocksANudgeUnlessItRollsOrRipples) {
    ItemStruct* first = Add({0, 50});
    ItemStruct* second = Add({50, 100});
    Select({first});
    // Moving later would give 1 to 51 and overlap the neighbour at 50; moving earlier would start
    // before frame 0. Each is refused whole, not shortened.
    for (const UINT id : {IDM_START_EARLIER, IDM_START_LATER, IDM_END_LATER, IDM_OUT_POINT_LATER}) {
        Run(id);
        EXPECT_EQ(Span(first), Frames(0, 50)) << id;
    }

    // With both neighbours selected and the second one current, its in point takes the first one's
    // end along: the cut rolls from 50 to 51 and the outer ends stay.
    Select({second, first});
    Run(IDM_IN_POINT_LATER);
    EXPECT_EQ(Span(first), Frames(0, 51));
    EXPECT_EQ(Span(second), Frames(51, 100));

    // Continues from the rolled cut at 51. In ripple mode the first item pushes its unselected
    // neighbour along by the same frame instead of being blocked by it.
    Select({first});
    Run(IDM_RIPPLE_MODE);
    Run(IDM_START_LATER);
    EXPECT_EQ(Span(first), Frames(1, 52));
    EXPECT_EQ(Span(second), Frames(52, 101));
}

TEST_F(EditCommandsTest, AttachingUnequalItemsAsksAndTrimsThemToWhatTheyShare) {
    ItemStruct* video = Add({10, 60});
    ItemStruct* audio = Add({20, 90}, true);
    Select({video, audio});
    {
        // The answer holds for the enclosing block only, so that the second attempt can be given
        // another one.
        const test::Messages cancel(IDCANCEL);
        Run(IDM_ATTACH_AUDIO_VIDEO);
        EXPECT_EQ(cancel.Count(Text::NotTheSameTrimLength), 1);
        EXPECT_FALSE(video->Partner);
    }
    {
        const test::Messages accept(IDOK);
        Run(IDM_ATTACH_AUDIO_VIDEO);
    }
    EXPECT_EQ(video->Partner, audio);
    // The overlap of 10 to 60 and 20 to 90 is 20 to 60: the picture loses its start and the sound
    // its end.
    EXPECT_EQ(Span(video), Frames(20, 60));
    EXPECT_EQ(Span(audio), Frames(20, 60));

    Run(IDM_SEPARATE_AUDIO_VIDEO);
    EXPECT_FALSE(audio->Partner);
    Run(IDM_ATTACH_AUDIO_VIDEO);  // equal now, so without a question
    EXPECT_EQ(audio->Partner, video);

    // A pair is made only of two that have no partner: the one attached already keeps its own and its
    // times, and nothing is asked.
    ItemStruct* other = Add({30, 90}, true);
    Select({video, other});
    // OK stands ready, so if the question did come it would be accepted, and the cut to the shared
    // 30 to 60 would show in the times below.
    const test::Messages accept(IDOK);
    Run(IDM_ATTACH_AUDIO_VIDEO);
    EXPECT_EQ(accept.Count(Text::NotTheSameTrimLength), 0);
    EXPECT_EQ(video->Partner, audio);
    EXPECT_EQ(Span(video), Frames(20, 60));
    EXPECT_EQ(Span(other), Frames(30, 90));
    EXPECT_FALSE(other->Partner);
}

TEST_F(EditCommandsTest, TimeRangesAreSelectedAroundThePosition) {
    const auto select = [](UINT id, int frame) {
        CursorFrame = frame;
        Run(id);
        return Frames(MsToFrames(SelectionStart), MsToFrames(SelectionEnd));
    };
    EXPECT_EQ(select(IDM_SELECT_ALL, 7), Frames(0, 7)) << "an empty composition";
    Add({10, 60});
    EXPECT_EQ(select(IDM_SELECT_ALL, 30), Frames(10, 60));
    EXPECT_EQ(select(IDM_SELECT_TO_BEGIN, 30), Frames(10, 30));
    EXPECT_EQ(select(IDM_SELECT_TO_END, 30), Frames(30, 60));
    // The position lies behind the last item's end at 60, and the range is still given with its
    // lower bound first.
    EXPECT_EQ(select(IDM_SELECT_TO_END, 80), Frames(60, 80));
}

TEST_F(EditCommandsTest, ThePositionMovesWhileTheFloaterIsClosed) {
    ItemStruct* first = Add({10, 60});
    ItemStruct* second = Add({60, 90});
    AddMarker(Markers, 1010, "between two frames");
    AddMarker(Markers, 2000, "");
    Select({first});
    // Each step starts where the one before it stopped. The marker at 1010 ms lies in frame 25,
    // which begins at 1000 ms, so the next search must not find it again from there but go on to
    // 50. With no marker further on, the position stays at 50.
    const std::pair<UINT, int> steps[] = {
        {IDM_PROJECT_END, 90},  {IDM_STEP_BACK, 89},       {IDM_PROJECT_BEGINNING, 10},
        {IDM_STEP_FORWARD, 11}, {IDM_NEXT_MARKER, 25},     {IDM_NEXT_MARKER, 50},
        {IDM_NEXT_MARKER, 50},  {IDM_PREVIOUS_MARKER, 25}, {IDM_SELECT_NEXT_ITEM, 60},
    };
    for (const auto& [id, frame] : steps) {
        Run(id);
        EXPECT_EQ(CursorFrame, frame) << id;
    }
    EXPECT_EQ(CurrentItem, second);
    EXPECT_TRUE(second->Selected && !first->Selected);
}

TEST_F(EditCommandsTest, EditingSettingsLeftAsTheyWereKeepTheUndoHistory) {
    ItemStruct* const video = Add({50, 100});
    Select({video});
    Run(IDM_START_LATER);
    // The unchanged round has to come first, since changing the rate disables the history for
    // good. The entry itself is still listed then, only not enabled.
    for (const bool changesRate : {false, true}) {
        test::WhenDialogOpens([&](const win::Controls& dialog) {
            if (changesRate) VideoWritingFormats[0].Rate = 30;
            test::Press(dialog, IDOK);
        });
        Run(IDM_EDITING_SETTINGS);
        EXPECT_EQ(UndoMenuEntries().at(0).enabled, !changesRate);
    }
}

TEST_F(EditCommandsTest, DecliningToSaveLeavesTheProjectModified) {
    ProjectModified = true;
    // No lets the caller go on and Cancel stops it, but neither clears the modified flag; that is
    // also why the second round is asked again.
    for (const int answer : {IDNO, IDCANCEL}) {
        const test::Messages messages(answer);
        EXPECT_EQ(AskToSaveProject(), answer == IDNO);
        EXPECT_EQ(messages.Count(Text::SaveChangesToProject), 1);
        EXPECT_TRUE(ProjectModified);
    }
}

}  // namespace
}  // namespace corvel
