// Access keys for the controls of a dialog, so that every choice can be reached with Alt and a letter.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

namespace win {

// Where the '&' goes in `text`: before the first letter or digit that starts a word and is not in
// `taken`, else before any such one. `taken` holds lower case letters. Nothing when every one is taken,
// or when the text has an access key already.
std::optional<size_t> MnemonicPlace(std::string_view text, std::string_view taken);

// The access key of a caption, lower case, or 0.
char MnemonicOf(std::string_view text);

// Gives an access key to each control that Windows habit wants one for and that has none: buttons, check
// boxes and radio buttons, and each label or group box that comes just before an edit field, list, slider
// or scroll bar (the key then moves to that control). OK and Cancel have Enter and Escape; keys that the
// template already gives stay as they are, and push buttons that share a caption get none. Call it once the
// captions are set.
void GiveMnemonics(HWND dialog);

}  // namespace win
