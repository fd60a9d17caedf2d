#pragma once

#include "mcp/IncomingMessage.h"
#include "mcp/ReplyLine.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <istream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <thread>

namespace lumo {

class MCPServer;

// The line loop of the server. The calling thread reads lines; one worker thread handles them one
// at a time in arrival order, so replies leave in request order and no two calls ever overlap.
// The worker starts with the first tool call: until then the reading thread answers each message
// itself, since a handshake is over before a thread would have started.
// Because reading goes on while a call runs, two messages are dealt with at once on the reading
// thread: a "ping" that arrives during a tool call is answered straight away, and
// "notifications/cancelled" stops the running call through its stop token (it then gets no reply)
// or drops a waiting request. Lines that wait are held up to the size of one line; beyond that
// reading pauses until the worker catches up.
//
// An ending (a signal to end the process) asks the running call to stop, drops the requests that
// wait and reads no further line; the stopped call's reply still leaves whole, unless the output
// gives it up.
class ProtocolLoop {
public:
    ProtocolLoop(MCPServer& server, std::ostream& output, MCPLimits limits);
    ProtocolLoop(const ProtocolLoop&) = delete;
    ProtocolLoop& operator=(const ProtocolLoop&) = delete;

    // Returns at end of input once every waiting request is answered, once output fails, or once
    // `ending` is requested and the running call has ended.
    void run(std::istream& input, std::stop_token ending = {});

private:
    struct Waiting {
        IncomingMessage message;
        std::size_t bytes;
    };

    // Deals with one message on the reading thread; false once output has failed.
    bool take(IncomingMessage message, std::size_t bytes);
    void cancel(const nlohmann::json& params);
    void end();
    void work();
    void write(ReplyLine line);

    MCPServer& server_;
    std::ostream& output_;
    const MCPLimits limits_;

    std::mutex mutex_; // guards everything below it
    std::condition_variable changed_;
    std::deque<Waiting> waiting_;
    std::size_t waitingBytes_ = 0;
    bool inputEnded_ = false;
    bool outputFailed_ = false;
    bool ending_ = false;
    // The request the worker is handling, if any.
    std::optional<nlohmann::json> runningID_;
    bool runningToolCall_ = false;
    bool runningCancelled_ = false;
    std::stop_source runningStop_;

    std::mutex outputMutex_; // one reply line at a time; taken without mutex_ held
    std::thread worker_;     // started and joined on the reading thread only
};

} // namespace lumo
