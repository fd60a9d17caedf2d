#include "asc/AgentBrief.h"
#include "base/LumoError.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lumo {
namespace {

using Words = std::vector<std::string>;

TEST(AgentBriefTests, DoNotTranslateTakesTheBrandAndCodeLikeTokens) {
    struct Case {
        std::string name;
        std::string text;
        Words expected;
    };
    const std::vector<Case> cases = {
        {"Tidewell: Sleep Sounds", "", {"Tidewell"}},
        {"Tidewell \u2013 Sleep Sounds", "", {"Tidewell"}},
        {"Tidewell | Sleep Sounds", "", {"Tidewell"}},
        {"Tidewell \u2014 Sleep - More", "", {"Tidewell"}},
        {"Tidewell-Sleep", "", {"Tidewell", "Sleep"}},
        {": Sleep", "", {}},
        {"Pro Camera for Kids", "", {"Camera", "Kids"}},
        {"Go+ Maps", "", {"Go+", "Maps"}},
        {"My TV", "", {}},
        {"Éclair Notes", "", {"Éclair", "Notes"}},
        {"", "Export to PDF or CSV.", {"PDF", "CSV"}},
        {"", "NEW: AND THE FOR YOU OK TV AI IT US UK in a line", {}},
        {"", "Supports the ABCDEFGHI format and the ABCDEFGH format too", {"ABCDEFGH"}},
        {"", "EXPORT TO PDF\nExport to PDF and CSV", {"PDF", "CSV"}},
        {"", "ONLY PDF HERE", {}},
        {"", "2024\nWorks with HTML5 pages and more", {"HTML5"}},
        {"", "Runs ABCDEFGH and XYZ", {}},
        {"Tidewell", "Made by TIDEWELL for HDR video, hdr too", {"Tidewell", "HDR"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AgentBrief::doNotTranslateFor(c.name, c.text), c.expected) << c.name << " / " << c.text;
    }
}

TEST(AgentBriefTests, JSONLeavesOutTheOptionalFieldsAndRequiresTheOthers) {
    AgentBrief brief;
    brief.app = "Tidewell";
    brief.primaryLocale = "en-US";
    brief.doNotTranslate = {"Tidewell"};
    brief.competitors = {{"us", "Calm", 12000, {"sleep", "rain"}}};
    brief.notes = {"Keep names short."};
    nlohmann::json json = brief.toJSON();
    EXPECT_FALSE(json.contains("mainListing"));
    EXPECT_FALSE(json.contains("stringCatalog"));
    EXPECT_EQ(json["competitors"][0].dump(),
              R"({"country":"us","name":"Calm","ratings":12000,"searches":["sleep","rain"]})");
    EXPECT_EQ(AgentBrief::fromJSON(json), brief);

    brief.mainListing = ListingText{};
    brief.mainListing->locale = "en-US";
    brief.stringCatalog = "/work/App/Localizable.xcstrings";
    EXPECT_EQ(AgentBrief::fromJSON(brief.toJSON()), brief);

    json.erase("addNext");
    EXPECT_THROW(AgentBrief::fromJSON(json), LumoError);
}

} // namespace
} // namespace lumo
