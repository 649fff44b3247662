/*
 * Builds a title's text by running the same delete and type commands that an editor's keys would,
 * so each character becomes its own step in the command stack.
 */
#include "tests/plugins/effects/glyphfx/title_builder.h"

namespace test {

CTextGlyph& TestTitle::Text(std::string_view text) {
    auto& created = static_cast<CTextGlyph&>(*CreateText());
    if (text.empty()) return created;
    created.SetEditing(true);
    created.SetCaret(created.CharCount());
    // Code 8 is backspace: from the end it removes one character at a time. The count is taken
    // once, since CharCount shrinks as the commands run.
    for (int count = created.CharCount(); count > 0; --count) Run(created.CreateDeleteCommand(8));
    Type(created, text);
    created.SetEditing(false);
    return created;
}

void TestTitle::Type(CTextGlyph& text, std::string_view characters) {
    // Cast to unsigned first, so that codes above 127 do not arrive as negative numbers where char
    // is signed.
    for (const char code : characters) Run(text.CreateTypeCommand(static_cast<uint8_t>(code)));
}

}  // namespace test
