// The model without windows or playback: what it asks of the user and of the layers above is noted here.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "editor/model/item_creation.h"

namespace corvel {

inline std::vector<int> ShownMessages;  // text ids
inline std::deque<int> Answers;         // to the coming questions
inline int OpenInstances = 0;

inline constexpr int kYesToAllDialog = -1;  // in ShownMessages

void SetProjectRate(int rate, int scale);

// What a ".clip" file stands for.
struct Clip {
    int frames = 50;
    int samples = 96000;
    int channels = 2;
    bool offersRgba = true;
    int tapeStartMs = 0;
    int tapeEndMs = 0;
};

// An empty project at 25 frames a second, and a folder of its own. Unexpected messages fail the test.
class ModelTest : public testing::Test {
protected:
    ModelTest();
    ~ModelTest() override;

    std::string WriteClip(const std::string& name, const Clip& clip = {}) const;
    SourceStruct* OpenClip(const std::string& name, const Clip& clip = {}) const;
    SourceStruct* OpenModule(SourceKind kind) const;

    // A source without a file, and a video item of it.
    static SourceStruct* Offline(const std::string& name = "C:\\offline.clip");
    static ItemStruct* AddAt(int row, int startMs, int lengthMs, SourceStruct* source = nullptr);
    ItemStruct* DropModule(SourceKind kind, int row, int startMs, int lengthMs) const;
    static void Select(std::initializer_list<ItemStruct*> items);
    static std::vector<int> TakeMessages();

    std::string folder;  // ends with a backslash
};

inline ItemList::Items All(const ItemList& list) {
    return {list.begin(), list.end()};
}

}  // namespace corvel
