#include "mcp/ProtocolLoop.h"

#include "mcp/LineReader.h"
#include "mcp/MCPServer.h"

namespace lumo {

ProtocolLoop::ProtocolLoop(MCPServer& server, std::ostream& output, MCPLimits limits)
    : server_(server), output_(output), limits_(limits) {}

void ProtocolLoop::run(std::istream& input, std::stop_token ending) {
    const std::stop_callback onEnding(ending, [this] { end(); });
    LineReader reader(input, limits_.maxLineBytes);
    std::string line;
    for (;;) {
        const auto read = reader.next(line);
        if (ending.stop_requested()) break;
        if (read == LineReader::Result::end) break;
        if (read == LineReader::Result::line && line.empty()) continue;
        const std::size_t bytes = line.size();
        auto message = read == LineReader::Result::tooLong ? IncomingMessage::tooLong(limits_)
                                                           : IncomingMessage::parse(std::move(line), limits_);
        if (!take(std::move(message), bytes)) break;
    }
    {
        std::lock_guard lock(mutex_);
        inputEnded_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

bool ProtocolLoop::take(IncomingMessage message, std::size_t bytes) {
    if (message.isNotification("notifications/cancelled")) cancel(message.params);
    std::unique_lock lock(mutex_);
    if (outputFailed_ || ending_) return false;
    // Every other notification is never executed.
    if (message.kind == IncomingMessage::Kind::notification) return true;
    if (message.isRequest("ping") && runningToolCall_) {
        lock.unlock();
        write(MCPServer::resultLine(nlohmann::json::object(), message));
        return true;
    }
    if (!worker_.joinable() && !message.isRequest("tools/call")) {
        // Nothing has gone to the worker yet, so nothing can be waiting ahead of this message.
        lock.unlock();
        if (auto reply = server_.reply(message)) write(std::move(*reply));
        lock.lock();
        return !outputFailed_;
    }
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });
    changed_.wait(lock, [&] {
        return outputFailed_ || ending_ || waiting_.empty() || waitingBytes_ + bytes <= limits_.maxLineBytes;
    });
    if (outputFailed_ || ending_) return false;
    waitingBytes_ += bytes;
    waiting_.push_back({std::move(message), bytes});
    lock.unlock();
    changed_.notify_all();
    return true;
}

void ProtocolLoop::cancel(const nlohmann::json& params) {
    const auto id = params.find("requestId");
    if (id == params.end()) return;
    std::lock_guard lock(mutex_);
    if (runningID_ && *runningID_ == *id) {
        runningCancelled_ = true;
        runningStop_.request_stop();
    }
    for (auto waiting = waiting_.begin(); waiting != waiting_.end();) {
        if (waiting->message.kind == IncomingMessage::Kind::request && waiting->message.id == *id) {
            waitingBytes_ -= waiting->bytes;
            waiting = waiting_.erase(waiting);
        } else {
            ++waiting;
        }
    }
    changed_.notify_all();
}

void ProtocolLoop::end() {
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
        runningStop_.request_stop();
        waiting_.clear();
        waitingBytes_ = 0;
    }
    changed_.notify_all();
}

void ProtocolLoop::work() {
    for (;;) {
        IncomingMessage message;
        std::stop_token stop;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return outputFailed_ || ending_ || !waiting_.empty() || inputEnded_; });
            if (outputFailed_ || ending_ || waiting_.empty()) return;
            message = std::move(waiting_.front().message);
            waitingBytes_ -= waiting_.front().bytes;
            waiting_.pop_front();
            runningStop_ = std::stop_source();
            stop = runningStop_.get_token();
            runningID_.reset();
            if (message.kind == IncomingMessage::Kind::request) runningID_ = message.id;
            runningToolCall_ = message.isRequest("tools/call");
            runningCancelled_ = false;
        }
        changed_.notify_all();
        auto reply = server_.reply(message, std::move(stop));
        bool cancelled = false;
        {
            std::lock_guard lock(mutex_);
            cancelled = runningCancelled_;
            runningID_.reset();
            runningToolCall_ = false;
        }
        if (reply && !cancelled) write(std::move(*reply));
    }
}

void ProtocolLoop::write(ReplyLine line) {
    // The end that a line may have carries its own line feed. Written after the short text that the
    // stream holds back, it leaves in the same write as that text.
    if (line.end.empty()) line.text.push_back('\n');
    bool failed = false;
    {
        std::lock_guard lock(outputMutex_);
        output_.write(line.text.data(), static_cast<std::streamsize>(line.text.size()));
        if (!line.end.empty()) output_.write(line.end.data(), static_cast<std::streamsize>(line.end.size()));
        output_.flush();
        failed = !output_;
    }
    if (!failed) return;
    {
        // Nobody reads the replies any more: the running call stops and nothing more is handled.
        std::lock_guard lock(mutex_);
        outputFailed_ = true;
        runningStop_.request_stop();
    }
    changed_.notify_all();
}

} // namespace lumo
