/*
 * Turns an impact analysis, or the lack of one, into the card's sentences. placeholder() serves
 * the time before there are numbers and picks one block from the report status, the error and the
 * loading state. With an analysis, diagnosis() weighs the change in impressions against the change
 * in the share of page views, and notes() names the sources and their age. The functions keep no
 * state; the current time is passed in as seconds.
 */
#include "app/model/visibility/VisibilityCardTexts.h"

#include "app/model/review/ReviewTexts.h"
#include "app/model/TimeTexts.h"
#include "base/SentenceEnd.h"
#include "impact/VisibilityImpact.h"
#include "impact/VisibilityStatus.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace lumo {
namespace {

// Relative change: 1000 impressions must become more than 1100 or fewer than 900 before anything
// is said.
constexpr double diagnosisImpressionBand = 0.1;
// Absolute difference between two shares, not a relative one: from 0.20 to 0.15 is -0.05 and lies
// outside the band.
constexpr double diagnosisShareBand = 0.03;
constexpr int64_t diagnosisMinimumDays = 3;

// The order of the tests is the priority: an error hides the loading text, and loading hides both
// waiting texts. The last text needs a release to exist, as it speaks of the day the update went
// live.
VisibilityCardTexts::Block statusBlockOf(const std::string& appName, const std::optional<std::string>& error,
                                         bool loading, bool hasLastRelease) {
    using Kind = VisibilityCardTexts::Block::Kind;
    if (error) return {Kind::failure, "Couldn't read Apple's App Analytics: " + *error};
    if (loading) return {Kind::reading, "Reading Apple's App Analytics\u2026"};
    if (!hasLastRelease)
        return {Kind::waiting,
                "Once an update goes live, Lumo compares how many people saw, opened and downloaded " +
                    appName + " before and after it."};
    return {Kind::waiting,
            "Apple's reports don't reach the day the last update went live yet. Apple publishes "
            "each day's numbers 1\u20132 days later."};
}

std::optional<VisibilityCardTexts::Label>
sourceLabelOf(const VisibilityImpact& analysis, const std::optional<std::string>& vantorNote, double now) {
    // A saved comparison wins over its source, so the reader learns first that the numbers come
    // from a cache.
    if (analysis.cachedAt) {
        // cachedAt is in seconds and Qt wants whole milliseconds: 12.5 becomes 12500.
        const auto saved =
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::llround(*analysis.cachedAt * 1000)));
        const auto date = QLocale().toString(saved, QLocale::ShortFormat).toStdString();
        return VisibilityCardTexts::Label{"clock", "Showing the saved Vantor comparison from " + date + "."};
    }
    if (analysis.source.kind == VisibilityImpact::Source::Kind::vantor) {
        std::string text = "Worked out by Vantor";
        // A missing or unreadable time just drops out, and the sentence still reads whole without
        // it.
        if (const auto when = VisibilityCardTexts::computedAtText(analysis.source.computedAt, now))
            text += " " + *when;
        return VisibilityCardTexts::Label{
            "arrow.triangle.2.circlepath",
            text + ", from the same Apple reports, so Lumo doesn't download them twice."};
    }
    // The note comes last and shows only when the analysis is neither saved nor worked out by the
    // service.
    if (vantorNote) return VisibilityCardTexts::Label{"info.circle", *vantorNote};
    return std::nullopt;
}

} // namespace

std::string VisibilityCardTexts::question(const std::string& appName) {
    return "Are more people finding " + appName + "?";
}

VisibilityCardTexts::Placeholder
VisibilityCardTexts::placeholder(const std::string& appName, const std::optional<VisibilityStatus>& status,
                                 bool loading, const std::optional<std::string>& error,
                                 const std::optional<std::string>& vantorNote, bool hasLastRelease) {
    using Status = VisibilityStatus::Kind;
    Placeholder placeholder{question(appName), vantorNote, {}};
    // An unknown status is handled as ready, so an error or a running read can still be told
    // before any status has arrived. The other kinds use neither of the two.
    switch (status ? status->kind : Status::ready) {
    case Status::notStarted:
        placeholder.block = {
            Block::Kind::request,
            "Lumo can show how many people see " + appName +
                " in the App Store, open its page and download it, country by country, before and "
                "after each update. Apple only prepares these numbers once someone asks for them."};
        break;
    case Status::stopped:
        placeholder.block = {Block::Kind::request,
                             "Apple stopped preparing this app's App Store analytics because "
                             "nobody read them for a while. Ask again to restart them."};
        break;
    case Status::waitingForFirstFiles:
        placeholder.block = {Block::Kind::preparing,
                             "Apple is preparing the first reports. They usually arrive "
                             "within 1\u20132 days, and Lumo picks them up on its own."};
        break;
    case Status::ready:
        placeholder.block = statusBlockOf(appName, error, loading, hasLastRelease);
        break;
    }
    return placeholder;
}

std::optional<VisibilityCardTexts::Diagnosis>
VisibilityCardTexts::diagnosis(const VisibilityImpact& analysis) {
    const auto& before = analysis.before;
    const auto& after = analysis.after;
    // Both divisions by the earlier impressions below rely on this test. Written as a negation, it
    // also turns away a value that is not a number.
    if (analysis.beforeDays.empty() || analysis.days < diagnosisMinimumDays || !(before.impressions > 0))
        return std::nullopt;
    const double impressionsChange = (after.impressions - before.impressions) / before.impressions;
    const double shareBefore = before.pageViews / before.impressions;
    // With no impressions afterwards the share is taken as 0 instead of dividing by zero.
    const double shareAfter = after.impressions > 0 ? after.pageViews / after.impressions : 0;
    const double shareChange = shareAfter - shareBefore;
    // From the third day a verdict is given, but marked as early until minimumDays is reached. The
    // suffix carries the full stop, so the sentences below end without one.
    const std::string suffix = analysis.days < VisibilityImpact::minimumDays ? " (early days)." : ".";
    // From 1000 to 1200 impressions is +0.2. If page views go from 200 to 216, the share moves
    // from 0.20 to 0.18, which is within the band and good; with 180 views it falls to 0.15 and
    // the verdict is only okay.
    if (impressionsChange > diagnosisImpressionBand) {
        if (shareChange >= -diagnosisShareBand)
            return Diagnosis{"More people see the app and at least as many of them open its page" + suffix,
                             Tone::good};
        return Diagnosis{
            "More people see the app, but a smaller share opens its page. The keywords are working; the "
            "icon, name and first screenshots are worth a look" +
                suffix,
            Tone::okay};
    }
    // From 1000 to 800 impressions is -0.2. With 200 page views both times the share rises from
    // 0.20 to 0.25, so the verdict is okay; with 168 views it is 0.21, too small a rise, and the
    // verdict is bad.
    if (impressionsChange < -diagnosisImpressionBand) {
        if (shareChange > diagnosisShareBand)
            return Diagnosis{
                "Fewer people see the app, but those who do open its page more often. Search reach is the "
                "part to work on: keywords and languages" +
                    suffix,
                Tone::okay};
        return Diagnosis{"Fewer people see the app. Check which countries dropped below, and whether their "
                         "keywords lost rank" +
                             suffix,
                         Tone::bad};
    }
    // Inside the impressions band there is no verdict, however much the share of page views moved.
    return std::nullopt;
}

VisibilityCardTexts::Notes VisibilityCardTexts::notes(const VisibilityImpact& analysis, bool checking,
                                                      const std::optional<std::string>& vantorNote,
                                                      double now) {
    std::string sources =
        "Impressions and page views from Apple's App Analytics; first downloads from " +
        std::string(analysis.downloadsFromSales ? "the daily sales reports, which count every download"
                                                : "App Analytics") +
        ". Discovery reports run through " + closeSentence(ReviewTexts::shortDayText(analysis.reportedThrough));
    // Starts with a space because it follows a finished sentence in the same text.
    if (checking) sources += " Checking for newer days\u2026";
    return {sourceLabelOf(analysis, vantorNote, now), sources,
            "Seasons, features and ads move these numbers too, so read them as a signal, not proof. Apple "
            "leaves out "
            "countries and days with very few visitors to protect privacy. A country missing here may still "
            "have had a "
            "few views."};
}

std::optional<std::string> VisibilityCardTexts::computedAtText(const std::optional<std::string>& computedAt,
                                                               double now) {
    if (!computedAt) return std::nullopt;
    const auto text = QString::fromStdString(*computedAt);
    // A bare day is no time of computation.
    if (!text.contains(u'T')) return std::nullopt;
    // The plain ISO format is tried only when the one with milliseconds gives no valid time. Text
    // that neither can read yields nothing, so no false age is shown.
    auto time = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!time.isValid()) time = QDateTime::fromString(text, Qt::ISODate);
    if (!time.isValid()) return std::nullopt;
    // Back from milliseconds to seconds, the unit of now; dividing by 1000.0 keeps the fraction.
    return TimeTexts::relative(static_cast<double>(time.toMSecsSinceEpoch()) / 1000.0, now);
}

} // namespace lumo
