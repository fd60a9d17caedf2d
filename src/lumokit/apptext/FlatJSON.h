#pragma once

#include "apptext/OrderedJSON.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo {

// A JSON value read to be looked at, not changed: its nodes lie in one table and its texts in one
// buffer, and both are kept from one read to the next. Reading a catalog's entries one after another
// into the same FlatJSON allocates nothing once it has grown, where a tree takes a block for every
// container and long text, and frees each again. Keys match as in OrderedJSON.
class FlatJSON {
public:
    using Kind = OrderedJSON::Kind;
    class Value;

    // Reads the value at the parser's position exactly as OrderedJSON::Parser::parseValue reads it,
    // in place of what was held; the position ends just after it.
    void read(OrderedJSON::Parser& parser);
    // Reads the whole text as one value of standard JSON, with nothing but whitespace after it.
    void read(std::string_view text);

    // What was read last; only valid while this is neither read into again nor destroyed.
    Value root() const;

private:
    struct Node {
        Kind kind = Kind::null;
        bool truth = false;
        uint32_t textBegin = 0; // in texts_
        uint32_t textLength = 0;
        uint32_t end = 0; // one past this value's last node; an object's nodes alternate key, value
    };

    void readValue(OrderedJSON::Parser& parser);
    void addText(Kind kind, std::string_view text);

    std::vector<Node> nodes_;
    std::string texts_;
};

// One value of a FlatJSON: a small handle, copied freely.
class FlatJSON::Value {
public:
    Kind kind() const noexcept { return node().kind; }
    bool isObject() const noexcept { return kind() == Kind::object; }
    bool isString() const noexcept { return kind() == Kind::string; }
    // True only for the boolean true.
    bool boolValue() const noexcept { return kind() == Kind::boolean && node().truth; }
    // The text of a string or the written text of a number; empty for anything else.
    std::string_view text() const noexcept {
        if (!isString() && kind() != Kind::number) return {};
        return std::string_view(json_->texts_).substr(node().textBegin, node().textLength);
    }

    // The value of the first member whose key matches; none when there is none or this is no object.
    std::optional<Value> lookup(std::string_view key) const;
    // Calls `each(key, value)` for every member of an object in order; nothing for anything else.
    template <typename Each> void forEachMember(Each&& each) const {
        if (!isObject()) return;
        for (uint32_t at = index_ + 1; at < node().end; at = json_->nodes_[at + 1].end)
            each(Value(*json_, at).text(), Value(*json_, at + 1));
    }

private:
    friend class FlatJSON;
    Value(const FlatJSON& json, uint32_t index) : json_(&json), index_(index) {}
    const Node& node() const noexcept { return json_->nodes_[index_]; }

    const FlatJSON* json_;
    uint32_t index_;
};

} // namespace lumo
