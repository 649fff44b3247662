/*
 * Loads copies of tapelog.dll for the tests and unloads them when the program's tests are over.
 * LoadTapeLibrary hands each loaded module to one global googletest environment, whose TearDown
 * runs after the last test, frees the modules and waits for them to go.
 */
#include "tests/tapelog/tape_library.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "tests/support/folders.h"
#include "tests/support/messages.h"

namespace test {
namespace {

constexpr int kJobEndMs = 20'000;

class TapeLibraries final : public testing::Environment {
public:
    void Add(std::string path, HMODULE module) { loaded_.emplace_back(std::move(path), module); }

    void TearDown() override {
        for (const auto& [path, module] : loaded_) {
            FreeLibrary(module);
            EXPECT_TRUE(WaitUntil([&] { return !GetModuleHandleA(path.c_str()); }, kJobEndMs))
                << path << " stays loaded: the thread of its last tape job has not ended";
        }
        loaded_.clear();
    }

private:
    std::vector<std::pair<std::string, HMODULE>> loaded_;
};

// googletest owns and deletes the environment. It is registered during static initialization,
// before the tests run.
auto* const Libraries = static_cast<TapeLibraries*>(testing::AddGlobalTestEnvironment(new TapeLibraries));

}  // namespace

HMODULE LoadTapeLibrary(const std::string& folder) {
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + "tapelog.dll";
    WriteBytes(path, ReadBytes(Installed("tapelog.dll")));
    const HMODULE module = LoadLibraryA(path.c_str());
    EXPECT_NE(module, nullptr) << path;
    if (module) Libraries->Add(path, module);
    return module;
}

}  // namespace test
