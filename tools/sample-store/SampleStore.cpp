// The sample store: five apps, one of them ("chess") with a year of everything the screens show.
// A fixed seed makes the same `now` give the same store; the whole of it is written in one
// transaction, so it takes seconds.
#include "SampleStore.h"

#include "SampleAgent.h"
#include "SampleListings.h"
#include "SampleScreenshots.h"
#include "base/Base64.h"
#include "base/LocaleData.h"
#include "base/UTCDays.h"
#include "pricing/SavedPricePlan.h"
#include "research/Rival.h"
#include "research/Rivals.h"
#include "screenshots/ScreenshotCopy.h"
#include "screenshots/ScreenshotPlanner.h"
#include "store/AgentActivity.h"
#include "store/Catalog.h"
#include "store/CurrentPrice.h"
#include "store/KeywordCheck.h"
#include "store/LumoStore.h"
#include "store/PriceChange.h"
#include "store/Review.h"
#include "store/SalesRow.h"
#include "store/StringDraft.h"
#include "store/VisibilityRow.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace lumo::sample {

namespace {

// The store's times are in seconds, so spans here are counts of days or weeks times these
// constants, and a bare 3600 is an hour.
constexpr double day = 86'400;
constexpr double week = 7 * day;
// Seeds the one generator in Writer. Each random draw takes the next numbers from it, so adding,
// dropping or reordering a draw, or calling Writer's methods in another order, shifts the values
// drawn after it.
constexpr unsigned seed = 45;
constexpr const char* chessSKU = "CHESSCLOCKPRO";
// As the agent runner names the agents it starts.
constexpr const char* claudeAgent = "Lumo Claude Code";
// Both names go to Writer's SampleAgent objects and to the log in agentActivity, so an agent's
// drafts and its calls carry the same name.
constexpr const char* codexAgent = "Lumo Codex";

// The store's time as the writer moves it, so each record is stamped when it happened: a draft
// before its review, a replaced draft before its successor.
class SampleClock : public Clock {
public:
    explicit SampleClock(double now) : now_(now) {}
    double now() const override { return now_; }
    // Time may go backwards as well as forwards: languagesOfTheLastRelease steps back 34 days. A
    // method that moves the clock leaves it where it was, so write() sets it to the present again
    // before the steps that need it.
    void set(double now) { now_ = now; }

private:
    double now_;
};

// The order is a ranking. Sales and impressions shrink with a country's index, and chessKeywords
// picks rank bands by index with cuts at 6 and 20, so inserting a country in the middle changes
// the figures of those after it.
const std::array<const char*, 40> countries{"us", "gb", "de", "fr", "es", "it", "nl", "se", "no", "dk",
                                            "fi", "pl", "cz", "pt", "br", "mx", "ar", "cl", "co", "ca",
                                            "au", "nz", "jp", "kr", "cn", "tw", "hk", "sg", "in", "id",
                                            "th", "vn", "my", "ph", "tr", "ru", "ua", "ae", "sa", "il"};

// A locale's index decides its draft's status (index modulo 5), its writer (index modulo 3) and
// the time it was written, so moving one changes all three. Each locale also needs a sample
// listing, or listingOf throws.
const std::array<const char*, 20> draftLocales{
    "de-DE", "fr-FR", "es-ES", "it", "ja", "ko",      "nl-NL",   "pt-BR", "sv",    "da",
    "fi",    "no",    "pl",    "tr", "ru", "zh-Hans", "zh-Hant", "en-GB", "es-MX", "fr-CA"};

// Where each of those drafts stands: every status in turn.
std::string draftStatus(std::size_t index) {
    // Index 0 (de-DE) is a draft, index 4 (ja) is uploaded, and index 5 (ko) starts again at
    // draft. That makes 4, 9, 14 and 19 the uploaded ones: ja, da, ru and fr-CA. listingDrafts and
    // preparedListings both ask here, which keeps them agreed on what was uploaded.
    const std::array<const char*, 5> statuses{"draft", "approved", "rejected", "replaced", "uploaded"};
    return statuses[index % statuses.size()];
}

// The languages added with the live version.
const std::array<const char*, 2> lastReleaseLocales{"fi", "pl"};

// Turns an absent listing into an exception, so a locale added to one of the lists above without
// its words stops the writing instead of leaving a gap, and callers need no null check.
const SampleListing& listingOf(const std::string& locale) {
    if (const SampleListing* listing = sampleListing(locale)) return *listing;
    throw std::logic_error("The sample has no listing draft for " + locale + ".");
}

// Each first word is paired with each of the last words, 10 × 5 = 50 terms a country, from "chess
// clock" to "club time control". Keep them in lower case: topApp looks for a term's first word in
// a lower-cased name without lowering the term itself.
const std::array<const char*, 10> firstWords{"chess",  "game",  "blitz", "tournament", "board",
                                             "bullet", "rapid", "speed", "match",      "club"};
const std::array<const char*, 5> lastWords{"clock", "timer", "countdown", "stopwatch", "time control"};

// The apps a search in each tracked app's field lists beside it: a recipe search lists recipe apps.
struct SampleField {
    const char* appID;
    // The rivals' store ids count up from here, one for each name. Fields start 100 apart and hold
    // twelve rivals, so their ids can't meet; a field with more than 100 would run into the next.
    int64_t firstStoreID;
    std::array<const char*, 12> rivals;
};

// The ids must match those the apps are saved under, since the checks look their rivals up by app
// id. A field's position also feeds the made-up ratings and developers in ownStanding and
// competitorStanding, so reordering the fields changes those figures.
const std::array<SampleField, 5> fields{{
    {"chess", 1'500'000'000,
     {"Blitz Master Timer", "ChessTime Deluxe", "Game Clock Classic", "Tournament Timer", "Board Game Timer",
      "Quick Chess Clock", "Speed Chess", "Club Clock", "Move Timer", "Fischer Clock", "Tabletop Timer",
      "Knight Clock"}},
    {"notes", 1'500'000'100,
     {"Quick Notebook", "Jot Pad", "Daily Journal", "Note Stack", "Pocket Notes", "Memo Book", "Idea Jar",
      "Simple Notes", "Notes Plus", "Paper Journal", "Scribble", "Trail Log"}},
    {"budget", 1'500'000'200,
     {"Penny Plan", "Spend Track", "Money Jar", "Budget Daily", "Coin Keeper", "Expense Log", "Save Smart",
      "Wallet Buddy", "Bill Planner", "Cash Flow", "Thrifty", "Monthly Budget"}},
    {"sleep", 1'500'000'300,
     {"Rain Sounds", "Deep Sleep", "Night Noise", "Calm Waves", "Dream Machine", "White Noise Box", "Sleep Timer",
      "Quiet Night", "Ocean Sleep", "Fan Sounds", "Lullaby", "Soft Static"}},
    {"recipes", 1'500'000'400,
     {"Dinner Tonight", "Cook Book", "Meal Prep", "Kitchen Stories", "Recipe Keeper", "Family Cookbook",
      "Weeknight Meals", "Pantry Chef", "Grocery Plan", "Bake It", "Supper Club", "Spice Box"}},
}};

// Throws for an app that has no field. "plants" is such an app and can be written only because it
// gets no keywords: a recent check would ask topApps for its rivals and end here.
std::size_t fieldIndexOf(const std::string& appID) {
    for (std::size_t index = 0; index < fields.size(); ++index)
        if (appID == fields[index].appID) return index;
    throw std::logic_error("The sample has no field for " + appID + ".");
}

const SampleField& fieldOf(const std::string& appID) {
    return fields[fieldIndexOf(appID)];
}

// Developers' names, combined per field so that no two competitors of a field share one.
const std::array<const char*, 15> developerNames{
    "Hartley",   "Moreau",  "Lindqvist", "Okafor",   "Brennan", "Sato",      "Castellanos", "Novak",
    "Whitfield", "Adeyemi", "Fischer",   "Kowalski", "Marsh",   "Delacroix", "Iversen"};
const std::array<const char*, 5> developerKinds{"Apps", "Software", "Labs", "Studio", "Games"};

// Where an app stands in a country's searches by its listing's language: an English listing
// ranks in the English-speaking storefronts as it does at home.
bool showsEnglishListing(const std::string& country) {
    // A country the catalog doesn't know counts as not English rather than as an error.
    const auto storefront = Catalog::storefront(country);
    return storefront && storefront->locale.starts_with("en");
}

// The lambda takes an unsigned char because std::toupper is undefined for the negative values a
// plain char may hold. It works byte by byte, which is enough for country codes such as "de" to
// "DE".
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// A price set by hand.
CurrentPrice price(const std::string& territory, const std::string& currency, double amount) {
    CurrentPrice current;
    current.territory = territory;
    current.currency = currency;
    current.point.id = pricePointID(territory, amount);
    current.point.territory = territory;
    current.point.customerPrice = amount;
    // The developer's share is 70 percent, rounded to hundredths: 4.99 × 70 = 349.3, rounded to
    // 349, gives 3.49. Multiplying by 70 instead of 0.7 leaves the value in hundredths for
    // std::round.
    current.point.proceeds = std::round(amount * 70) / 100;
    current.manual = true;
    return current;
}

// The only place a rival's id is worked out. The check results, the watched rivals and
// competitors() all come through here, so the same app has the same id in each of them.
int64_t competitorID(const SampleField& field, size_t index) {
    return field.firstStoreID + static_cast<int64_t>(index);
}

// Built as an aggregate: writeSampleStore fills the first four members in this order and the rest
// take their defaults. The agents' defaults read `store`, so it has to stay declared before them.
struct Writer {
    LumoStore& store;
    SampleClock& clock;
    double now;
    std::filesystem::path folder; // beside the database: the app's own files
    std::mt19937 random{seed};
    // The two agents the runner starts, by the names and families it gives them.
    SampleAgent claude{store, claudeAgent, "anthropic"};
    SampleAgent codex{store, codexAgent, "openai"};

    // Both ends are included, so uniform(-2, 2) gives one of five values.
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

    // Saves the app and returns the same record, so it can be passed straight on to the keyword
    // methods. Those need the app saved first, and read its countries and store id from this
    // record.
    TrackedApp app(const std::string& id, const std::string& name, std::optional<int64_t> storeID,
                   std::optional<std::string> ascID, std::vector<std::string> appCountries, double addedAt) {
        TrackedApp app;
        app.id = id;
        app.name = name;
        app.bundleID = "com.vantor.sample." + id;
        app.ascID = std::move(ascID);
        app.storeID = storeID;
        app.countries = std::move(appCountries);
        app.addedAt = addedAt;
        store.saveApp(app);
        // Looked up today already, so opening the store sends nothing to the public App Store.
        if (storeID)
            store.setAppSetting(id, "releaseCheckedAt", std::to_string(static_cast<int64_t>(now)), now);
        return app;
    }

    // One of a search's top results; it names the term when its name holds the term's first word.
    static KeywordCheck::TopApp topApp(int64_t id, const std::string& name, const StoreStanding& standing,
                                       const std::string& term) {
        KeywordCheck::TopApp top;
        top.id = id;
        top.name = name;
        top.ratings = standing.ratings;
        // A term of one word has no space, so find gives npos and substr takes the whole term. The
        // match is on part of a name, not on whole words: "ChessTime Deluxe" counts as using
        // "chess clock" because it holds "chess".
        top.usesTerm = lower(name).find(term.substr(0, term.find(' '))) != std::string::npos;
        top.rating = standing.rating;
        top.seller = standing.developer;
        return top;
    }

    // A search's first ten results: ten different apps in an order of the search's own, the app
    // itself among them where it ranks.
    KeywordCheck::TopApps topApps(const std::string& term, const TrackedApp& app, std::optional<int64_t> rank) {
        std::vector<KeywordCheck::TopApp> apps;
        const SampleField& field = fieldOf(app.id);
        // Shuffling the indices instead of the names keeps each rival tied to its id and standing.
        std::array<size_t, 12> order{};
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        size_t next = 0;
        // At most ten of the twelve shuffled rivals are taken, so `next` can't run past the end of
        // `order`; a field with fewer than ten rivals would break that.
        while (apps.size() < 10) {
            // The place being filled is the size plus one, so rank 1 matches while the list is
            // still empty. An empty rank equals no place and one past 10 is never reached, and
            // then all ten are rivals. The store id can be read here because weeklyChecks sets a
            // rank only for an app that has one.
            if (rank == static_cast<int64_t>(apps.size()) + 1) {
                apps.push_back(topApp(*app.storeID, app.name, ownStanding(app.id), term));
                continue;
            }
            const size_t pick = order[next++];
            apps.push_back(topApp(competitorID(field, pick), field.rivals[pick],
                                  competitorStanding(app.id, pick), term));
        }
        return KeywordCheck::TopApps(std::move(apps));
    }

    // Where an app stands in a country today: its newest ranks lie within the band, so the country's
    // listing score lands in one band too (strong: good, middling: okay, weak: bad). A middling
    // country's keywords reach past the top 10, so a share of them sits just outside it and crosses
    // the line from week to week, as a real app's do.
    struct RankBand {
        // Rank 1 is the top, so `best` is the smaller number. std::clamp in weeklyChecks relies on
        // best being no greater than worst.
        int best;
        int worst;
    };
    static constexpr RankBand strong{1, 3};
    static constexpr RankBand middling{4, 16};
    static constexpr RankBand weak{25, 160};
    // As many results as a search gives; an app further down is not found.
    static constexpr int resultsPerSearch = 200;

    // Weekly checks up to a year back, the newest a day old. Each keyword climbs smoothly from where
    // it stood a year ago into today's band and wanders a little from week to week, as a real app's
    // ranks do; a check finds the app only among its results, and only by the app's store id.
    void weeklyChecks(const TrackedApp& app, int64_t keywordID, const std::string& term,
                      const std::string& country, int weeks, RankBand band) {
        // Drawn once for each keyword, as are the climb and the base popularity, so the weeks of
        // one keyword form a single line instead of unrelated points.
        const double today = uniform(band.best, band.worst);
        // Between 1.5 and 4.5. A keyword at rank 10 today with a climb of 3 stood near 30 a year
        // ago.
        const double climb = 1.5 + uniform(0, 30) / 10.0; // how many times further down a year ago
        const int popularity = uniform(5, 70);
        double wander = 0; // in steps of a factor, kept small so no week leaps
        // Goes from the oldest week to the newest, because `wander` carries over from each week to
        // the one after it.
        for (int w = weeks - 1; w >= 0; --w) {
            // Runs from 0 at 51 weeks back to 1 at the newest check. It measures the age of the
            // check, not the length of the history, so an app with 12 weeks starts at 1 - 11/51,
            // about 0.78, with most of its climb behind it.
            const double progress = 1 - std::min(w, 51) / 51.0;
            // The smoothstep curve: it keeps 0 at 0 and 1 at 1 but is flat at both ends, so the
            // rank moves little at first, quickest mid-year, and settles towards today.
            const double eased = progress * progress * (3 - 2 * progress);
            // The factor by which the rank is worse than today's: the full climb at eased 0 and
            // exactly 1 at eased 1. With a climb of 3 and today at 10, the rank before wandering
            // is 30 at w = 51, about 17 at w = 25 and 10 at w = 0.
            const double behind = std::pow(climb, 1 - eased);
            // Keeps 80 percent of last week's offset and adds at most 0.1 either way, so the
            // offset stays under 0.1 / (1 - 0.8) = 0.5. Through std::exp that is a factor between
            // about 0.61 and 1.65.
            wander = 0.8 * wander + uniform(-100, 100) / 1000.0;
            // The upper limit is stretched by the same factor as the rank, or older weeks would be
            // squeezed into today's band. At w = 0 the factor is 1, which holds the newest rank
            // within best and worst whatever the wander.
            const auto rank = std::lround(
                std::clamp(today * behind * std::exp(wander), double(band.best), band.worst * behind));
            KeywordCheck check;
            check.term = term;
            check.country = country;
            check.checkedAt = now - day - w * week;
            // No rank means not found. A weak keyword at 100 today with a climb of 3 would have
            // stood at 300 a year ago, past the 200 results, so its early checks are empty and it
            // appears only when the factor nears 2.
            if (app.storeID && rank <= resultsPerSearch) check.rank = rank;
            check.resultCount = resultsPerSearch;
            // The weekly jitter of up to 3 could take a base of 5 down to 2, so the value is held
            // between 5 and 100.
            check.popularity = std::clamp(popularity + uniform(-3, 3), 5, 100);
            check.difficulty = uniform(10, 90);
            // Only the newest checks keep their top apps, as the rivals card reads.
            if (w < 2) check.topApps = topApps(term, app, check.rank);
            store.saveCheck(check, keywordID);
        }
    }

    void chessKeywords(const TrackedApp& chess) {
        // 40 countries × 50 terms × 52 weeks make 104,000 checks, by far the largest part of the
        // store and the first to use the random numbers.
        for (size_t c = 0; c < countries.size(); ++c) {
            // Strongest where its English listing shows and in the big European markets, weakest
            // where it has no language.
            const RankBand band = c < 6 || showsEnglishListing(countries[c]) ? strong
                                  : c < 20                                   ? middling
                                                                             : weak;
            for (const char* first : firstWords)
                for (const char* last : lastWords) {
                    const std::string term = std::string(first) + " " + last;
                    const TrackedKeyword keyword = store.addKeyword(busiestApp, countries[c], term, term,
                                                                    std::nullopt, std::nullopt, "owner");
                    weeklyChecks(chess, keyword.id, term, countries[c], 52, band);
                }
        }
    }

    // Tracks each term in each of the app's own countries: Field Notes with 3 countries, 4 terms
    // and 12 weeks gets 144 checks. The app needs a field in `fields`, as the two newest checks
    // list its rivals.
    void smallKeywords(const TrackedApp& app, const std::vector<std::string>& terms, int weeks, RankBand band) {
        for (const std::string& country : app.countries)
            for (const std::string& term : terms) {
                const TrackedKeyword keyword =
                    store.addKeyword(app.id, country, term, term, std::nullopt, std::nullopt, "owner");
                weeklyChecks(app, keyword.id, term, country, weeks, band);
            }
    }

    // Sales and visibility rows both take their dates from here, so the same number of days ago is
    // the same UTC date in both.
    std::string dayText(int daysAgo) { return UTCDays::format(now - daysAgo * day); }

    // Six releases over the year; each lifts downloads a little for a few weeks.
    const std::vector<std::pair<std::string, int>> releases{{"2.0", 340}, {"2.1", 280}, {"2.2", 210},
                                                            {"2.3", 150}, {"2.4", 80},  {"2.5", 24}};

    // Relies on `releases` running from oldest to newest, because the last match wins: 100 days
    // ago passes 2.0, 2.1, 2.2 and 2.3 but not 2.4, so the answer is 2.3. Days before the first
    // release get 1.9, and a release day already counts as the new version.
    std::string versionOn(int daysAgo) const {
        std::string version = "1.9";
        for (const auto& [name, ago] : releases)
            if (daysAgo <= ago) version = name;
        return version;
    }

    // A release adds 0.25 on its day and fades in a straight line to nothing after 21 days: ten
    // days on it adds 0.25 × (1 - 10/21), about 0.13. The releases lie at least 56 days apart, so
    // their lifts don't overlap and the factor stays between 1 and 1.25.
    double releaseLift(int daysAgo) const {
        double lift = 1;
        for (const auto& [name, ago] : releases)
            if (daysAgo <= ago && ago - daysAgo < 21) lift += 0.25 * (1 - (ago - daysAgo) / 21.0);
        return lift;
    }

    void releasesAndSales() {
        for (const auto& [version, ago] : releases)
            store.saveRelease(busiestApp, version, now - ago * day + 15 * 3600, "store",
                              version == "2.5" ? std::optional<std::string>("Faster setup, new themes")
                                               : std::nullopt);
        store.setSetting("vendorNumber", vendorNumber);
        store.setAppSetting(busiestApp, "sku", chessSKU, now);
        // The listing drafts uploaded two days ago went into the version App Store Connect prepares.
        store.setAppSetting(busiestApp, "uploadedVersion", preparedVersion, now);
        // Stops two days ago, so the store holds no sales for yesterday or today.
        for (int ago = 365; ago >= 2; --ago) {
            std::vector<SalesRow> rows;
            // Counting whole days since 1970 and taking the remainder by 7 gives a weekly rhythm
            // that doesn't depend on when the loop starts: three days running at 1.3 and four at
            // 1.
            const double weekday =
                (static_cast<int>(std::floor((now - ago * day) / day)) % 7 >= 4) ? 1.3 : 1.0;
            for (size_t c = 0; c < countries.size(); ++c) {
                // Falls with the country's place in the list: 60 a day for the first, about 44 for
                // the second and about 4 for the fortieth.
                const double base = 60.0 / (1 + c * 0.35);
                SalesRow download{
                    dayText(ago),
                    upper(countries[c]),
                    chessSKU,
                    std::nullopt,
                    std::to_string(busiestStoreID),
                    "1F",
                    std::max<int64_t>(0, std::lround(base * weekday * releaseLift(ago) + uniform(-2, 2))),
                    0,
                    "USD",
                    versionOn(ago)};
                // The update and purchase rows start as copies so that date, country and currency
                // agree. Both must be copied before `download` is moved into the rows below.
                SalesRow update = download;
                update.productType = "7F";
                update.units = std::lround(download.units * 0.6);
                SalesRow purchase = download;
                purchase.sku = "CHESSPRO_LIFETIME";
                purchase.parent = chessSKU;
                purchase.appleID = "1450000101";
                purchase.productType = "IA1";
                // Whole-number division, one purchase for twelve downloads: 60 downloads give 5,
                // and 11 give none. A day without purchases gets no purchase row.
                purchase.units = std::max<int64_t>(0, download.units / 12);
                // The same 70 percent share that price() works out for 4.99.
                purchase.proceeds = 3.49;
                purchase.version = ""; // a purchase's report line leaves its Version empty
                rows.push_back(std::move(download));
                rows.push_back(std::move(update));
                if (purchase.units > 0) rows.push_back(std::move(purchase));
            }
            store.saveSalesDay(vendorNumber, dayText(ago), rows);
        }
    }

    void visibility() {
        const std::array<const char*, 4> sources{"App Store search", "App Store browse", "Web referrer",
                                                 "App referrer"};
        // Each round fills one pair of reports with 30 days: month 0 covers 365 to 336 days ago,
        // month 11 covers 35 to 6. The ranges meet without overlapping, so no day is written to
        // two files.
        for (int month = 0; month < 12; ++month) {
            std::vector<VisibilityRow> engagement;
            std::vector<VisibilityRow> downloads;
            for (int ago = 365 - month * 30; ago > std::max(2, 365 - (month + 1) * 30); --ago)
                for (size_t c = 0; c < countries.size(); ++c) {
                    const std::string territory = upper(countries[c]);
                    for (size_t s = 0; s < sources.size(); ++s) {
                        // Shrinks with both the country's and the source's index. For the first
                        // country on a day without a lift, the four sources start at 900, 360, 225
                        // and about 164 impressions.
                        const double scale = releaseLift(ago) * 900.0 / (1 + c * 0.5) / (1 + s * 1.5);
                        VisibilityRow row;
                        row.date = dayText(ago);
                        row.territory = territory;
                        row.source = sources[s];
                        // The later figures follow from this one in whole numbers. 900 impressions
                        // give 675 unique, 100 page views, 80 unique page views, 30 first
                        // downloads and 5 redownloads.
                        row.impressions = std::lround(scale + uniform(0, 40));
                        row.impressionsUnique = row.impressions * 3 / 4;
                        row.pageViews = row.impressions / 9;
                        row.pageViewsUnique = row.pageViews * 4 / 5;
                        // Copied for its date, territory and source, then cleared of views, so the
                        // downloads report holds only downloads and the engagement report only
                        // views.
                        VisibilityRow downloaded = row;
                        downloaded.impressions = downloaded.impressionsUnique = 0;
                        downloaded.pageViews = downloaded.pageViewsUnique = 0;
                        downloaded.firstDownloads = std::lround(row.pageViews * 0.3);
                        downloaded.redownloads = downloaded.firstDownloads / 6;
                        engagement.push_back(std::move(row));
                        downloads.push_back(std::move(downloaded));
                    }
                }
            // The day after the newest row in the file: month 0 ends 336 days ago and is processed
            // 335 days ago. The limit of 1 keeps this date in the past if more months are added;
            // with twelve, the smallest value is 5.
            const std::string processed = dayText(std::max(1, 365 - (month + 1) * 30));
            store.saveVisibilityFile(engagement, busiestApp, VisibilityReport::engagement,
                                     "engagement-" + std::to_string(month), processed, now - day);
            store.saveVisibilityFile(downloads, busiestApp, VisibilityReport::downloads,
                                     "downloads-" + std::to_string(month), processed, now - day);
        }
    }

    void rivals() {
        std::vector<Rival> watched;
        const SampleField& chess = fieldOf(busiestApp);
        // The first four of the field's twelve, with the same ids the checks' top apps use, so a
        // watched rival can be matched to its place in the searches.
        for (size_t i = 0; i < 4; ++i)
            watched.push_back(Rival{competitorID(chess, i), chess.rivals[i]});
        store.setAppSetting(busiestApp, Rivals::settingKey, Rivals::encode(watched), now);
    }

    // A language's draft; the earlier one an agent replaced still lacked the last keyword.
    static ListingText listingFor(const std::string& locale, bool earlier = false) {
        ListingText text = listingOf(locale).listing();
        // Cuts at the last comma, so "a,b,c" becomes "a,b". Keywords without a comma stay whole,
        // because rfind then gives npos and substr takes everything.
        if (earlier && text.keywords) text.keywords = text.keywords->substr(0, text.keywords->rfind(','));
        return text;
    }

    static std::string rationaleFor(const std::string& locale) {
        // A rationale of the listing's own wins; the general sentence below covers the languages
        // that have none.
        if (const char* rationale = listingOf(locale).rationale) return rationale;
        const std::string language = LocaleData::languageName(locale).value_or("this language");
        return "Leads with the words people search for in " + language +
               ", keeping the name short enough to read in full under the icon.";
    }

    // The main language's open draft: a new name and subtitle, keyword phrases that rank, and a
    // description that leads with them.
    void mainLanguageDraft() {
        const ListingText live = liveMainListing();
        // Starts as a copy of the live text, so the locale carries over and the changes below read
        // as edits to it.
        ListingText text = live;
        // The name has 27 characters and the subtitle 28, within the App Store's 30, and the
        // keywords below take 90 of the 100 allowed. Count again when rewording.
        text.name = "Chess Clock Pro: Game Timer";
        text.subtitle = "Blitz and bullet chess timer";
        text.keywords =
            "speed clock,game stopwatch,match timer,club clock,tournament,rapid,fischer,bronstein,delay";
        text.promotionalText = "New themes for club nights, and a timer for every time control.";
        text.description =
            "The chess clock for blitz, bullet and tournament games. Tap to switch sides, with Fischer "
            "increments, Bronstein and simple delay.\n\nSet up any time control in seconds, save your "
            "club's favourites and play on one phone between the boards.";
        // All three phrases are terms that chessKeywords tracks, a first word with a last word, so
        // the proposal speaks of searches the store has ranks for.
        const std::vector<Proposal::ProposedKeyword> keywords{
            {"speed clock", std::nullopt, std::nullopt, "speed clock"},
            {"game stopwatch", std::nullopt, std::nullopt, "game stopwatch"},
            {"match timer", std::nullopt, std::nullopt, "match timer"}};
        clock.set(now - 6 * 3600);
        store.addProposal(
            busiestApp, text,
            "\"Game timer\" in the name and \"chess timer\" in the subtitle hold the searches the app "
            "leads today, which frees the keyword field: it swaps single words for the phrases that rank "
            "in the top 20 (speed clock, game stopwatch, club clock) and drops chess, clock and timer, "
            "which the name and subtitle already count. The description leads with the same words.",
            keywords, claudeAgent);
    }

    // Twenty languages at every status, written half an hour apart two days ago, each reviewed ten
    // minutes after it was written. As with real agents, a draft is approved only by an independent
    // review, through the review tool; the owner rejects drafts and uploads approved ones, and a draft
    // is replaced only by its writer's newer draft of the language.
    void listingDrafts() {
        for (size_t i = 0; i < draftLocales.size(); ++i) {
            const std::string locale = draftLocales[i];
            // Half an hour apart leaves room for a draft's own steps, the review at 600 seconds
            // and the decision at 1200, before the next is written at 1800. The last one, index
            // 19, is written 38.5 hours ago.
            const double written = now - 2 * day + static_cast<double>(i) * 1800;
            // Every third draft is Codex's and the others are Claude's. The reviewer is picked by
            // the same test turned round, so an agent never reviews its own draft.
            SampleAgent& writer = i % 3 ? claude : codex;
            SampleAgent& reviewer = i % 3 ? codex : claude;
            const std::string status = draftStatus(i);
            clock.set(written);
            const SampleListing& words = listingOf(locale);
            // For a "replaced" draft this writes the earlier text, one keyword short; the full
            // text follows below as the newer draft.
            const Proposal proposal = store.addProposal(busiestApp, listingFor(locale, status == "replaced"),
                                                        rationaleFor(locale), words.proposedKeywords(), writer.name());
            nlohmann::json verdict = {{"proposal_id", proposal.id}, {"back_translation", liveMainListing().name.value()}};
            // The open drafts are 0, 5, 10 and 15, and only 0 divides by 4, so de-DE alone is
            // flagged and the other three stay without a review.
            if (status == "draft" && i % 4 == 0) {
                verdict["verdict"] = "flag";
                verdict["note"] = "The subtitle runs long on small screens.";
            } else if (status == "approved" || status == "uploaded") {
                verdict["verdict"] = "ok";
            }
            // A verdict is in the object only for a draft that is to be reviewed, so its absence
            // is what leaves the rejected, the replaced and the other open drafts unreviewed.
            if (verdict.contains("verdict")) reviewer.review(busiestApp, {verdict}, written + 600);
            // An approved draft needs nothing more, since the review has dealt with it. An
            // uploaded one gets its status here, after its review, and a replaced one gets its
            // successor from the same writer.
            clock.set(written + 1200);
            if (status == "replaced")
                store.addProposal(busiestApp, listingFor(locale), rationaleFor(locale), words.proposedKeywords(),
                                  writer.name());
            else if (status == "rejected" || status == "uploaded")
                store.decideProposal(proposal.id, status);
        }
    }

    // Finnish and Polish went live with 2.5: reviewed and uploaded ten days before it, so its analysis
    // has new-language countries to set against the rest.
    void languagesOfTheLastRelease() {
        // 2.5 came out 24 days ago, so ten days before it is 34; move this along with that entry
        // in `releases`. Both languages get a newer draft in listingDrafts, so this has to run
        // first to keep the uploaded one the older.
        const double uploadDay = now - 34 * day;
        for (const char* locale : lastReleaseLocales) {
            clock.set(uploadDay);
            const SampleListing& words = listingOf(locale);
            const Proposal proposal = store.addProposal(busiestApp, words.listing(), rationaleFor(locale),
                                                        words.proposedKeywords(), claude.name());
            codex.review(busiestApp,
                         {{{"proposal_id", proposal.id}, {"verdict", "ok"}, {"back_translation", "Chess Clock Pro"}}},
                         uploadDay + 600);
            clock.set(uploadDay + 1200);
            store.decideProposal(proposal.id, "uploaded");
        }
    }

    void purchaseTexts() {
        clock.set(now - 5 * 3600);
        // Each language in its own words: locale, name, description.
        const std::array<std::array<const char*, 3>, 4> texts{{
            {"de-DE", "Pro für immer", "Alle Uhren, Themen und Turniermodi."},
            {"fr-FR", "Pro pour toujours", "Toutes les pendules, thèmes et tournois."},
            {"ja", "Pro 永久版", "すべての時計、テーマ、大会モード。"},
            {"es-ES", "Pro para siempre", "Todos los relojes, temas y torneos."},
        }};
        for (size_t i = 0; i < texts.size(); ++i) {
            const auto& [locale, name, description] = texts[i];
            PurchaseDraft draft;
            draft.appID = busiestApp;
            draft.purchaseID = lifetimePurchase.id;
            draft.productID = lifetimePurchase.productID;
            draft.kind = lifetimePurchase.kind;
            draft.locale = locale;
            draft.name = name;
            draft.description = description;
            draft.backTranslation = "Pro forever: every clock, theme and tournament mode.";
            draft.createdBy = claude.name();
            // The draft is filled in without an id; the stored copy returned here has the one that
            // the review and the status change below refer to.
            const PurchaseDraft stored = store.savePurchaseDraft(draft);
            // Only the French text is reviewed and only the Spanish is rejected. The German and
            // Japanese stay as they were saved, so the purchase shows texts at different stages.
            if (i == 1)
                codex.review(busiestApp, {{{"purchase_draft_id", stored.id}, {"verdict", "ok"}}}, now - 2 * 3600);
            if (i == 3) store.setPurchaseDraftStatus(stored.id, "rejected");
        }
    }

    void screenshotWords() {
        ScreenshotCopy copy;
        // Takes the first entry as the source language, so sampleWords() has to keep English in
        // front.
        const SampleLocaleWords& english = sampleWords().front();
        for (const SampleLocaleWords& words : sampleWords()) {
            const std::string locale = words.locale;
            // Compares addresses, not text, which works only because the loop variable is a
            // reference into the same array. With a copy, no language would count as the source.
            const bool source = &words == &english;
            ScreenshotCopy::LocaleSet set;
            set.locale = locale;
            set.author = source ? "Owner" : claude.name();
            set.createdAt = std::floor(now - 2 * day);
            set.version = 1;
            // Ties a translation to the version of the English it was made from. The English set
            // has no source, so its field stays empty, as does the source headline in its items.
            if (!source) set.sourceVersion = 1;
            for (size_t scene = 0; scene < words.headlines.size(); ++scene)
                set.items.push_back(ScreenshotCopy::Item{
                    words.headlines[scene], words.subheadline,
                    source ? std::nullopt : std::optional<std::string>(english.headlines[scene]),
                    std::nullopt});
            copy.sets.emplace(locale, std::move(set));
        }
        // Saved before the reviews, which name a locale and version 1 and so need the sets to be
        // in the store.
        ScreenshotCopy::save(copy, busiestApp, store, now);
        // The owner's English needs two agents' oks; the German and the French, their writer being
        // Claude, Codex's. The finished screenshots are of these three.
        const double reviewed = std::floor(now - day);
        for (SampleAgent* reviewer : {&claude, &codex})
            reviewer->review(busiestApp, {{{"screenshot_locale", "en-US"}, {"version", 1}, {"verdict", "ok"}}},
                             reviewed);
        for (const char* locale : {"de-DE", "fr-FR"})
            codex.review(busiestApp, {{{"screenshot_locale", locale}, {"version", 1}, {"verdict", "ok"}}}, reviewed);
    }

    void stringDrafts() {
        // Each language's drafts of the same five interface texts, in its own words, and the one
        // draft of each that the reviewer flagged, with why.
        struct LanguageTexts {
            const char* language;
            std::array<const char*, 5> values;
            std::size_t flagged;
            const char* note;
        };
        const std::array<const char*, 5> keys{"Start", "Pause", "Settings", "Increment", "New game"};
        const std::array<LanguageTexts, 4> languages{{
            {"de", {"Start", "Pause", "Einstellungen", "Inkrement", "Neues Spiel"}, 2, "Too long for the button."},
            {"fr", {"Démarrer", "Pause", "Réglages", "Incrément", "Nouvelle partie"}, 4, "Too long for the button."},
            {"ja", {"開始", "一時停止", "設定", "加算時間", "新しい対局"}, 3,
             "Players say 秒加算 for the seconds added each move."},
            {"es", {"Iniciar", "Pausa", "Ajustes", "Incremento", "Nueva partida"}, 0,
             "The other buttons say Empezar; keep to one word."},
        }};
        clock.set(now - 4 * 3600);
        // One round for each language: all five drafts are saved first, then Codex reviews some of
        // them in a single call an hour ago, three hours after Claude wrote them.
        for (const LanguageTexts& texts : languages) {
            std::vector<StringDraft> drafts;
            for (size_t k = 0; k < keys.size(); ++k)
                drafts.push_back(StringDraft{texts.language, keys[k], texts.values[k], keys[k], claude.name()});
            store.saveStringDrafts(busiestApp, texts.language, drafts);
            nlohmann::json verdicts = nlohmann::json::array();
            for (size_t k = 0; k < keys.size(); ++k) {
                nlohmann::json verdict = {{"language", texts.language}, {"key", keys[k]}, {"verdict", "ok"}};
                // The flag is tested before the parity, so a flagged text at an odd index is still
                // reviewed. German, flagged at 2, gets verdicts on 0, 2 and 4; Japanese, flagged
                // at 3, gets them on 0, 2, 3 and 4.
                if (k == texts.flagged) {
                    verdict["verdict"] = "flag";
                    verdict["note"] = texts.note;
                } else if (k % 2) {
                    continue; // not reviewed yet
                }
                verdicts.push_back(std::move(verdict));
            }
            codex.review(busiestApp, std::move(verdicts), now - 3600);
        }
    }

    // Chess's interface strings as a String Catalog: German nearly done, Japanese with texts to check
    // in Xcode, the rest untranslated.
    void screenshotImages() {
        const std::filesystem::path shots = folder / "Chess Clock Pro" / "Screenshots";
        // Draws text, so writing the sample store as a whole needs a QGuiApplication to exist. The
        // images go straight to disk and aren't part of the database transaction.
        writeSampleScreenshots(shots);
        store.setAppSetting(busiestApp, ScreenshotPlanner::folderKey, shots.string(), now);
        store.setAppSetting(busiestApp, ScreenshotPlanner::devicesKey, "iphone,ipad", now);
    }

    void stringCatalog() {
        nlohmann::json strings = nlohmann::json::object();
        // English, German, Japanese.
        const std::array<std::array<const char*, 3>, 12> labels{
            {{"Start", "Start", "開始"},
             {"Pause", "Pause", "一時停止"},
             {"Settings", "Einstellungen", "設定"},
             {"Increment", "Inkrement", "加算時間"},
             {"New game", "Neues Spiel", "新しい対局"},
             {"Time control", "Bedenkzeit", "持ち時間"},
             {"Sound", "Ton", "サウンド"},
             {"Vibration", "Vibration", "バイブレーション"},
             {"Flip board", "Brett drehen", "盤を反転"},
             {"Resume", "Fortsetzen", "再開"},
             {"Reset clocks", "Uhren zurücksetzen", "時計をリセット"},
             {"Moves", "Züge", "手数"}}};
        // The first twelve strings are the labels above and the other 48 are numbered tips, "Tip
        // 12" to "Tip 59". German covers 54 of the 60; Japanese covers 30, of which the last ten
        // need review.
        for (int i = 0; i < 60; ++i) {
            const bool labelled = i < static_cast<int>(labels.size());
            const std::string number = std::to_string(i);
            // Past the labels this points at the first one only so that the reference is valid;
            // its texts are then not read.
            const auto& label = labels[static_cast<size_t>(labelled ? i : 0)];
            const std::string key = labelled ? label[0] : "Tip " + number;
            nlohmann::json localizations = nlohmann::json::object();
            if (i < 54)
                localizations["de"] = {
                    {"stringUnit",
                     {{"state", "translated"}, {"value", labelled ? label[1] : "Tipp " + number}}}};
            if (i < 30)
                localizations["ja"] = {{"stringUnit",
                                        {{"state", i < 20 ? "translated" : "needs_review"},
                                         {"value", labelled ? label[2] : "ヒント " + number}}}};
            // Strings 54 to 59 have no translation and become empty objects, so the catalog still
            // lists their keys. English has no entry of its own, because the key is the English
            // text.
            strings[key] = localizations.empty() ? nlohmann::json::object()
                                                 : nlohmann::json{{"localizations", localizations}};
        }
        const std::filesystem::path project = folder / "Chess Clock Pro";
        // An output stream doesn't create folders, so the folder must exist before the file is
        // opened. An existing folder is no error here.
        std::filesystem::create_directories(project);
        const std::filesystem::path file = project / "Localizable.xcstrings";
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before its path is recorded. Binary mode keeps the line ends the same on every
        // platform.
        std::ofstream(file, std::ios::binary)
            << nlohmann::json{{"sourceLanguage", "en"}, {"strings", strings}, {"version", "1.0"}}.dump(2);
        store.setAppSetting(busiestApp, "stringCatalog", file.string(), now);
    }

    void prices() {
        // The three lists form a chain: `after` ends the change of 60 days ago and starts the one
        // of 20 days ago. In the first, Germany, Japan and Brazil get cheaper and the US stays at
        // 4.99; in the second, only the US moves, to 5.99.
        const std::vector<CurrentPrice> before{price("USA", "USD", 4.99), price("DEU", "EUR", 5.49),
                                               price("JPN", "JPY", 800), price("BRA", "BRL", 24.90)};
        const std::vector<CurrentPrice> after{price("USA", "USD", 4.99), price("DEU", "EUR", 4.99),
                                              price("JPN", "JPY", 600), price("BRA", "BRL", 14.90)};
        store.recordPriceChanges(PriceChange::changes(busiestApp, lifetimePurchase.id, "CHESSPRO_LIFETIME",
                                                      lifetimePurchase.name, before, after, now - 60 * day));
        // The history ends at the prices lifetimePrices() reports as current. If those change,
        // compare `after` with them again, as each difference becomes part of the change 20 days
        // ago.
        const std::vector<CurrentPrice> later = lifetimePrices();
        store.recordPriceChanges(PriceChange::changes(busiestApp, lifetimePurchase.id, "CHESSPRO_LIFETIME",
                                                      lifetimePurchase.name, after, later, now - 20 * day));
        // India and Turkey are in none of the price lists above, so the plan is about prices still
        // to come. Each amount appears twice, in its price point id and in the map, and the two
        // must agree.
        const SavedPricePlan plan = SavedPricePlan::make(
            lifetimePurchase.productID, {{"IND", pricePointID("IND", 299)}, {"TUR", pricePointID("TUR", 99.99)}}, later,
            now - 2 * day, false, std::map<std::string, double>{{"IND", 299}, {"TUR", 99.99}});
        store.setAppSetting(busiestApp, std::string(SavedPricePlan::settingPrefix) + lifetimePurchase.id,
                            plan.toJSON().dump(), now);
    }

    // The last eighteen hours of the agents' calls, as their servers logged them.
    void agentActivity() {
        struct Call {
            const char* tool;
            const char* appID;
            nlohmann::json arguments;
        };
        const std::array<Call, 6> calls{{
            {"research_keywords", busiestApp,
             {{"country", "de"}, {"terms", {"schachuhr", "blitzschach", "bedenkzeit", "turnieruhr"}}}},
            {"propose_listing", busiestApp, {{"locale", "fr-FR"}}},
            {"submit_review", busiestApp, {{"proposal_id", 14}, {"reviews", {1}}}},
            {"propose_screenshot_copy", busiestApp, {{"locale", "de-DE"}}},
            {"get_board", "notes", {{"country", "gb"}}},
            {"get_price_suggestions", busiestApp, nlohmann::json::object()},
        }};
        // One call every half hour, from 18 hours ago to 30 minutes ago. Six calls and two agents
        // take turns, and as six is even each tool stays with one agent: the even entries are
        // Codex's and the odd ones Claude's.
        for (int i = 0; i < 36; ++i) {
            const Call& call = calls[i % calls.size()];
            // A copy, because the app id is added to it and the list entry is used again six
            // rounds later.
            nlohmann::json arguments = call.arguments;
            arguments["app_id"] = call.appID;
            // Three of the 36 calls fail, at i = 10, 21 and 32. Eleven shares no factor with six,
            // so the failures fall on different tools.
            const bool ok = i % 11 != 10;
            const std::optional<std::string> error =
                ok ? std::nullopt : std::optional<std::string>("Apple returned 503. Try again in a minute.");
            // Tested with contains first, because indexing a json object with an absent key adds a
            // null entry, and reading that as a string throws.
            const auto locale = arguments.contains("locale") ? std::optional(arguments["locale"].get<std::string>())
                                                              : std::nullopt;
            const auto country = arguments.contains("country")
                                     ? std::optional(arguments["country"].get<std::string>())
                                     : std::nullopt;
            AgentActivity::record(store, i % 2 ? claudeAgent : codexAgent, call.tool, call.appID,
                                  AgentActivity::summaryFor(call.tool, arguments, error), ok,
                                  AgentActivity::stepFor(call.tool, locale, country, "en-US"), now - (36 - i) * 1800);
        }
    }

    void otherApps() {
        // The call to app() is an argument, so the app is saved before its keywords are added.
        // Each app's oldest check is younger than the app itself: these twelve weeks go back 78
        // days, and the app was added 200 days ago.
        smallKeywords(app("notes", "Field Notes", 1'450'000'002, "6440000002", {"us", "gb", "de"}, now - 200 * day),
                      {"field notes", "notebook", "journal app", "quick notes"}, 12, strong);
        smallKeywords(app("budget", "Budget Buddy", 1'450'000'003, std::nullopt, {"us", "jp"}, now - 120 * day),
                      {"budget", "expense tracker", "money planner"}, 8, weak);
        // Not on the App Store yet: its checks can't find it.
        smallKeywords(app("sleep", "Sleep Sounds", std::nullopt, std::nullopt, {"us"}, now - 10 * day),
                      {"white noise", "sleep sounds"}, 1, weak);
        smallKeywords(app("recipes", "Recipe Box", 1'450'000'005, "6440000005", {"us", "fr", "it"}, now - 300 * day),
                      {"recipe box", "meal planner", "cookbook"}, 20, middling);
        // Added yesterday: no keywords, checks, releases or sales yet.
        app("plants", "Plant Pal", 1'450'000'006, "6440000006", {"us", "de"}, now - day);
    }

    // The order matters in three ways: an app is saved before the records that belong to it, the
    // draws from the one generator follow this sequence, and several steps leave the clock in the
    // past. Put a new step that draws random numbers at the end to keep the existing data as it
    // is.
    void write() {
        std::vector<std::string> chessCountries(countries.begin(), countries.end());
        chessKeywords(app(busiestApp, "Chess Clock Pro", busiestStoreID, busiestASCID, chessCountries, now - 400 * day));
        languagesOfTheLastRelease();
        // languagesOfTheLastRelease leaves the clock 34 days back.
        clock.set(now);
        releasesAndSales();
        visibility();
        rivals();
        listingDrafts();
        mainLanguageDraft();
        purchaseTexts();
        // purchaseTexts leaves the clock five hours back.
        clock.set(now);
        screenshotWords();
        screenshotImages();
        stringDrafts();
        stringCatalog();
        clock.set(now);
        prices();
        otherApps();
        agentActivity();
    }
};

} // namespace

// The id is base64url text of a small JSON object with the price in hundredths, the purchase and
// the territory. 4.99 in the US gives "p" as "499" and "t" as "USA". The keys come out sorted, so
// equal input gives an equal id, which is what lets a saved plan's ids match those of price().
std::string pricePointID(const std::string& territory, double amount) {
    // Rounding matters because an amount such as 4.99 has no exact binary form, and cutting off
    // the fraction could lose a hundredth. Yen go through the same step, so 600 becomes "60000".
    return base64URLEncode(
        nlohmann::json{{"p", std::to_string(std::lround(amount * 100))}, {"s", lifetimePurchase.id}, {"t", territory}}
            .dump());
}

std::vector<CurrentPrice> lifetimePrices() {
    return {price("USA", "USD", 5.99), price("DEU", "EUR", 4.99), price("JPN", "JPY", 600),
            price("BRA", "BRL", 14.90)};
}

// All twelve apps of the chess field, in the order of the list; the watched rivals are the first
// four of them.
std::vector<Rival> competitors() {
    const SampleField& chess = fieldOf(busiestApp);
    std::vector<Rival> all;
    for (size_t i = 0; i < chess.rivals.size(); ++i)
        all.push_back(Rival{competitorID(chess, i), chess.rivals[i]});
    return all;
}

// The busiest app has its own figures. The others get theirs from the position of their field:
// "notes" is at 1, so 4.1 stars and 120 + 310 = 430 ratings. An app without a field throws.
StoreStanding ownStanding(const std::string& appID) {
    if (appID == busiestApp) return {"Chess Clock Studio", 4.7, 1'840};
    const auto field = static_cast<int64_t>(fieldIndexOf(appID));
    return {"Vantor Sample Apps", 4.0 + static_cast<double>(field) / 10, 120 + field * 310};
}

// Worked out from the two indices without a random draw, so a rival has the same developer and
// ratings in each check, and calling this elsewhere doesn't disturb the generated data.
StoreStanding competitorStanding(const std::string& appID, std::size_t index) {
    const std::size_t field = fieldIndexOf(appID);
    // 7 shares no factor with the 15 names, so the twelve rivals of a field land on twelve
    // different names. The rating takes one of 13 steps from 3.6 to 4.8. The third rival of
    // "notes" (index 2, field 1) is "Lindqvist Studio" with 4.3 stars and 200 + 2740 + 97 = 3037
    // ratings.
    return {std::string(developerNames[(index * 7 + field * 3) % developerNames.size()]) + " " +
                developerKinds[(index + field) % developerKinds.size()],
            3.6 + static_cast<double>((index * 3 + field) % 13) / 10,
            200 + static_cast<int64_t>(index) * 1'370 + static_cast<int64_t>(field) * 97};
}

// The starting point for mainLanguageDraft, which edits a copy of it, and the source of the
// back-translated name in listingDrafts' reviews, so a new name here shows up there too.
ListingText liveMainListing() {
    ListingText text;
    text.locale = "en-US";
    text.name = "Chess Clock Pro";
    text.subtitle = "Game clock for every board";
    text.keywords = "chess,clock,timer,blitz,bullet,rapid,tournament,fischer,bronstein,delay";
    text.promotionalText = "New themes for club nights.";
    text.description = "A chess clock for blitz, bullet and tournament games. Tap to switch sides, with "
                       "Fischer increments and Bronstein delay.\n\nSave your club's time controls and play "
                       "on one phone between the boards.";
    return text;
}

// Seven texts: English, the two languages of the last release, and the four drafts marked
// uploaded.
std::vector<ListingText> preparedListings() {
    std::vector<ListingText> texts{liveMainListing()};
    for (const char* locale : lastReleaseLocales)
        texts.push_back(listingOf(locale).listing());
    // Finnish and Polish are in draftLocales too, at 10 (draft) and 12 (rejected), so they aren't
    // added twice. Moving either to a place whose remainder by 5 is 4 would list it twice.
    for (std::size_t i = 0; i < draftLocales.size(); ++i)
        if (draftStatus(i) == "uploaded") texts.push_back(listingOf(draftLocales[i]).listing());
    return texts;
}

void writeSampleStore(const std::string& path, double now) {
    // The writer holds references to both the clock and the store, and the store is given the
    // clock, so they are created in this order and destroyed in reverse.
    SampleClock clock(now);
    LumoStore store(path, clock);
    // Made absolute first because a bare file name such as "sample.db" has an empty parent path.
    // The image and catalog paths saved in the settings are built on this folder, so they are
    // absolute as well and stop matching if the folder is moved.
    Writer writer{store, clock, now, std::filesystem::absolute(path).parent_path()};
    store.transaction([&] { writer.write(); });
}

} // namespace lumo::sample
