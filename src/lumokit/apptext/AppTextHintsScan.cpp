// The project-wide part of the source hints: which names reach the screen, and the judgement of
// each string literal in its surrounding code.
#include "apptext/AppTextHints.h"
#include "apptext/FileBytes.h"
#include "apptext/ProjectFinder.h"
#include "apptext/StringCatalog.h"
#include "base/AppFolders.h"
#include "base/Text.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <unordered_set>

namespace lumo {

namespace {

namespace fs = std::filesystem;
using Names = std::unordered_set<std::u16string>;

namespace hintPattern {
const std::string displayCall =
    R"(\b(?:Text|Button|Label|navigationTitle|alert|accessibilityLabel|Announcement)\s*\(\s*(?:[A-Za-z_]\w*\.)*([A-Za-z_]\w*)\s*[,)(])";
const std::string valueArgument = R"(\bvalue\s*:\s*(?:[A-Za-z_]\w*\.)*([A-Za-z_]\w*)\s*[,)(])";
const std::string type = R"(\b(?:struct|class)\s+([A-Za-z_]\w*)[^\{]*\{)";
const std::string stringProperty = R"(\b(?:let|var)\s+([A-Za-z_]\w*)\s*:\s*String\??\s*(?:$|[\n;=}]))";
const std::string stringProducer =
    R"(\b(?:var\s+([A-Za-z_]\w*)\s*:\s*String|func\s+([A-Za-z_]\w*)\s*\([^)]*\)\s*->\s*String)\s*\{)";
const std::string stringEnum = R"(\benum\s+([A-Za-z_]\w*)\s*:\s*String\b[^\{]*\{)";
const std::string forEachPrefix = R"(\bForEach\s*\(\s*)";
const std::string interpolation = R"(\\\([^)]*\))";
const std::string localized =
    R"((?:\bString\s*\(\s*localized\s*:|\bNSLocalizedString\s*\(|\bcomment\s*:|\bdefaultValue\s*:)\s*$)";
const std::string dateTemplate =
    R"((?:\bsetLocalizedDateFormatFromTemplate\s*\(|\bdateFormat\s*=|\bdateFormat\s*\(\s*fromTemplate\s*:|\bforDateTemplate\s*:)[^\n;]*$)";
const std::string binding = R"(\b(?:let|var)\s+([A-Za-z_]\w*)\s*(?::\s*String\??)?\s*=\s*$)";
const std::string assignment = R"((?:^|[;{}\n])\s*(?:self\.)?([A-Za-z_]\w*)\s*=\s*$)";
const std::string verbatim = R"(\bText\s*\(\s*verbatim\s*:\s*$)";
const std::string textOfString = R"(\bText\s*\(\s*String\s*\(\s*$)";
const std::string resultPosition = R"((?:\breturn|:|\{)\s*$)";
const std::string argumentLabel = R"(\b([A-Za-z_]\w*)\s*:\s*$)";
const std::string constructor = R"(\b([A-Z][A-Za-z0-9_]*)\s*\()";
const std::string declarationKeyword = R"(\b(?:let|var|case)\b[^\n]*$)";
const std::string concatenation = R"(\+\s*$)";
const std::string textCall = R"(\b(?:Text|Label|Button)\s*\()";
const std::string caseValue = R"(\bcase\s+\w+\s*=\s*$)";
} // namespace hintPattern

// The longest stretch of code before a literal that its rules look at.
constexpr int32_t hintWindow = 600;
// A Swift source larger than this is no hand-written source.
constexpr std::size_t largestSwiftFile = 16u << 20;

struct HintSwiftSource {
    std::string file; // relative to the project folder
    std::u16string source;
    AppTextHints::Lexed lexed;
};

std::u16string hintGroupText(std::u16string_view text, const Regex::Span& span) {
    return span.matched() ? std::u16string(text.substr(span.start, span.end - span.start)) : std::u16string();
}

bool hintFound(const std::string& pattern, std::u16string_view text) {
    const Regex* compiled = AppTextHints::pattern(pattern);
    return compiled && compiled->foundIn(text);
}

// Group 1 of the match that starts last, or none.
std::optional<std::u16string> hintLastGroup(const std::string& pattern, std::u16string_view text) {
    const auto matches = AppTextHints::regexMatches(pattern, text);
    if (matches.empty() || matches.back().groups.empty() || !matches.back().groups[0].matched()) return std::nullopt;
    return hintGroupText(text, matches.back().groups[0]);
}

std::optional<fs::path> hintProjectFolder(const std::string& path) {
    const auto found = ProjectFinder::projectOf(path);
    if (!found) return std::nullopt;
    const std::string& project = *found;
    std::error_code error;
    fs::path absolute = fs::absolute(AppFolders::expandingTilde(project), error);
    if (error) return std::nullopt;
    absolute = fs::weakly_canonical(absolute, error);
    if (error) return std::nullopt;
    return absolute.lexically_normal().parent_path();
}

std::string hintRelativeFile(std::string path, const std::string& folderPrefix) {
    for (auto at = path.find(folderPrefix); at != std::string::npos; at = path.find(folderPrefix, at))
        path.erase(at, folderPrefix.size());
    return path;
}

// What the whole project tells about names: which reach a display call, and which String
// properties each type declares.
struct HintProjectFacts {
    Names displayNames;
    std::map<std::u16string, Names> stringProperties;
    bool usesRawValue = false;
    std::u16string joined;

    explicit HintProjectFacts(const std::vector<HintSwiftSource>& sources) {
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (i > 0) joined.push_back(u'\n');
            joined += sources[i].lexed.code;
        }
        for (const auto* pattern : {&hintPattern::displayCall, &hintPattern::valueArgument})
            for (const auto& match : AppTextHints::regexMatches(*pattern, joined))
                displayNames.insert(hintGroupText(joined, match.groups[0]));
        for (const auto& match : AppTextHints::regexMatches(hintPattern::type, joined)) {
            auto& properties = stringProperties[hintGroupText(joined, match.groups[0])];
            const auto body = AppTextHints::braceRange(joined, match.whole.end - 1);
            const std::u16string_view bodyText = std::u16string_view(joined).substr(body.location, body.length);
            for (const auto& property : AppTextHints::regexMatches(hintPattern::stringProperty, bodyText))
                properties.insert(hintGroupText(bodyText, property.groups[0]));
        }
        usesRawValue = joined.find(u".rawValue") != std::u16string::npos;
    }

    bool enumIsShown(const std::u16string& name) const {
        if (!usesRawValue) return false;
        return hintFound(hintPattern::forEachPrefix + Regex::escaped(Text::fromUTF16(name)) + R"(\.allCases)", joined);
    }
};

// The bodies of one file whose literals are shown: String producers whose name is displayed, and
// String enums listed with ForEach.
struct HintFileBodies {
    std::vector<AppTextHints::Range> display;
    std::vector<AppTextHints::Range> shownEnums;

    HintFileBodies(std::u16string_view code, const HintProjectFacts& facts) {
        for (const auto& match : AppTextHints::regexMatches(hintPattern::stringProducer, code)) {
            const auto& nameSpan = match.groups[0].matched() ? match.groups[0] : match.groups[1];
            if (facts.displayNames.contains(hintGroupText(code, nameSpan)))
                display.push_back(AppTextHints::braceRange(code, match.whole.end - 1));
        }
        for (const auto& match : AppTextHints::regexMatches(hintPattern::stringEnum, code))
            if (facts.enumIsShown(hintGroupText(code, match.groups[0])))
                shownEnums.push_back(AppTextHints::braceRange(code, match.whole.end - 1));
    }

    static bool anyContains(const std::vector<AppTextHints::Range>& ranges, int32_t offset) {
        return std::any_of(ranges.begin(), ranges.end(), [&](const auto& range) { return range.contains(offset); });
    }
};

bool hintLineIsBlank(std::u16string_view text) {
    return text.find_first_not_of(u" \t") == std::u16string_view::npos;
}

bool isMemberArgument(std::u16string_view window, std::u16string_view line, const HintProjectFacts& facts) {
    const auto label = hintLastGroup(hintPattern::argumentLabel, window);
    if (!label || *label == u"comment" || !facts.displayNames.contains(*label)) return false;
    const auto type = hintLastGroup(hintPattern::constructor, window);
    if (!type) return false;
    const auto properties = facts.stringProperties.find(*type);
    return properties != facts.stringProperties.end() && properties->second.contains(*label) &&
           !hintFound(hintPattern::declarationKeyword, line);
}

bool isShownLiteral(const AppTextHints::Literal& literal, std::u16string_view code, const HintProjectFacts& facts,
                    const HintFileBodies& bodies) {
    static const Regex* const interpolation = AppTextHints::pattern(hintPattern::interpolation);
    const std::string spoken = interpolation->replacingMatches(literal.text, " ");
    if (!StringCatalog::isTranslatableText(spoken) || literal.text.find('/') != std::string::npos) return false;

    const int32_t at = literal.range.location;
    const std::u16string_view window = code.substr(at - std::min(at, hintWindow), std::min(at, hintWindow));
    const auto lastLineFeed = window.rfind(u'\n');
    const std::u16string_view line = lastLineFeed == std::u16string_view::npos ? window : window.substr(lastLineFeed + 1);
    if (hintFound(hintPattern::localized, window) || hintFound(hintPattern::dateTemplate, line)) return false;

    if (hintFound(hintPattern::verbatim, window) || hintFound(hintPattern::textOfString, window)) return true;
    for (const auto* pattern : {&hintPattern::binding, &hintPattern::assignment})
        if (const auto name = hintLastGroup(*pattern, window); name && facts.displayNames.contains(*name)) return true;
    if (HintFileBodies::anyContains(bodies.display, at) &&
        (hintFound(hintPattern::resultPosition, line) || hintLineIsBlank(line)))
        return true;
    if (isMemberArgument(window, line, facts)) return true;
    if (hintFound(hintPattern::concatenation, window) && hintFound(hintPattern::textCall, line)) return true;
    return HintFileBodies::anyContains(bodies.shownEnums, at) && hintFound(hintPattern::caseValue, line);
}

// The project's Swift files read and lexed; a file that can't be read as UTF-8 is left out with a
// note, so one stray file never hides the hints of all others.
std::vector<HintSwiftSource> readSwiftSources(const fs::path& folder, std::vector<std::string>& notes) {
    const std::string prefix = folder.string() + "/";
    std::vector<HintSwiftSource> sources;
    for (const auto& path : ProjectFinder::sourceFiles(folder.string(), {"swift"}, true)) {
        const std::string file = hintRelativeFile(path, prefix);
        const auto bytes = readFileText(path, largestSwiftFile);
        if (!bytes) {
            notes.push_back(file + ": couldn't be read; skipped.");
            continue;
        }
        if (!Text::isValidUTF8(*bytes)) {
            notes.push_back(file + ": not UTF-8 text; skipped.");
            continue;
        }
        HintSwiftSource source{file, Text::utf16(*bytes), {}};
        source.lexed = AppTextHints::lex(source.source);
        sources.push_back(std::move(source));
    }
    return sources;
}

void addHintExamples(const HintSwiftSource& source, const HintProjectFacts& facts, std::vector<AppTextHints::Example>& examples) {
    const HintFileBodies bodies(source.lexed.code, facts);
    int64_t line = 1;
    std::size_t counted = 0; // line feeds are counted up to here
    for (const auto& literal : source.lexed.literals) {
        const auto at = static_cast<std::size_t>(literal.range.location);
        line += std::count(source.source.begin() + static_cast<std::ptrdiff_t>(counted),
                           source.source.begin() + static_cast<std::ptrdiff_t>(at), u'\n');
        counted = at;
        if (isShownLiteral(literal, source.lexed.code, facts, bodies))
            examples.push_back({source.file, line, literal.text});
    }
}

} // namespace

AppTextHints::Check AppTextHints::scan(const std::string& projectPath) {
    const auto folder = hintProjectFolder(projectPath);
    if (!folder) return {};
    Check check;
    const auto sources = readSwiftSources(*folder, check.notes);
    // With every file skipped nothing was scanned; the notes still say why.
    if (sources.empty()) return check;
    const HintProjectFacts facts(sources);
    for (const auto& source : sources)
        addHintExamples(source, facts, check.examples);
    check.scanned = true;
    return check;
}

} // namespace lumo
