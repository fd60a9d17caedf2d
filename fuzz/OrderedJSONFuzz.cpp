// The ordered JSON reader and writer: whatever parses renders to text that parses to the same
// rendering again. The flat reader reads every text as the tree does: the same failure, or the same
// kinds, texts and members.
#include "FuzzText.h"
#include "apptext/FlatJSON.h"
#include "apptext/OrderedJSON.h"
#include "base/LumoError.h"

#include <optional>
#include <string>

namespace {

using lumo::FlatJSON;
using lumo::OrderedJSON;

bool sameReading(const OrderedJSON& tree, FlatJSON::Value flat) {
    if (tree.kind() != flat.kind() || tree.text() != flat.text() || tree.boolValue() != flat.boolValue())
        return false;
    const auto members = tree.members();
    std::size_t at = 0;
    bool same = true;
    flat.forEachMember([&](std::string_view key, FlatJSON::Value value) {
        same =
            same && at < members.size() && members[at].key() == key && sameReading(members[at].value, value);
        ++at;
    });
    return same && at == members.size();
}

void checkFlatReading(std::string_view text) {
    std::optional<OrderedJSON> tree;
    std::string treeFailure;
    try {
        tree = OrderedJSON::parse(text, OrderedJSON::Grammar::standard);
    } catch (const lumo::LumoError& error) {
        treeFailure = error.message();
    }
    FlatJSON flat;
    try {
        flat.read(text);
    } catch (const lumo::LumoError& error) {
        lumo::fuzz::require(!tree && error.message() == treeFailure,
                            "the flat reader fails as the tree does");
        return;
    }
    lumo::fuzz::require(tree && sameReading(*tree, flat.root()), "the flat reader reads what the tree reads");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (const auto grammar : {OrderedJSON::Grammar::lenient, OrderedJSON::Grammar::standard}) {
        try {
            const OrderedJSON value = OrderedJSON::parse(lumo::fuzz::text(data, size), grammar);
            const std::string written = OrderedJSON::fileText(value, "");
            lumo::fuzz::require(OrderedJSON::fileText(OrderedJSON::parse(written, grammar), "") == written,
                                "written JSON reads back to the same text");
        } catch (const lumo::LumoError&) {
        }
    }
    checkFlatReading(lumo::fuzz::text(data, size));
    return 0;
}
