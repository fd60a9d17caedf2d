#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

class PublicStore;

// The words competing apps use in their App Store name and subtitle in one country, most shared
// first, each marked when the caller's own listing already holds it.
struct CompetitorWords {
    struct App {
        int64_t id = 0;
        std::string name;
        std::optional<std::string> subtitle; // none when the page showed none or could not be read
        int64_t ratings = 0;

        bool operator==(const App&) const = default;
        nlohmann::json toJSON() const;
    };

    struct Word {
        std::string word;              // lower case, in the country's language
        std::vector<std::string> apps; // names of the apps using it, most ratings first
        bool alreadyUsed = false;      // among the words of the caller's own texts

        bool operator==(const Word&) const = default;
        nlohmann::json toJSON() const;
    };

    std::string country;
    std::vector<App> apps; // in lookup order
    std::vector<Word> words;

    bool operator==(const CompetitorWords&) const = default;
    nlohmann::json toJSON() const;

    // The 45 words that never count, in their stored order.
    static const std::vector<std::string>& stopWords();
    static bool isStopWord(std::string_view word);

    // The subtitle of a public app page: the "subtitle" paragraph that opens within 399 UTF-16 code
    // units after the first "</h1>", trimmed, with its basic entities decoded; none when absent or empty.
    static std::optional<std::string> pageSubtitle(std::string_view page);

    // Looks the apps up and reads each one's page, one after another. Fails only when the lookup
    // fails; an app whose page cannot be read simply has no subtitle.
    static CompetitorWords collect(PublicStore& store, const std::vector<int64_t>& ids,
                                   std::string_view country, const std::vector<std::string>& ownTexts,
                                   std::stop_token stop = {});
    static CompetitorWords build(std::string country, std::vector<App> apps,
                                 const std::vector<std::string>& ownTexts);
    // The words of a text in order (repeats kept): lower-cased as the language writes them, split at
    // everything that is not a letter, mark or number, without one-character pieces and stop words.
    static std::vector<std::string> tokens(std::string_view text, std::string_view language);
};

} // namespace lumo
