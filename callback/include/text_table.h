// The one string table. Each header in callback/texts lists a topic's entries with CORVEL_TEXT, which
// gives C++ the constant Text::<Name> and the resource compiler the entry.
#pragma once

#ifdef RC_INVOKED

#define CORVEL_TEXT(name, id, text) \
    STRINGTABLE {                   \
        id, text                    \
    }

#else

enum class TextId : unsigned {};

#define CORVEL_TEXT(name, id, text)   \
    namespace Text {                  \
    inline constexpr TextId name{id}; \
    }

CORVEL_TEXT(None, 0, "")

#endif
