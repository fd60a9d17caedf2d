#include "ads/AdsGenre.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

std::string idOf(const std::optional<AdsGenre>& genre) {
    return genre ? genre->id : "(none)";
}

TEST(AdsGenreTests, NamedMatchesIdOrNameIgnoringCaseAndSpaces) {
    const struct {
        const char* text;
        const char* id;
    } cases[] = {
        {"games", "GAMES"},           {"GAMES", "GAMES"},
        {" \tGames  ", "GAMES"},      {"news & reading", "NEW_PUBLICATION"},
        {"FOOD_DRINK", "FOOD_DRINK"}, {"Games\n", "(none)"},
        {"Weather", "(none)"},        {"", "(none)"},
        {"\u00A0Games\u2007", "GAMES"}, {"\u3000Games\r", "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idOf(AdsGenre::named(c.text)), c.id) << c.text;
}

TEST(AdsGenreTests, ForIDMapsAppStoreGenres) {
    const struct {
        std::int64_t id;
        const char* genre;
    } cases[] = {
        {6014, "GAMES"},
        {7001, "GAMES"},
        {7099, "GAMES"},
        {7000, "(none)"},
        {7100, "(none)"},
        {6018, "NEW_PUBLICATION"},
        {6007, "PRODUCTIVITY_UTILITIES"},
        {6003, "TRAVEL"},
        {6011, "(none)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(idOf(AdsGenre::forID(c.id)), c.genre) << c.id;
    EXPECT_EQ(AdsGenre::all().size(), 15u);
    EXPECT_EQ(AdsGenre::forID(6023)->name, "Food & Drink");
}

} // namespace
} // namespace lumo
