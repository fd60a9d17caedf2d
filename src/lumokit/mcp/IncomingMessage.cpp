#include "mcp/IncomingMessage.h"

#include "base/JSONStringScan.h"
#include "mcp/MCPServer.h"
#include "mcp/ToolArguments.h"

#include <algorithm>
#include <optional>

namespace lumo {

namespace {

constexpr int parseErrorCode = -32700;
constexpr int invalidRequestCode = -32600;

IncomingMessage refusedMessage(int code, std::string message, nlohmann::json id = nullptr) {
    IncomingMessage invalid;
    invalid.errorCode = code;
    invalid.errorMessage = std::move(message);
    invalid.id = std::move(id);
    return invalid;
}

IncomingMessage unreadableLine(const std::string& reason) {
    return refusedMessage(parseErrorCode, "Parse error: " + reason);
}

IncomingMessage wrongShape(const std::string& reason, nlohmann::json id = nullptr) {
    return refusedMessage(invalidRequestCode, "Invalid Request: " + reason, std::move(id));
}

// Follows a JSON text byte by byte, telling the bytes of its strings (quotes included) from the rest.
class StringBytes {
public:
    // Whether the byte belongs to a string.
    bool take(char c) {
        if (!inString_) {
            inString_ = c == '"';
            return inString_;
        }
        if (escaped_)
            escaped_ = false;
        else if (c == '\\')
            escaped_ = true;
        else if (c == '"')
            inString_ = false;
        return true;
    }

private:
    bool inString_ = false;
    bool escaped_ = false;
};

// True when brackets outside strings nest deeper than `limit`; checked before parsing so that a
// hostile line never reaches the parser or the serializer with unbounded depth.
bool nestsDeeperThan(std::string_view line, int limit) {
    int depth = 0;
    StringBytes strings;
    for (const char c : line) {
        if (strings.take(c)) continue;
        if (c == '[' || c == '{') {
            if (++depth > limit) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The UTF-16 unit of a "\uXXXX" escape starting at `at`; none when no such escape starts there.
std::optional<unsigned> unicodeEscapeAt(std::string_view line, std::size_t at) {
    if (at + 6 > line.size() || line[at] != '\\' || line[at + 1] != 'u') return std::nullopt;
    unsigned unit = 0;
    for (std::size_t i = at + 2; i < at + 6; ++i) {
        const char c = line[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        unit = unit * 16 + static_cast<unsigned>(digit);
    }
    return unit;
}

bool isHighSurrogate(unsigned unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(unsigned unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Rewrites every escape of an unpaired surrogate inside a string as "\uFFFD" (same length), the
// way a JavaScript client's text with a broken character pair arrives; paired escapes stay. The
// line as it came is kept in `original` before the first change; it stays empty when none is made.
void replaceLoneSurrogates(std::string& line, std::string& original) {
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (!inString) {
            inString = c == '"';
            continue;
        }
        if (c == '"') {
            inString = false;
            continue;
        }
        if (c != '\\') continue;
        const auto unit = unicodeEscapeAt(line, i);
        if (!unit) {
            ++i; // the escaped character, whatever it is
            continue;
        }
        if (isHighSurrogate(*unit)) {
            const auto next = unicodeEscapeAt(line, i + 6);
            if (next && isLowSurrogate(*next)) {
                i += 11;
                continue;
            }
        }
        if (isHighSurrogate(*unit) || isLowSurrogate(*unit)) {
            if (original.empty()) original = line;
            line.replace(i + 2, 4, "FFFD");
        }
        i += 5;
    }
}

bool isJSONSpace(char c) {
    return isJSONWhitespace(static_cast<unsigned char>(c));
}

std::size_t skipLineSpace(std::string_view line, std::size_t at) {
    return static_cast<std::size_t>(
        skipJSONWhitespace(line.data() + std::min(at, line.size()), line.data() + line.size()) - line.data());
}

// Where the JSON value that starts at `at` ends, in a line known to be well-formed JSON.
std::size_t valueEnd(std::string_view line, std::size_t at) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = at; i < line.size(); ++i) {
        const char c = line[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
                if (depth == 0) return i + 1;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return i; // the end of a number or word that ends its container
            if (--depth == 0) return i + 1;
        } else if (depth == 0 && (c == ',' || isJSONSpace(c))) {
            return i;
        }
    }
    return line.size();
}

// The JSON value as written, without the space between its tokens.
std::string compactValue(std::string_view value) {
    std::string compact;
    StringBytes strings;
    for (const char c : value)
        if (strings.take(c) || !isJSONSpace(c)) compact.push_back(c);
    return compact;
}

// The top-level member "id" as `original` holds it: the last such member, as the parser keeps the
// last. `parsed` is the same line with its lone surrogates replaced (same length), which the parser
// took, so the two share every position and only `parsed` has keys the parser can read.
std::string sentIDText(std::string_view original, std::string_view parsed) {
    std::size_t at = skipLineSpace(parsed, parsed.starts_with("\xEF\xBB\xBF") ? 3 : 0);
    if (at >= parsed.size() || parsed[at] != '{') return {};
    std::string found;
    for (at = skipLineSpace(parsed, at + 1); at < parsed.size() && parsed[at] == '"';) {
        const std::size_t keyEnd = valueEnd(parsed, at);
        const bool isID = nlohmann::json::parse(parsed.substr(at, keyEnd - at), nullptr, false) == "id";
        at = skipLineSpace(parsed, skipLineSpace(parsed, keyEnd) + 1); // past the colon
        const std::size_t end = valueEnd(parsed, at);
        if (isID) found = compactValue(original.substr(at, end - at));
        at = skipLineSpace(parsed, end);
        if (at < parsed.size() && parsed[at] == ',') at = skipLineSpace(parsed, at + 1);
    }
    return found;
}

// The object's "id" when it has one, else null.
nlohmann::json idOfMessage(const nlohmann::json& message) {
    const auto id = message.find("id");
    return id == message.end() ? nlohmann::json(nullptr) : *id;
}

// The line, read once its lone surrogates are replaced.
IncomingMessage readMessage(const std::string& line) {
    nlohmann::json message;
    try {
        message = nlohmann::json::parse(line);
    } catch (const nlohmann::json::parse_error& error) {
        return unreadableLine("the line is not valid JSON (at byte " + std::to_string(error.byte) + ").");
    } catch (const nlohmann::json::exception&) {
        return unreadableLine("the line could not be read as JSON.");
    }
    if (message.is_array())
        return wrongShape("batches are not supported; send each request on a line of its own.");
    if (!message.is_object()) return wrongShape("a message is a JSON object.");
    const auto method = message.find("method");
    if (method == message.end()) return wrongShape("the message has no \"method\".", idOfMessage(message));
    if (!method->is_string()) return wrongShape("\"method\" is not text.", idOfMessage(message));

    IncomingMessage incoming;
    incoming.method = method->get<std::string>();
    const auto id = message.find("id");
    incoming.kind =
        id == message.end() ? IncomingMessage::Kind::notification : IncomingMessage::Kind::request;
    if (id != message.end()) incoming.id = std::move(*id);
    const auto params = message.find("params");
    if (params == message.end() || params->is_null()) return incoming;
    // Read as empty, positional params would run a call without what the client meant to send.
    if (!params->is_object()) {
        if (incoming.kind == IncomingMessage::Kind::notification) return incoming;
        return refusedMessage(IncomingMessage::invalidParamsCode,
                              "Invalid params: \"params\" must be an object, not " + args::sentKind(*params) + ".",
                              std::move(incoming.id));
    }
    incoming.params = std::move(*params);
    return incoming;
}

} // namespace

IncomingMessage IncomingMessage::parse(std::string line, const MCPLimits& limits) {
    if (nestsDeeperThan(line, limits.maxNesting))
        return unreadableLine("the message nests deeper than " + std::to_string(limits.maxNesting) +
                              " levels.");
    std::string original;
    replaceLoneSurrogates(line, original);
    auto incoming = readMessage(line);
    if (!original.empty() && !incoming.id.is_null()) incoming.sentID = sentIDText(original, line);
    return incoming;
}

IncomingMessage IncomingMessage::tooLong(const MCPLimits& limits) {
    return unreadableLine("the line is longer than " + std::to_string(limits.maxLineBytes) + " bytes.");
}

std::string IncomingMessage::errorLine() const {
    return MCPServer::errorLine(errorCode, errorMessage, *this);
}

std::string IncomingMessage::idJSON() const {
    if (!sentID.empty()) return sentID;
    try {
        return id.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
    } catch (const nlohmann::json::exception&) {
        return "null";
    }
}

} // namespace lumo
