/*
 * Holds the wording of the release figures' info tips as compile-time constants, so the screens
 * that explain a figure can share one text.
 */
#pragma once

namespace lumo {

// What the release figures mean, as every info tip that names them explains them.
struct FigureExplanations {
    FigureExplanations() = delete;

    // Adjacent literals are joined without a separator, so each piece but the last has to end in a
    // space.
    static constexpr const char* impressions =
        "An impression is one time your app was shown to someone in the App Store: in search results, "
        "while browsing, on Today or in a list. More impressions means more people see your app. Apple "
        "counts every showing.";
    static constexpr const char* pageViews =
        "A page view is one time someone opened your app's App Store page (the page with your screenshots "
        "and description).";
    // The limits of 10 downloads, 4 times a usual day and 20 downloads in total are plain text
    // here. If the rules that apply them change, this wording has to be changed by hand.
    static constexpr const char* firstDownloads =
        "First-time downloads from Apple's daily sales reports, in the same number of days after the "
        "update went live as before it. A one-off burst before the update (at least 10 downloads and 4 "
        "times a usual day, often from a promotion or listing site) is left out of the before side and "
        "named on the card. Under 20 downloads in total is too few to judge and reads grey.";
    static constexpr const char* rankMoves =
        "Each tracked keyword's rank at its last weekly check before the update went live, against its "
        "newest check since, in the same country. Higher means closer to #1. A move of one place is "
        "normal noise and isn't counted.";
};

} // namespace lumo
