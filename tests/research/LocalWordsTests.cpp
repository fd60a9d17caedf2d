#include <gtest/gtest.h>

#include "research/LocalWords.h"

using lumo::LocalWords;

TEST(LocalWords, FieldLabelsAreTheFourCaptions) {
    EXPECT_EQ(LocalWords::fieldLabels(),
              (std::vector<std::string>{"name \u2014 english meaning", "subtitle \u2014 english meaning",
                                        "description \u2014 english meaning",
                                        "promotional text \u2014 english meaning"}));
    EXPECT_TRUE(LocalWords::isFieldLabel("  SUBTITLE \u2014 English Meaning\n"));
    EXPECT_TRUE(LocalWords::isFieldLabel("\u3000Promotional Text \u2014 english meaning"));
    EXPECT_FALSE(LocalWords::isFieldLabel("subtitle - english meaning")) << "a hyphen is not the em dash";
    EXPECT_FALSE(LocalWords::isFieldLabel("subtitle"));
    EXPECT_FALSE(LocalWords::isFieldLabel(""));
}
