/*
 * Takes apart the URL the browser came back with and accepts it only if it answers this sign-in.
 * parse checks the address first, then which query items are there and how often, then the state,
 * and only after that reads the error or the code. The order decides which MemberAuthError the
 * caller sees when several things are wrong.
 */
#include "signin/MemberAuthCallback.h"

#include "base/ParsedURL.h"
#include "base/Text.h"
#include "signin/MemberAuthError.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace lumo {

namespace {

struct QueryItem {
    std::string name; // lower case
    std::optional<std::string> value;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool targetMatches(const ParsedURL& url, std::string_view callbackHost) {
    if (url.host && !Text::trimmed(*url.host).empty()) return equalsIgnoringCase(*url.host, callbackHost);
    return equalsIgnoringCase(Text::withoutSurrounding(url.path, '/'), callbackHost);
}

// Splits by hand so that empty pieces stay visible: "a=1&&b" gives a with "1", an item with an
// empty name, and b without a value. Even an empty query gives one nameless item, which parse then
// refuses.
std::vector<QueryItem> queryItems(std::string_view query) {
    std::vector<QueryItem> items;
    size_t position = 0;
    while (position <= query.size()) {
        const auto ampersand = query.find('&', position);
        const auto piece = query.substr(position, ampersand == std::string_view::npos ? std::string_view::npos
                                                                                      : ampersand - position);
        const auto equals = piece.find('=');
        // The name is decoded before it is lowercased, so "St%61te" counts as state. Only the
        // first "=" splits, so "code=a=b" has the value "a=b".
        QueryItem item{Text::lowercased(percentDecode(piece.substr(0, equals))), std::nullopt};
        if (equals != std::string_view::npos) item.value = percentDecode(piece.substr(equals + 1));
        items.push_back(std::move(item));
        if (ampersand == std::string_view::npos) break;
        position = ampersand + 1;
    }
    return items;
}

size_t countNamed(const std::vector<QueryItem>& items, std::string_view name) {
    return static_cast<size_t>(
        std::count_if(items.begin(), items.end(), [&](const QueryItem& item) { return item.name == name; }));
}

const QueryItem* firstNamed(const std::vector<QueryItem>& items, std::string_view name) {
    const auto found =
        std::find_if(items.begin(), items.end(), [&](const QueryItem& item) { return item.name == name; });
    return found == items.end() ? nullptr : &*found;
}

} // namespace

MemberAuthCallback MemberAuthCallback::parse(std::string_view text, std::string_view expectedState,
                                             std::string_view callbackScheme, std::string_view callbackHost) {
    const auto url = ParsedURL::parse(text);
    if (!url || !url->scheme || !equalsIgnoringCase(*url->scheme, callbackScheme))
        throw MemberAuthError::invalidCallback();
    if (!targetMatches(*url, callbackHost)) throw MemberAuthError::invalidCallback();
    if (url->user || url->password) throw MemberAuthError::invalidCallback();
    if (url->fragment && !url->fragment->empty()) throw MemberAuthError::invalidCallback();
    if (!url->query) throw MemberAuthError::invalidCallback();

    const auto items = queryItems(*url->query);
    // Runs before the check for unknown names, so a token in the URL is reported as an invalid
    // callback and not as a state mismatch.
    for (const auto& item : items)
        if (item.name == "token" || item.name == "access_token" || item.name == "refresh_token" ||
            item.name == "id_token")
            throw MemberAuthError::invalidCallback();
    for (const auto& item : items)
        if (item.name != "state" && item.name != "code" && item.name != "error" &&
            item.name != "error_description")
            throw MemberAuthError::stateMismatch();
    // Repeats are refused because firstNamed would silently pick one of them. Names are in lower
    // case by now, so "State" next to "state" counts as two.
    if (countNamed(items, "state") != 1 || countNamed(items, "code") > 1 || countNamed(items, "error") > 1)
        throw MemberAuthError::stateMismatch();

    const auto* state = firstNamed(items, "state");
    // The count above guarantees that the item exists, but it may still lack a value, as in
    // "?state&code=x".
    if (!state->value || *state->value != expectedState) throw MemberAuthError::stateMismatch();
    // Looked at only once the state matches, so an error from some other sign-in isn't shown. An
    // error wins over a code sent with it, and an empty one is ignored.
    if (const auto* error = firstNamed(items, "error"); error && error->value && !error->value->empty()) {
        std::string message = *error->value;
        std::replace(message.begin(), message.end(), '+', ' ');
        throw MemberAuthError::callbackError(std::move(message));
    }
    const auto* code = firstNamed(items, "code");
    if (!code || !code->value || code->value->empty()) throw MemberAuthError::missingAuthorizationCode();
    return {*code->value, *state->value};
}

} // namespace lumo
