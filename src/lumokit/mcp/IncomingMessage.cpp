#include "mcp/IncomingMessage.h"

#include "mcp/MCPServer.h"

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

// True when brackets outside strings nest deeper than `limit`; checked before parsing so that a
// hostile line never reaches the parser or the serializer with unbounded depth.
bool nestsDeeperThan(std::string_view line, int limit) {
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : line) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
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
// way a JavaScript client's text with a broken character pair arrives; paired escapes stay.
void replaceLoneSurrogates(std::string& line) {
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
        if (isHighSurrogate(*unit) || isLowSurrogate(*unit)) line.replace(i + 2, 4, "FFFD");
        i += 5;
    }
}

// The object's "id" when it has one, else null.
nlohmann::json idOfMessage(const nlohmann::json& message) {
    const auto id = message.find("id");
    return id == message.end() ? nlohmann::json(nullptr) : *id;
}

} // namespace

IncomingMessage IncomingMessage::parse(std::string line, const MCPLimits& limits) {
    if (nestsDeeperThan(line, limits.maxNesting))
        return unreadableLine("the message nests deeper than " + std::to_string(limits.maxNesting) +
                              " levels.");
    replaceLoneSurrogates(line);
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
    incoming.kind = id == message.end() ? Kind::notification : Kind::request;
    if (id != message.end()) incoming.id = std::move(*id);
    if (const auto params = message.find("params"); params != message.end() && params->is_object())
        incoming.params = std::move(*params);
    return incoming;
}

IncomingMessage IncomingMessage::tooLong(const MCPLimits& limits) {
    return unreadableLine("the line is longer than " + std::to_string(limits.maxLineBytes) + " bytes.");
}

std::string IncomingMessage::errorLine() const {
    return MCPServer::errorLine(errorCode, errorMessage, id);
}

} // namespace lumo
