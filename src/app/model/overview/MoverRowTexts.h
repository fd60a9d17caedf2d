#pragma once

#include "app/model/Tone.h"
#include "store/KeywordStatus.h"

#include <string>

namespace lumo {

// What one keyword row of the overview says and in which colours.
struct MoverRowTexts {
    MoverRowTexts() = delete;

    // The keyword's meaning, unless it merely repeats the term; else the storefront's language.
    static std::string secondLine(const TrackedKeyword& keyword);
    // Good for ranks 1 to 10, okay to 50, bad for worse, none or no check.
    static ColorToken rankColor(const KeywordCheck* check);
    static std::string popularityTip(const KeywordStatus& status);
    // "#14 → #9", "— → #40", "… → #3".
    static std::string moveLine(const KeywordStatus& status);
    // Good for a climb of 2 or more or entering, bad for such a fall or dropping, else secondary.
    static ColorToken moveColor(const KeywordStatus::Movement& movement);
};

} // namespace lumo
