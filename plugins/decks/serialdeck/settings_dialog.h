// The serial deck's options: model, port, search mode, edit delays and the time-code source.
#pragma once

#include "plugins/decks/serialdeck/serial_deck.h"

namespace serialdeck {

// True when the user pressed OK, after which the settings and their file hold the choices. `deck` is the open
// deck, or null.
bool RunSettingsDialog(const std::string& model, const DeckModelRecord& record, SerialDeckSettings& settings,
                       SerialDeck* deck);

}  // namespace serialdeck
