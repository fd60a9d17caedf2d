#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

struct ScreenshotCopy;

// The typed readers every tool uses on its "arguments" object, and on the objects inside its list
// arguments. They are strict, so that one malformed call can never pass for an absent argument and
// overwrite what is stored:
// - a missing member (or JSON null) is absent; a required one fails with "Missing <name>";
// - a member of the wrong JSON type fails with a LumoError::badData that names it and the type it
//   must have, and so does any item of a list;
// - texts are capped in length and may hold line breaks and tabs but no other control characters;
//   lists are capped in length.
// The arguments themselves are never changed.
namespace args {

// The longest text any argument may be, in Unicode scalars.
inline constexpr std::size_t textLength = 10'000;
// A search term, glossary term or other single word or phrase.
inline constexpr std::size_t termLength = 100;
// A short text that is stored with something else: a note, a reason, a meaning.
inline constexpr std::size_t noteLength = 500;
// The most items any list argument may hold.
inline constexpr std::size_t listLength = 200;

// An object whose members are read, and how errors name them: the arguments themselves name their
// members by key ("app_id"), an item of a list names them by path ("terms[2].note").
class Object {
public:
    Object(const nlohmann::json& value) : value_(value) {}
    Object(const nlohmann::json& value, std::string path) : value_(value), path_(std::move(path)) {}

    const nlohmann::json& value() const { return value_; }
    const std::string& path() const { return path_; }
    // The member as errors name it.
    std::string nameOf(std::string_view key) const;
    // The member, or null when it is missing, JSON null, or the value is not an object.
    const nlohmann::json* member(std::string_view key) const;

private:
    const nlohmann::json& value_;
    std::string path_;
};

// Whether an empty text reads as a text not sent (most arguments), or stays a text where an empty
// one means something of its own.
enum class EmptyText { absent, kept };

// The text as sent. Missing: "Missing <name>", and so is a text of nothing but tabs and space
// separators unless such texts are kept. Line breaks count as content.
std::string requiredString(std::string_view key, const Object& object, std::size_t maxLength = textLength,
                           EmptyText empty = EmptyText::absent);
// The text as sent, untrimmed; absent when missing, and when empty unless empty texts are kept.
std::optional<std::string> optionalString(std::string_view key, const Object& object,
                                          std::size_t maxLength = textLength,
                                          EmptyText empty = EmptyText::absent);
// The text member exactly as sent, its content unchecked (no cap, any character); null when missing.
// A member of another type fails as every reader fails.
const std::string* sentText(std::string_view key, const Object& object);
std::optional<bool> optionalBool(std::string_view key, const Object& object);
// A whole number that fits 64 bits (7.0 counts as 7).
std::optional<int64_t> optionalInteger(std::string_view key, const Object& object);

// Any JSON number, as a double.
std::optional<double> optionalNumber(std::string_view key, const Object& object);

// The list as sent, every item checked; empty when missing.
std::vector<std::string> stringArrayArgument(std::string_view key, const Object& object,
                                             std::size_t maxItems = listLength,
                                             std::size_t maxLength = textLength);
std::vector<int64_t> integerArrayArgument(std::string_view key, const Object& object,
                                          std::size_t maxItems = listLength);
// Each item names its members by its path, for the readers above.
std::vector<Object> objectArrayArgument(std::string_view key, const Object& object,
                                        std::size_t maxItems = listLength);
// As above, but missing is "Missing <name>"; an empty list is a list.
std::vector<std::string> requiredStringArray(std::string_view key, const Object& object,
                                             std::size_t maxItems = listLength,
                                             std::size_t maxLength = textLength);
std::vector<Object> requiredObjectArray(std::string_view key, const Object& object,
                                        std::size_t maxItems = listLength);

// What was sent in place of the expected type, as errors name it: "an array", "a string", "7", ...
std::string sentKind(const nlohmann::json& value);

// Refused input as an error text shows it: its first few characters, control characters escaped.
std::string shownInput(std::string_view input);

// Throws LumoError::notFound "Unknown app_id" for an id no tracked app has, naming it and where the
// tracked ones are listed.
[[noreturn]] void refuseUnknownApp(std::string_view appID);

// Throws LumoError::notFound for a country filter that matches none of the app's `what` ("tracked
// keywords"), naming the country, the countries that have them and the call without the filter.
[[noreturn]] void refuseUnmatchedCountry(std::string_view country, std::vector<std::string> countries,
                                         std::string_view what, std::string_view tool);

} // namespace args

// The language of a string source that an agent's code means: the source's own code for one that
// names the same language in any case, by a three-letter or retired code, or with the script and
// region the language implies ("DE", "deu", "de-DE" give the source's "de"); else a language new to
// the source, in its canonical form without an implied region ("it-IT" gives "it", "de-CH" beside
// "de" stays "de-CH"), never a neighbour's code.
// Throws LumoError::badData for what is no language code or a language the locale data don't know.
std::string matchCatalogLanguage(const std::string& requested, const std::vector<std::string>& languages,
                                 const std::string& sourceLanguage);

// For a language the source doesn't have yet, the sentence that says so and names its neighbours
// there, so an agent that meant one of those sees it; empty for one the source has.
std::string newLanguageNote(const std::string& language, const std::vector<std::string>& languages);

// The words each image of a locale folder's device folder should show, in screenshot order, as
// {"headline", "subheadline"} objects: the agent's list for exactly that folder name (even an empty
// one) when `texts` has it; else the approved words of the folder's App Store locale that apply to
// the device; none when there are no approved words.
std::optional<nlohmann::json> expectedTexts(const std::string& locale, const std::string& device,
                                            const nlohmann::json& texts, const ScreenshotCopy& copy,
                                            const std::string& sourceLocale);

} // namespace lumo
