#include "ads/AppleAdsParse.h"

#include <algorithm>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "ads/AdsJSON.h"
#include "base/NumberText.h"
#include "base/Text.h"
#include "base/TextMatch.h"

namespace lumo {

using namespace adsjson;

namespace {

void sortByRank(std::vector<AdsTopTerm>& terms) {
    std::stable_sort(terms.begin(), terms.end(),
                     [](const AdsTopTerm& a, const AdsTopTerm& b) { return a.rank < b.rank; });
}

std::optional<AdAccount> account(const nlohmann::json& entry) {
    const nlohmann::json* adAccount = objectMember(entry, "adAccount");
    if (!adAccount) return std::nullopt;
    const auto idMember = adAccount->find("id");
    const auto id = idMember == adAccount->end() ? std::nullopt : accountID(*idMember);
    if (!id) return std::nullopt;
    AdAccount account{*id, textMember(*adAccount, "name").value_or("Ad account " + NumberText::integer(*id)), {}};
    if (const nlohmann::json* roles = arrayMember(entry, "roles")) {
        if (std::all_of(roles->begin(), roles->end(), [](const nlohmann::json& role) { return role.is_string(); }))
            account.roles = roles->get<std::vector<std::string>>();
    }
    return account;
}

} // namespace

std::optional<std::string> AppleAdsParse::errorText(std::string_view body) {
    const nlohmann::json answer = nlohmann::json::parse(body, nullptr, false);
    if (answer.is_discarded() || !answer.is_object()) return std::nullopt;
    const auto error = answer.find("error");
    if (error == answer.end()) return std::nullopt;
    if (error->is_object()) {
        if (auto message = textMember(*error, "message")) return message;
        return textMember(*error, "code");
    }
    if (error->is_string()) {
        std::string text = error->get<std::string>();
        if (auto description = textMember(answer, "error_description")) text += ": " + *description;
        return text;
    }
    return std::nullopt;
}

std::vector<AdAccount> AppleAdsParse::accounts(std::string_view body) {
    const nlohmann::json answer = answerObject(body);
    const nlohmann::json* result = objectMember(answer, "result");
    const nlohmann::json* acls = result ? arrayOfObjects(*result, "acls") : nullptr;
    std::vector<AdAccount> accounts;
    if (!acls) return accounts;
    for (const nlohmann::json& entry : *acls)
        if (auto found = account(entry)) accounts.push_back(std::move(*found));
    return accounts;
}

std::vector<AdsPopularity> AppleAdsParse::popularity(std::string_view body, const std::string& week) {
    AdsPopularityTable table;
    addPopularityRows(answerObject(body), week, table);
    return table.sorted();
}

void AppleAdsParse::addPopularityRows(const nlohmann::json& answer, const std::string& week,
                                      AdsPopularityTable& table) {
    const nlohmann::json* rows = resultRows(answer);
    if (!rows) return;
    for (const nlohmann::json& row : *rows) {
        auto country = textMember(row, "countryOrRegion");
        auto term = textMember(row, "searchTerm");
        if (!country || !term) continue;
        table.add({Text::lowercased(*country), TextMatch::termKey(*term), week,
                   integerMember(row, "searchPopularity1to100"), integerMember(row, "searchPopularity1to5"),
                   textMember(row, "genre"), integerMember(row, "rankInGenre")});
    }
}

std::vector<AdsTopTerm> AppleAdsParse::topTerms(std::string_view body) {
    return topTermRows(answerObject(body));
}

std::vector<AdsTopTerm> AppleAdsParse::topTermRows(const nlohmann::json& answer) {
    std::vector<AdsTopTerm> terms;
    const nlohmann::json* rows = resultRows(answer);
    if (!rows) return terms;
    for (const nlohmann::json& row : *rows)
        if (auto term = topTerm(row)) terms.push_back(std::move(*term));
    sortByRank(terms);

    std::vector<AdsTopTerm> distinct;
    std::unordered_set<std::string> seen;
    for (AdsTopTerm& term : terms)
        if (seen.insert(TextMatch::termKey(term.term)).second) distinct.push_back(std::move(term));
    return distinct;
}

std::optional<AdsTopTerm> AppleAdsParse::topTerm(const nlohmann::json& row) {
    if (!row.is_object()) return std::nullopt;
    auto term = textMember(row, "searchTerm");
    const auto rank = integerMember(row, "rankInGenre");
    const auto popularity = integerMember(row, "searchPopularity1to100");
    if (!term || !rank || !popularity) return std::nullopt;
    AdsTopTerm topTerm;
    topTerm.term = std::move(*term);
    topTerm.rank = *rank;
    topTerm.popularity = *popularity;
    topTerm.tier = integerMember(row, "searchPopularity1to5");
    return topTerm;
}

std::vector<AdsSuggestion> AppleAdsParse::suggestions(std::string_view body) {
    const nlohmann::json answer = answerObject(body);
    std::vector<AdsSuggestion> suggestions;
    const nlohmann::json* result = arrayOfObjects(answer, "result");
    if (!result) return suggestions;
    for (const nlohmann::json& entry : *result) {
        auto text = textMember(entry, "text");
        if (!text) continue;
        suggestions.push_back({std::move(*text), integerMember(entry, "popularity").value_or(0)});
    }
    std::stable_sort(suggestions.begin(), suggestions.end(),
                     [](const AdsSuggestion& a, const AdsSuggestion& b) { return a.popularity > b.popularity; });
    return suggestions;
}

} // namespace lumo
