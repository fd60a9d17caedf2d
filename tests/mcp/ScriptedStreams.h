#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <streambuf>
#include <string>
#include <vector>

namespace lumo::testing {

// Standard input of a server under test: a read blocks until the test sends more text or closes it,
// as a pipe from an agent would.
class ScriptedInput : public std::streambuf {
public:
    void send(const std::string& text) {
        {
            std::lock_guard lock(mutex_);
            pending_ += text;
        }
        changed_.notify_all();
    }

    void close() {
        {
            std::lock_guard lock(mutex_);
            closed_ = true;
        }
        changed_.notify_all();
    }

protected:
    int_type underflow() override {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] { return !pending_.empty() || closed_; });
        if (pending_.empty()) return traits_type::eof();
        current_ = std::move(pending_);
        pending_.clear();
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(current_.front());
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string pending_;
    std::string current_;
    bool closed_ = false;
};

// Standard output of a server under test: collects whole lines and lets the test wait for them.
class CollectedOutput : public std::streambuf {
public:
    // The lines written so far once there are at least `count`, or all of them after `patience`.
    std::vector<std::string> waitForLines(std::size_t count,
                                          std::chrono::milliseconds patience = std::chrono::seconds(30)) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, patience, [&] { return lines_.size() >= count; });
        return lines_;
    }

    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        {
            std::lock_guard lock(mutex_);
            for (std::streamsize i = 0; i < count; ++i)
                take(text[i]);
        }
        changed_.notify_all();
        return count;
    }

    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char character = traits_type::to_char_type(c);
        xsputn(&character, 1);
        return c;
    }

private:
    void take(char c) {
        if (c != '\n') {
            partial_ += c;
            return;
        }
        lines_.push_back(std::move(partial_));
        partial_.clear();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::string partial_;
    std::vector<std::string> lines_;
};

} // namespace lumo::testing
