#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace lumo {

// One check of one term in one storefront: where the app ranks, how crowded and popular the term is,
// and who holds the top places.
struct KeywordCheck {
    // One app among a term's top results.
    struct TopApp {
        int64_t id = 0; // App Store id
        std::string name;
        int64_t ratings = 0;
        bool usesTerm = false; // the app's name contains the term
        std::optional<double> rating;
        std::optional<std::string> seller;

        bool operator==(const TopApp&) const = default;

        nlohmann::json toJSON() const;
        static TopApp fromJSON(const nlohmann::json& json);
        // The stored JSON text of a list of top apps, read without building a document (the status
        // screens read thousands of them at once). None when the text is not that JSON.
        static std::optional<std::vector<TopApp>> listFromText(std::string_view text);
    };

    // A check's top apps. Read from the store they stay as stored text until first asked for: a
    // status screen reads thousands of checks and looks at the top apps of few of them. Copies share
    // the decoded list, and decoding is safe from several threads at once.
    class TopApps {
    public:
        TopApps() = default;
        TopApps(std::vector<TopApp> apps);
        TopApps(std::initializer_list<TopApp> apps) : TopApps(std::vector<TopApp>(apps)) {}
        // Stored JSON text, decoded on first use; text that is not a list of top apps reads as none.
        static TopApps fromStoredText(std::string text);

        const std::vector<TopApp>& list() const;
        std::vector<TopApp>::const_iterator begin() const { return list().begin(); }
        std::vector<TopApp>::const_iterator end() const { return list().end(); }
        size_t size() const { return list().size(); }
        bool empty() const { return list().empty(); }
        const TopApp& operator[](size_t index) const { return list()[index]; }
        void push_back(TopApp app);

        bool operator==(const TopApps& other) const { return list() == other.list(); }

    private:
        struct Shared;
        std::shared_ptr<Shared> shared_;
    };

    std::string term;            // exactly as checked
    std::string country;         // as the caller gave it
    double checkedAt = 0;        // seconds since 1970
    std::optional<int64_t> rank; // 1-based; none when the app is not among the results
    int64_t resultCount = 0;
    int64_t popularity = 0;                                   // 0 to 100
    int64_t difficulty = 0;                                   // 0 to 100
    TopApps topApps;                                          // at most 10, in result order
    std::optional<std::map<std::string, int64_t>> rivalRanks; // rival App Store id in decimal → rank

    bool operator==(const KeywordCheck&) const = default;

    nlohmann::json toJSON() const;
    static KeywordCheck fromJSON(const nlohmann::json& json);
};

} // namespace lumo
