/*
 * Checks the text that CodeFixBrief::text builds from found texts and a set of kept ones, and the
 * cases where it returns nothing. The long brief is compared at its head and tail, with two
 * searches for the advice in between.
 */
#include "apptext/CodeFixBrief.h"

#include <gtest/gtest.h>

using lumo::CodeFixBrief;
using Example = lumo::AppTextHints::Example;

namespace {

TEST(CodeFixBrief, ListsPendingTextsByFileAndLineAndTheKeptOnesApart) {
    // Out of order on purpose: the brief has to sort by file, then line. "Save changes" is listed
    // twice, yet the 5 words add up with it counted once: 2 + 2 for "Hello" and "welcome" + 1.
    const std::vector<Example> examples = {{"B/Two.swift", 9, "Hello \\(name), welcome"},
                                           {"A/One.swift", 30, "Save changes"},
                                           {"A/One.swift", 4, "Save changes"},
                                           {"A/One.swift", 2, "Kept on purpose"},
                                           {"B/Two.swift", 1, std::string(100, 'w')}};
    const auto brief = CodeFixBrief::text("Habit", "/src/Habit.xcodeproj", examples, true, {"A/One.swift:2"});
    ASSERT_TRUE(brief);
    const std::string head = "# Make Habit's text translatable\n\nProject: /src/Habit.xcodeproj\n"
                             "Vantor Lumo's code check found 4 texts (about 5 words) that Xcode's localization "
                             "export doesn't pick up, so they show in English in every language.";
    EXPECT_EQ(brief->substr(0, head.size()), head);
    EXPECT_NE(brief->find("`String(localized: \"\\(amount) today\")`"), std::string::npos);
    EXPECT_NE(brief->find("App text \u2192 Check again"), std::string::npos);
    // The 100 letters are cut to 89 plus an ellipsis, 90 characters in all.
    const std::string tail = "## Texts to fix (4)\n\n### A/One.swift\n- line 4: \"Save changes\"\n"
                             "- line 30: \"Save changes\"\n\n### B/Two.swift\n- line 1: \"" +
                             std::string(89, 'w') + "\u2026\"\n- line 9: \"Hello \u2026, welcome\"\n\n"
                             "## Kept in English on purpose (leave these alone)\n- A/One.swift:2 \"Kept on purpose\"\n";
    // A shorter brief would make the unsigned subtraction below wrap around.
    ASSERT_GE(brief->size(), tail.size());
    EXPECT_EQ(brief->substr(brief->size() - tail.size()), tail);
}

TEST(CodeFixBrief, NothingToFixGivesNoBrief) {
    const std::vector<Example> examples = {{"A.swift", 1, "Done"}};
    EXPECT_FALSE(CodeFixBrief::text("Habit", "/p", examples, false, {}));
    // A kept entry can be the text itself as well as "file:line".
    EXPECT_FALSE(CodeFixBrief::text("Habit", "/p", examples, true, {"Done"}));
    EXPECT_FALSE(CodeFixBrief::text("Habit", "/p", {}, true, {}));
}

} // namespace
