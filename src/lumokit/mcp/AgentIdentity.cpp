#include "mcp/AgentIdentity.h"

#include "base/Text.h"
#include "store/AgentFamily.h"
#include "store/LumoStore.h"

#include <memory>
#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

namespace lumo {

namespace {

constexpr size_t maxNameCharacters = 40;

// A user-perceived character is kept when it starts with a letter or a number, or is one of the
// four allowed punctuation characters.
bool isKeptCharacter(std::string_view character) {
    if (character == "-" || character == "_" || character == "." || character == " ") return true;
    int32_t offset = 0;
    UChar32 first;
    U8_NEXT(reinterpret_cast<const uint8_t*>(character.data()), offset,
            static_cast<int32_t>(character.size()), first);
    if (first < 0) return false;
    return u_isalpha(first) || (U_GET_GC_MASK(first) & U_GC_N_MASK) != 0;
}

// In ASCII every character is one byte (CR LF, the one pair, is dropped either way), so the
// common name is filtered without loading the break rules.
std::string keptASCIICharacters(std::string_view text) {
    std::string kept;
    for (const char c : text)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
            c == '.' || c == ' ')
            kept.push_back(c);
    return kept;
}

std::string keptCharacters(std::string_view text) {
    if (Text::isASCII(text)) return keptASCIICharacters(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status), &utext_close);
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) return {};
    characters->setText(utext.get(), status);
    std::string kept;
    for (int32_t start = characters->first(), end = characters->next(); end != icu::BreakIterator::DONE;
         start = end, end = characters->next()) {
        const auto character = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
        if (isKeptCharacter(character)) kept.append(character);
    }
    return kept;
}

} // namespace

AgentIdentity::AgentIdentity(ServerEnvironment environment) : environment_(std::move(environment)) {
    if (const auto launcherName = environment_.value("LUMO_AGENT_NAME")) {
        const auto name = filteredName(*launcherName);
        if (!name.empty()) name_ = name;
    }
}

std::string AgentIdentity::filteredName(std::string_view raw) {
    return Text::trimmedSpaces(
        Text::graphemePrefix(keptCharacters(Text::repairedUTF8(raw)), maxNameCharacters));
}

void AgentIdentity::initialize(const nlohmann::json& params, LumoStore& store) {
    std::optional<std::string> clientName;
    if (const auto info = params.find("clientInfo"); info != params.end() && info->is_object())
        if (const auto name = info->find("name"); name != info->end() && name->is_string())
            clientName = name->get<std::string>();

    const auto launcherName = environment_.value("LUMO_AGENT_NAME");
    const bool launcherNames = launcherName && !launcherName->empty();
    if (!nameSettled_ && !launcherNames && clientName) {
        const auto name = filteredName(*clientName);
        if (!name.empty()) name_ = name;
    }
    nameSettled_ = true;
    bindFamily(declaredFamily(launcherNames, clientName), store);
}

// The launcher's family, else the family its name or model gives, else the one the client's own
// names give.
std::optional<std::string> AgentIdentity::declaredFamily(bool launcherNames,
                                                         const std::optional<std::string>& clientName) const {
    if (const auto family = environment_.value("LUMO_AGENT_FAMILY")) return Text::lowercased(*family);
    const auto model = environment_.value("LUMO_AGENT_MODEL");
    if (const auto family = AgentFamily::family({launcherNames ? std::optional(name_) : std::nullopt, model}))
        return family;
    return AgentFamily::family({name_, clientName});
}

void AgentIdentity::bindFamily(const std::optional<std::string>& family, LumoStore& store) {
    const std::string key = "agent-family:" + name_;
    std::optional<std::string> stored;
    try {
        stored = store.setting(key);
    } catch (const std::exception&) {
    }
    if (stored) {
        family_ = stored;
        return;
    }
    family_ = family;
    try {
        AgentFamily::setOverride(store, name_, family);
    } catch (const std::exception&) {
    }
}

} // namespace lumo
