// A long project against a short one with the same items in view, through the real windows and with all
// painting included. The playlists are open on the studio's device, so each edit also brings them up to date.
#include "callback/include/controls.h"
#include "editor/composition/composition_window.h"
#include "editor/composition/item_windows.h"
#include "editor/composition/resource.h"
#include "editor/composition/rows.h"
#include "editor/composition/sections.h"
#include "editor/composition/time_ruler.h"
#include "editor/composition/time_view.h"
#include "editor/composition/zoom.h"
#include "editor/model/edit_state.h"
#include "editor/model/item_creation.h"
#include "editor/model/project.h"
#include "editor/model/source_opening.h"
#include "editor/model/undo.h"
#include "editor/settings/od_button.h"
#include "editor/settings/preferences.h"
#include "editor/settings/scheme.h"
#include "editor/ui/app_windows.h"
#include "editor/ui/edit_modes.h"
#include "editor/ui/window_class.h"
#include "libs/media/scope_exit.h"
#include "libs/win/window.h"
#include "tests/editor/engine/test_project.h"
#include "tests/support/bench.h"

namespace corvel {
namespace {

constexpr int kRuns = 15;

// Paints at once whatever earlier calls have invalidated, child windows included; it invalidates
// nothing itself. GdiFlush then carries out the drawing calls that GDI has batched, so that their
// cost falls within the run being measured.
void Paint() {
    RedrawWindow(CompositionWindow, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
}

class Timeline : public ProjectTest {
protected:
    struct Costs {
        double dragStep, scroll, undo, rippleStep, rippleAllStep, zoomToFit;
    };

    // The window classes have to be registered before the frame and its children are created from
    // them, and CompositionWindow has to be set before Paint or Scroll is used, as both work on
    // that global.
    Timeline() {
        CreateInterfaceFonts();
        RegisterCallbackControls();
        RegisterClasses({{.name = kODButtonClass, .procedure = ODButtonWndProc}});
        RegisterCompositionClasses(nullptr);
        SplitScreenDistance = 200;
        PreviewWhileTrim = 0;
        frame_.Reset(CreateWindowA(kCompositionClass, "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1000,
                                   400, nullptr, nullptr, nullptr, nullptr));
        CompositionWindow = frame_.Get();
        CreateCompositionChildren(CompositionWindow);
    }

    // Builds a project of itemCount items and times the edits on it. Closing the previous project
    // and setting zoom and origin anew give both calls the same view. Half of the items are video
    // and half sound: 50 items are 25 clips, which start at 0, 2000, 4000 and so on up to 48000
    // ms.
    Costs Measure(int itemCount) {
        ClosePlaylists();
        CloseProject();
        PixelsBetweenTimelineLabels = 80;
        TimeOrigin = 0;
        SetZoomLevel(4);
        // Clips with their sound, a second apart.
        SourceStruct* const clip = AddMediaItem(Library, {.names = {test::Scratch("clip.avi")}});
        ItemList video, audio;
        for (int i = 0; i < itemCount / 2; ++i) {
            AddItemFromSource(Library, clip,
                              {.start = i * 2000, .out = 990, .videoList = &video, .audioList = &audio});
        }
        VideoItems = video;
        AudioItems = audio;
        EXPECT_TRUE(EnsurePlaylistsCurrent());
        EXPECT_EQ(VideoPlaylist.segments.size(), size_t(itemCount));
        // The first full refresh and painting are done here, so that they do not count towards the
        // first drag.
        RefreshTimeView();
        Paint();

        Costs costs{};
        costs.dragStep = StepOfDrag(20);
        // The undo comes straight after the drag, which has just dropped the clip at another
        // place.
        costs.undo = test::BestMs([] { UndoToLevel(0), UpdateItemWindows(), Paint(); }, kRuns);
        // A step right and a step left bring the view back to where it was, so each run does the
        // same work. The figure covers two scrolls and two paintings.
        costs.scroll = test::BestMs([] { Scroll(SB_LINERIGHT), Scroll(SB_LINELEFT); }, kRuns);
        {
            // Ripple mode holds for this block only; the old value returns at its end, before the
            // zoom is timed.
            const media::ScopedValue ripple(RippleMode, true);
            costs.rippleStep = StepOfDrag(72);
            // Grabbed by its left half, the clip takes every later item along.
            costs.rippleAllStep = StepOfDrag(20);
        }
        costs.zoomToFit = test::BestMs(
            [] {
                // Each run goes from the whole project to its first ten seconds, so neither zoom
                // finds its own span already shown.
                ZoomToSpan(0, ItemListEnd(VideoItems)), Paint();
                ZoomToSpan(0, 10'000), Paint();
            },
            3);
        return costs;
    }

private:
    // A scroll bar control sends its own handle in lParam, so the message is built in the same way
    // here. Painting belongs to the cost of each step.
    static void Scroll(int code) {
        const HWND bar = GetDlgItem(CompositionWindow, IDC_TIME_SCROLL);
        SendMessageA(CompositionWindow, WM_HSCROLL, code, reinterpret_cast<LPARAM>(bar));
        Paint();
    }

    // Grabs the second clip at x and pulls it to and fro.
    static double StepOfDrag(int x) {
        const HWND section = VideoSection().window;
        const HWND clip = VideoItems[1]->Window;
        // Mouse positions count from the corner of the window that gets the message. The press
        // goes to the clip, at x, but the moves go to the section, so the clip's left edge is
        // added. It is read before the press, while the clip still lies at its old place.
        const int left = win::RectInParent(clip).left;
        SendMessageA(clip, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 10));
        int step = 0;
        const auto pull = [&] {
            // Odd steps pull to 24 pixels from the grab and even ones to 39, so each step moves
            // the pointer by 15 or more and cannot be passed over as no change.
            SendMessageA(section, WM_MOUSEMOVE, MK_LBUTTON,
                         MAKELPARAM(left + x + (++step % 2 ? 24 : 39), 10));
        };
        const double ms = test::BestMs(pull, kRuns);
        // Checked before the button is released, while the clip and its sound are still lifted.
        EXPECT_EQ(LiftedItems().size(), 2u);
        SendMessageA(section, WM_LBUTTONUP, 0, 0);
        return ms;
    }

    win::OwnedWindow frame_;
};

TEST_F(Timeline, LongAgainstShort) {
    test::Ffmpeg(
        "-f lavfi -i testsrc2=s=64x48:r=25:d=1 -f lavfi -i sine=d=1 -c:v rawvideo -pix_fmt bgr24 -c:a "
        "pcm_s16le clip.avi");
    const Costs few = Measure(50);
    const Costs many = Measure(5000);
    test::Report("drag step, 5000 items : 50", many.dragStep, few.dragStep, 3);
    test::Report("scroll, 5000 items : 50", many.scroll, few.scroll, 3);
    test::Report("undo, 5000 items : 50", many.undo, few.undo, 3);
    // A ripple step may have to deal with the later items, and 5000 items are 100 times 50, hence
    // the larger figure in these two lines.
    test::Report("ripple step, 5000 items : 50", many.rippleStep, few.rippleStep, 100);
    test::Report("ripple step moving all later items, 5000 : 50", many.rippleAllStep, few.rippleAllStep, 100);
    test::Report("zoom to fit and back, 5000 items : 50", many.zoomToFit, few.zoomToFit, 3);
}

}  // namespace
}  // namespace corvel
