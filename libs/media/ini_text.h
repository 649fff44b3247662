// The text of an INI file, edited line by line so that everything else in it stays as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace media {

// Section and key names ignore letter case; the first of several with one name counts.
class IniText {
public:
    explicit IniText(std::string_view text = {});

    // Valid until the next change.
    std::optional<std::string_view> Get(std::string_view section, std::string_view key) const;
    // No value removes the key. Line breaks in any argument become blanks. False when nothing changed.
    bool Set(std::string_view section, std::string_view key, std::optional<std::string_view> value);

    std::string Text() const;

private:
    struct Place {
        bool hasSection = false;
        bool hasKey = false;
        size_t line = 0;  // the key's, or where it would go
    };

    Place Find(std::string_view section, std::string_view key) const;

    std::vector<std::string> lines_;
};

}  // namespace media
