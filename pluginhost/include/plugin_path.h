#pragma once

#include <string_view>

#include "pluginhost/include/record.h"

// A path on its way to a plug-in: a C string with a check value behind its terminator, in a buffer with
// room for a writer to lengthen it. A pointer to one is the `char*` of the C interface.
class PluginPath {
public:
    static constexpr size_t kLongest = kPathLength - 1 - sizeof(uint32_t);

    PluginPath() { Assign(""); }
    // Empty when the path is too long, so that no other file is opened in its place.
    explicit PluginPath(std::string_view path) { Assign(path); }

    // False, leaving the path empty, when it is too long.
    bool Assign(std::string_view path);

    const char* Text() const { return text_; }
    bool Empty() const { return text_[0] == '\0'; }
    bool HasValidKey() const;

private:
    char text_[kPathLength] = {};
};

// Writes the check value behind the terminator of `name`, which must have room for it. Answers 1.
int CheckNameKey(char* name);
