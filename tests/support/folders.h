// Where a test finds the product, and where it keeps its files. All paths are Windows paths.
#pragma once

#include <string>

#include "libs/media/bytes.h"

namespace test {

// In the staged install, for example Installed("EFFECTS\\twirl.vfx").
std::string Installed(std::string_view name = "");
// A module built with corvel_add_fake.
std::string Fake(std::string_view name);
std::string InSourceTree(std::string_view name);

// In the test's own empty folder, which is also the current directory. Its path has no dot.
std::string Scratch(std::string_view name = "");
void EnterNewScratchFolder();

// Both fail the test when they can't.
media::Bytes ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, media::ByteSpan bytes);

}  // namespace test
