/*
 * Scans a scratch folder holding two fake plug-ins and a broken one, and expects just the one that
 * offers a deck.
 */
#include <gtest/gtest.h>

#include "tapelog/deck_link.h"
#include "tests/support/folders.h"

namespace tape {
namespace {

TEST(DeckList, HoldsThePlugInsThatOfferADeck) {
    for (const char* name : {"tape_deck.vxf", "tape_deck_idle.vxf"}) {
        test::WriteBytes(test::Scratch(name), test::ReadBytes(test::Fake(name)));
    }
    // The signature of a Windows executable with nothing after it, so it cannot load as a module.
    test::WriteBytes(test::Scratch("not_a_plugin.vxf"), media::Bytes{'M', 'Z'});
    const std::vector<DeckPlugin> decks = ScanDeckPlugins(test::Scratch());
    // Stops the test here on an empty list, which decks[0] would read past.
    ASSERT_EQ(decks.size(), 1u);
    EXPECT_EQ(decks[0].id, "FAKE-DECK-1");
    EXPECT_EQ(decks[0].name, "Test Deck");
    EXPECT_EQ(decks[0].path, test::Scratch("tape_deck.vxf"));
}

}  // namespace
}  // namespace tape
