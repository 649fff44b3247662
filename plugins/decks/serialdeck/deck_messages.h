// How the serial deck speaks to the user: the editor's texts, under the deck's caption.
#pragma once

#include <windows.h>

#include "callback/include/texts.h"
#include "callback/texts/decks.h"

inline constexpr UINT kDeckMessageFlags = MB_SETFOREGROUND | MB_SYSTEMMODAL | MB_ICONEXCLAMATION;

inline void ShowDeckMessage(TextId text, UINT flags = kDeckMessageFlags) {
    MyMessageBox(text, MyLoadString(Text::Rs422Device), nullptr, flags);
}
