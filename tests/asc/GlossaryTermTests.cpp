#include "base/LumoError.h"
#include "asc/GlossaryTerm.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using lumo::GlossaryTerm;

TEST(GlossaryTerm, WritesTheNoteOnlyWhenPresent) {
    EXPECT_EQ((GlossaryTerm{"Lumo", std::nullopt}.toJSON().dump()), R"({"term":"Lumo"})");
    const GlossaryTerm noted{"Vantor", "the company"};
    EXPECT_EQ(noted.toJSON(), nlohmann::json::parse(R"({"term":"Vantor","note":"the company"})"));
    EXPECT_EQ(GlossaryTerm::fromJSON(noted.toJSON()), noted);
    EXPECT_EQ(GlossaryTerm::fromJSON(nlohmann::json::parse(R"({"term":"","note":null})")),
              (GlossaryTerm{"", std::nullopt}));
    EXPECT_THROW(GlossaryTerm::fromJSON(nlohmann::json::parse(R"({"note":"x"})")), lumo::LumoError);
    EXPECT_THROW(GlossaryTerm::fromJSON(nlohmann::json::parse(R"({"term":3})")), lumo::LumoError);
}
