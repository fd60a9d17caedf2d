#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace lumo {

// One reply line as it is written: `text`, then, when there is one, `end`: text that outlives the
// server and ends the line, line feed included (the published tool list), written where it lies
// rather than copied into the line.
struct ReplyLine {
    // A line made whole.
    ReplyLine(std::string line) : text(std::move(line)) {}
    ReplyLine(std::string start, std::string_view lastText) : text(std::move(start)), end(lastText) {}

    std::string text;
    std::string_view end;

    // The whole line without its line feed.
    std::string joined() && {
        if (end.empty()) return std::move(text);
        text.append(end.substr(0, end.size() - 1));
        return std::move(text);
    }
};

} // namespace lumo
