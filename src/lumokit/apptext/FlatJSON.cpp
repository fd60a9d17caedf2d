/*
 * Parses JSON into one table of nodes in reading order, with the texts of strings, keys and
 * numbers end to end in a single buffer. Each node records where its subtree ends, so lookup
 * passes over a whole member by jumping to that end. Values are an index into the table, and the
 * root is at index 0, so a read has to come before root.
 */
#include "apptext/FlatJSON.h"

#include "base/LumoError.h"

#include <limits>
#include <stdexcept>

namespace lumo {

namespace {

uint32_t checkedFlatSize(std::size_t size) {
    if (size > std::numeric_limits<uint32_t>::max())
        throw std::length_error("A JSON text or container is larger than 4 GiB.");
    return static_cast<uint32_t>(size);
}

} // namespace

void FlatJSON::read(OrderedJSON::Parser& parser) {
    nodes_.clear();
    texts_.clear();
    readValue(parser);
}

void FlatJSON::read(std::string_view text) {
    OrderedJSON::Parser parser(text, OrderedJSON::Grammar::standard);
    read(parser);
    parser.skipWhitespace();
    if (parser.position != static_cast<std::ptrdiff_t>(text.size()))
        throw LumoError::badData("Extra text after JSON");
}

FlatJSON::Value FlatJSON::root() const {
    return Value(*this, 0);
}

void FlatJSON::readValue(OrderedJSON::Parser& parser) {
    parser.skipWhitespace();
    // An index is kept, not a reference, because the nested reads append to nodes_ and can move
    // it.
    const std::size_t at = nodes_.size();
    switch (parser.peek()) {
    case '{':
        nodes_.push_back({Kind::object});
        parser.readObject([&](std::string_view key) {
            addText(Kind::string, key);
            readValue(parser);
        });
        break;
    case '[':
        nodes_.push_back({Kind::array});
        parser.readArray([&] { readValue(parser); });
        break;
    case '"':
        addText(Kind::string, parser.readString());
        break;
    case 't':
    case 'f':
        nodes_.push_back({Kind::boolean, parser.peek() == 't'});
        parser.skipValue();
        break;
    case 'n':
        nodes_.push_back({Kind::null});
        parser.skipValue();
        break;
    default:
        addText(Kind::number, parser.readNumber());
        break;
    }
    // Only now are all nested nodes in the table. {"a":[1]} gives object 0, key 1, array 2 and
    // number 3, with ends 4, 2, 4 and 4.
    nodes_[at].end = checkedFlatSize(nodes_.size());
}

void FlatJSON::addText(Kind kind, std::string_view text) {
    Node node{kind};
    node.textBegin = checkedFlatSize(texts_.size());
    node.textLength = checkedFlatSize(text.size());
    node.end = checkedFlatSize(nodes_.size() + 1);
    texts_.append(text);
    nodes_.push_back(node);
}

std::optional<FlatJSON::Value> FlatJSON::Value::lookup(std::string_view key) const {
    if (!isObject()) return std::nullopt;
    // The key is at `at` and its value at `at + 1`, so the value's end is the next key.
    for (uint32_t at = index_ + 1; at < node().end; at = json_->nodes_[at + 1].end)
        if (OrderedJSON::keysMatch(Value(*json_, at).text(), key)) return Value(*json_, at + 1);
    return std::nullopt;
}

} // namespace lumo
