#include "apptext/OrderedJSON.h"

#include "base/JSONEscape.h"

#include <algorithm>
#include <string>

namespace lumo {

namespace {

void indentJSON(OrderedJSON::Output& output, int level) {
    static const std::string spaces(256, ' ');
    for (std::size_t left = static_cast<std::size_t>(level) * 2; left > 0;) {
        const std::size_t piece = std::min(left, spaces.size());
        output.append(std::string_view(spaces).substr(0, piece));
        left -= piece;
    }
}

} // namespace

void OrderedJSON::Output::flush() {
    if (!drain_ || text_.empty()) return;
    drain_(text_);
    text_.clear();
}

std::string OrderedJSON::quote(std::string_view text) {
    Output output;
    quote(text, output);
    return std::move(output.text());
}

void OrderedJSON::quote(std::string_view text, Output& output) {
    output.push('"');
    std::size_t plainFrom = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        output.append(text.substr(plainFrom, at - plainFrom));
        plainFrom = at + 1;
        if (const char* escape = jsonShortEscape(c)) {
            output.append(escape);
        } else {
            static constexpr char digits[] = "0123456789abcdef";
            const char unicode[] = {'\\', 'u', '0', '0', digits[c >> 4], digits[c & 0x0F]};
            output.append(std::string_view(unicode, sizeof unicode));
        }
    }
    output.append(text.substr(plainFrom));
    output.push('"');
}

std::string OrderedJSON::render(int level, std::string_view separator) const {
    Output output;
    render(level, separator, output);
    return std::move(output.text());
}

void OrderedJSON::render(int level, std::string_view separator, Output& output) const {
    switch (kind()) {
    case Kind::boolean:
        output.append(boolValue() ? "true" : "false");
        return;
    case Kind::null:
        output.append("null");
        return;
    case Kind::number:
        output.append(text());
        return;
    case Kind::string:
        quote(text(), output);
        return;
    case Kind::array: {
        output.append("[\n");
        const auto items = elements();
        for (std::size_t index = 0; index < items.size(); ++index) {
            if (index > 0) output.append(",\n");
            indentJSON(output, level + 1);
            items[index].render(level + 1, separator, output);
        }
        output.push('\n');
        indentJSON(output, level);
        output.push(']');
        return;
    }
    case Kind::object: {
        output.append("{\n");
        const auto items = members();
        for (std::size_t index = 0; index < items.size(); ++index) {
            if (index > 0) output.append(",\n");
            indentJSON(output, level + 1);
            quote(items[index].key(), output);
            output.append(separator);
            items[index].value.render(level + 1, separator, output);
        }
        output.push('\n');
        indentJSON(output, level);
        output.push('}');
        return;
    }
    }
}

std::string OrderedJSON::fileText(const OrderedJSON& document, std::string_view previous) {
    Output output;
    fileText(document, previous, output);
    return std::move(output.text());
}

void OrderedJSON::fileText(const OrderedJSON& document, std::string_view previous, Output& output) {
    const std::string_view separator = previous.find("\" : ") != std::string_view::npos ? " : " : ": ";
    document.render(0, separator, output);
    if (!previous.empty() && previous.back() == '\n') output.push('\n');
    output.flush();
}

} // namespace lumo
