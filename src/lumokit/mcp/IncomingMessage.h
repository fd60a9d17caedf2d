#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>

namespace lumo {

// Bounds on what one input line may hold; anything beyond gets a protocol error naming the bound.
struct MCPLimits {
    std::size_t maxLineBytes = std::size_t{32} << 20;
    int maxNesting = 256;
};

// One input line as the server reads it: a request (it has an "id"), a notification (it has none),
// or a line that cannot be handled, with the JSON-RPC error it gets.
struct IncomingMessage {
    enum class Kind { request, notification, invalid };
    // JSON-RPC's code for params a method can't take.
    static constexpr int invalidParamsCode = -32602;

    Kind kind = Kind::invalid;
    std::string method;
    // A request's id as sent; for an invalid line, the id its error goes to (null when it has none).
    // A lone surrogate in it reads as U+FFFD, as everywhere in the line.
    nlohmann::json id;
    // The id's JSON text as it came when it held a lone surrogate, so the reply carries it back
    // unchanged and the client can match it; empty otherwise.
    std::string sentID;
    // Always an object: a missing "params", or one of another type, is an empty object.
    nlohmann::json params = nlohmann::json::object();
    int errorCode = 0;
    std::string errorMessage;

    // Reads one line. A lone UTF-16 surrogate escape in a string is read as U+FFFD, so the request
    // is still answered, under its own id as sent.
    static IncomingMessage parse(std::string line, const MCPLimits& limits);
    // The line that was longer than the limit and was not kept.
    static IncomingMessage tooLong(const MCPLimits& limits);

    bool isRequest(std::string_view name) const { return kind == Kind::request && method == name; }
    bool isNotification(std::string_view name) const { return kind == Kind::notification && method == name; }
    // The error reply line of an invalid message.
    std::string errorLine() const;
    // The id as the reply writes it: as sent, in compact JSON.
    std::string idJSON() const;
};

} // namespace lumo
