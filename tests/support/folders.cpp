/*
 * Builds the Windows paths that tests use for the build, the sources and a scratch folder, and
 * reads and writes whole files there. EnterNewScratchFolder must run before Scratch, which joins
 * names to the folder it chose.
 */
#include "tests/support/folders.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "libs/media/path.h"
#include "libs/media/text.h"
#include "libs/win/file.h"
#include "libs/win/module.h"

namespace test {
namespace {

std::string scratchFolder;

// Wine shows the host's root as drive Z.
std::string OnDriveZ(std::string_view folder, std::string_view name) {
    std::string path = media::JoinPath(std::string("Z:").append(folder), name);
    // "Z:/a/b" becomes "Z:\a\b".
    std::ranges::replace(path, '/', '\\');
    return path;
}

}  // namespace

std::string Installed(std::string_view name) {
    return OnDriveZ(BUILD_FOLDER "/dist", name);
}

std::string Fake(std::string_view name) {
    return OnDriveZ(BUILD_FOLDER "/fakes", name);
}

std::string InSourceTree(std::string_view name) {
    return OnDriveZ(SOURCE_FOLDER, name);
}

std::string Scratch(std::string_view name) {
    return media::JoinPath(scratchFolder, name);
}

void EnterNewScratchFolder() {
    // The desk empties the program's folder before each run.
    static int count = 0;
    // The process id keeps programs apart and the counter keeps calls apart: the third call in
    // process 312 gives "t312_3".
    scratchFolder = win::ModuleFolder() + media::Format("t%lu_%d", GetCurrentProcessId(), ++count);
    ASSERT_TRUE(CreateDirectoryA(scratchFolder.c_str(), nullptr) &&
                SetCurrentDirectoryA(scratchFolder.c_str()));
}

media::Bytes ReadBytes(const std::string& path) {
    auto bytes = win::ReadWholeFile(path);
    EXPECT_TRUE(bytes) << "can't read " << path;
    // The failed expectation does not stop the test, which goes on with no bytes.
    return std::move(bytes).value_or(media::Bytes());
}

void WriteBytes(const std::string& path, media::ByteSpan bytes) {
    EXPECT_TRUE(win::WriteWholeFile(path, bytes)) << "can't write " << path;
}

}  // namespace test
