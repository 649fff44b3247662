// CORVEL_MONKEY_STEPS=10000 gives the long run, and CORVEL_MONKEY_SEED another path through the editor.
#include "tests/e2e/survival/monkey.h"

#include <algorithm>

#include "libs/win/file.h"
#include "tests/e2e/survival/fixture.h"
#include "tests/e2e/survival/usage.h"

namespace {

using test::Scratch;
using test::Usage;

constexpr int kStepsPerRound = 100;

int Setting(const char* variable, int usual) {
    const char* const text = getenv(variable);
    return text ? atoi(text) : usual;
}

// The windows that a round leaves open come and go, but a leak lifts even the lowest readings.
void ExpectLevel(const char* what, const std::vector<Usage>& readings, int Usage::*figure, int slack) {
    const size_t quarter = readings.size() / 4;
    const auto lowestFrom = [&](size_t first) {
        return std::ranges::min(std::span(readings).subspan(first, quarter), {}, figure).*figure;
    };
    EXPECT_LE(lowestFrom(readings.size() - quarter), lowestFrom(quarter) + slack) << what << " keep growing";
}

class MonkeyTest : public SurvivalFixture {
protected:
    // Answers the files that there are to add: the media, and then every effect and transition.
    std::vector<std::string> FillBin(int seed) {
        std::vector<std::string> files;
        for (const char* name : {"movie.avi", "silent.avi", "music.wav", "still0001.tga"}) {
            editor.AddFile(files.emplace_back(Scratch(name)));
        }
        for (const auto& [folder, pattern] : {std::pair{"EFFECTS\\", "*.vfx"}, {"TRANS\\", "*.tra"}}) {
            const std::string path = editor.Folder() + folder;
            const std::vector<std::string> names = win::ListFiles(path + pattern);
            for (const std::string& name : names) files.push_back(path + name);
            for (int i = 0; i < 2; ++i) editor.AddFile(path + names[(2 * seed + i) % names.size()]);
        }
        return files;
    }

    // Wine's file dialog keeps a table of keys from each use, which the editor can do nothing about. Answers
    // how many USER handles a use keeps, so that the readings can leave them out.
    int HandlesKeptByFileDialog() {
        constexpr int kUses = 4;
        const int before = test::MeasureUsage(editor.Main()).userHandles;
        for (int use = 0; use < kUses; ++use) {
            editor.Command(IDM_ADD_MEDIA);
            editor.Close(editor.WaitForDialog(), IDCANCEL);
        }
        const int kept = test::MeasureUsage(editor.Main()).userHandles - before;
        return std::max(0, (kept + kUses / 2) / kUses);
    }
};

TEST_F(MonkeyTest, RandomUseBreaksNothing) {
    const int seed = Setting("CORVEL_MONKEY_SEED", 1), steps = Setting("CORVEL_MONKEY_STEPS", 100);
    editor.Start();
    test::Monkey monkey(editor, seed, FillBin(seed));
    const int keptByFileDialog = HandlesKeptByFileDialog();
    std::vector<Usage> readings;
    int step = 0;
    try {
        SaveAs(Scratch("start.vxx"));
        while (step < steps) {
            SaveAs(Scratch("work.vxx"));
            for (int clip = 0; clip < 6; ++clip) {
                monkey.DropFromBin();
                monkey.Settle();
            }
            do monkey.Step();
            while (++step % kStepsPerRound != 0);

            SaveAs(Scratch("result.vxx"));
            Open(Scratch("result.vxx"));
            Open(Scratch("start.vxx"));
            Usage& now = readings.emplace_back(test::MeasureUsage(editor.Main()));
            const int keptByFileDialogs = keptByFileDialog * (fileDialogs + monkey.FileDialogs());
            std::printf("step %d: %d MB, %d GDI, %d USER, of which %d windows and %d kept by file dialogs\n",
                        step, now.megabytes, now.gdiHandles, now.userHandles, now.windows, keptByFileDialogs);
            // A view can hold hundreds of windows for many rounds, such as the bin's list with its columns.
            now.userHandles -= now.windows + keptByFileDialogs;
            std::fflush(stdout);
        }
        EXPECT_EQ(editor.Exit(), 0u);
    } catch (const std::exception& failure) {
        FAIL() << "seed " << seed << ", step " << step << ": " << failure.what() << ", after\n"
               << monkey.Trail();
    }

    // Caches are still filling during a short run.
    if (readings.size() < 20) return;
    ExpectLevel("megabytes", readings, &Usage::megabytes, 64);
    ExpectLevel("GDI handles", readings, &Usage::gdiHandles, 100);
    ExpectLevel("USER handles other than windows", readings, &Usage::userHandles, 40);
    // Looser, for the views, which hold up to about 200 windows for many rounds.
    ExpectLevel("windows", readings, &Usage::windows, 300);
}

}  // namespace
