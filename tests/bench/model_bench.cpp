// How the model's work grows with the project: ten times the items should cost little more than ten times.
// The cost of 1,000 items is the mean of ten such projects held at once. Both sizes then use as much memory,
// and the small one cannot live off recycled pages and the processor's cache.
#include <algorithm>
#include <utility>

#include "editor/model/item_lifecycle.h"
#include "editor/model/source_opening.h"
#include "editor/model/undo.h"
#include "libs/win/wait_cursor.h"
#include "tests/editor/model/headless_editor.h"
#include "tests/support/bench.h"

namespace corvel {
namespace {

constexpr int kAllItems = 10'000;
constexpr int kClipMs = 2000;
constexpr int kSourceCount = 20;
constexpr double kMostGrowth = 15;

struct Costs {
    double adding = 1e9;
    double addingToBins = 1e9;
    double lookups = 1e9;
    double views = 1e9;
};

struct Project {
    LibraryList library;
    ItemList video;
};

class Model : public ModelTest {
protected:
    // Keeps the lower of each cost.
    void Measure(int itemCount, Costs& costs) {
        std::vector<Project> projects(kAllItems / itemCount);
        for (Project& project : projects) {
            for (int i = 0; i < kSourceCount; ++i) {
                AddMediaItem(project.library,
                             {.names = {WriteClip(std::to_string(i) + ".clip", {.samples = 0})}});
            }
        }
        const auto time = [&](double& cost, const auto& work) {
            const double all = test::BestMs(
                [&] {
                    for (Project& project : projects) {
                        for (int i = 0; i < itemCount; ++i) work(project, i);
                    }
                },
                1);
            cost = std::min(cost, all / static_cast<double>(projects.size()));
        };

        time(costs.adding, [&](Project& project, int i) {
            AddAt(i % 4, i * kClipMs / 4, kClipMs, project.library[i % kSourceCount]);
            if (i == itemCount - 1) project.video = std::exchange(VideoItems, ItemList());
        });
        time(costs.addingToBins, [&](Project& project, int i) {
            const std::string name = "Take " + std::to_string(i * 7919 % itemCount);
            AddItemFromSource(project.library, project.library[i % kSourceCount],
                              {.inBin = true, .name = name});
        });
        time(costs.lookups, [](Project& project, int i) {
            ItemList found;
            ItemsInRange(project.video, found, i * kClipMs / 4, i * kClipMs / 4 + kClipMs);
        });
        const BinView views[] = {{"ALL", "\\"}, {"NOTES take;", "\\", SortMode::Title}};
        time(costs.views, [&](Project& project, int i) {
            for (const BinView& view : views) BinViewAt(project.library, i, view);
        });

        ClearUndo();
        for (Project& project : projects) FreeLibraryList(project.library, true);
    }
};

TEST_F(Model, GrowsWithTheNumberOfItems) {
    const win::WaitCursor wait;  // as while a project is loaded
    Costs small;
    Costs large;
    for (int run = 0; run < 5; ++run) {
        Measure(kAllItems / 10, small);
        Measure(kAllItems, large);
    }
    test::Report("Adding 10,000 items to the composition against 1,000, ms", large.adding, small.adding,
                 kMostGrowth);
    test::Report("Adding 10,000 items to a bin against 1,000, ms", large.addingToBins, small.addingToBins,
                 kMostGrowth);
    test::Report("A range look-up at each of 10,000 items against 1,000, ms", large.lookups, small.lookups,
                 kMostGrowth);
    test::Report("Two bin views of 10,000 items against 1,000, ms", large.views, small.views, kMostGrowth);
}

}  // namespace
}  // namespace corvel
