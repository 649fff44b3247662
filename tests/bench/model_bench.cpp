// How the model's work grows with the project: ten times the items should cost little more than ten times.
#include <algorithm>

#include "editor/model/project.h"
#include "libs/win/wait_cursor.h"
#include "tests/editor/model/headless_editor.h"
#include "tests/support/bench.h"

namespace corvel {
namespace {

constexpr int kClipMs = 2000;
constexpr int kSourceCount = 50;
constexpr double kMostGrowth = 15;

struct Costs {
    double adding = 1e9;
    double addingToBins = 1e9;
    double lookups = 1e9;
    double views = 1e9;
};

class Model : public ModelTest {
protected:
    // Keeps the lower of each cost.
    void Measure(int itemCount, Costs& costs) {
        CloseProject();
        std::vector<SourceStruct*> sources;
        for (int i = 0; i < kSourceCount; ++i)
            sources.push_back(OpenClip(std::to_string(i) + ".clip", {.samples = 0}));
        const auto forEachItem = [&](double& cost, const auto& work) {
            cost = std::min(cost, test::BestMs(
                                      [&] {
                                          for (int i = 0; i < itemCount; ++i) work(i);
                                      },
                                      1));
        };

        forEachItem(costs.adding,
                    [&](int i) { AddAt(i % 4, i * kClipMs / 4, kClipMs, sources[i % kSourceCount]); });
        forEachItem(costs.lookups, [](int i) {
            ItemList found;
            ItemsInRange(VideoItems, found, i * kClipMs / 4, i * kClipMs / 4 + kClipMs);
        });
        forEachItem(costs.addingToBins, [&](int i) {
            AddItemFromSource(Library, sources[i % kSourceCount],
                              {.inBin = true, .name = "Take " + std::to_string(i * 7919 % itemCount)});
        });
        const BinView views[] = {{"ALL", "\\"}, {"NOTES take;", "\\", SortMode::Title}};
        forEachItem(costs.views, [&](int i) {
            for (const BinView& view : views) BinViewAt(Library, i, view);
        });
    }
};

TEST_F(Model, GrowsWithTheNumberOfItems) {
    const win::WaitCursor wait;  // as while a project is loaded
    Costs small;
    Costs large;
    for (int run = 0; run < 5; ++run) {
        Measure(1000, small);
        Measure(10'000, large);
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
