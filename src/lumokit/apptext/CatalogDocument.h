#pragma once

#include "apptext/FlatJSON.h"
#include "apptext/MemberIndex.h"
#include "apptext/OrderedJSON.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo {

// A String Catalog file, checked whole in one pass but never held as one tree: its top-level members
// are values, except the catalog's "strings" object, whose entries are kept as their keys and byte
// ranges and read one at a time. A catalog of half a million translations is then rewritten with
// the memory of one entry; the bytes written are exactly OrderedJSON::fileText of the whole
// document with the same entries changed.
class CatalogDocument {
public:
    // Each entry of "strings" that no earlier entry of the same key hides, read as the file is
    // checked, with the source language as the top level has named it so far (Xcode names it before
    // the strings).
    using Read = std::function<void(std::size_t position, std::string_view key, FlatJSON::Value entry,
                                    std::string_view sourceLanguage)>;

    // For rewriting: checks the whole text as OrderedJSON::parse does with the standard grammar, and
    // throws as it does. Entries already in the layout written are noted, to be copied unread. The
    // bytes must outlive the document.
    explicit CatalogDocument(std::string_view bytes);
    // For reading: the same check, with every entry read once and handed to `read`.
    CatalogDocument(std::string_view bytes, const Read& read);

    // Whether the top level is an object (anything else is no catalog).
    bool isObject() const noexcept { return isObject_; }
    std::size_t size() const noexcept { return bytes_.size(); }
    // The top-level "sourceLanguage" when it is a string, else "en".
    std::string sourceLanguage() const;

    // The entries of the first top-level "strings" member, when it is an object, in file order.
    const MemberIndex& strings() const noexcept { return index_; }
    // The same index, handed over: the document's own is left empty.
    MemberIndex takeStrings() noexcept { return std::move(index_); }
    std::size_t entryCount() const noexcept { return entryKeys_.size(); }
    const std::string& entryKey(std::size_t position) const { return entryKeys_[position]; }
    OrderedJSON entry(std::size_t position) const;
    // The entry read to be looked at, into `into`.
    void readEntry(std::size_t position, FlatJSON& into) const;

    // Called with an entry's position and value; it may change the value.
    using Visit = std::function<void(std::size_t position, OrderedJSON& entry)>;
    // The bytes of the file that replaces `previous` (its separator and final line feed kept), with
    // the entries at the `changing` positions as `change` leaves them. Every other entry already in
    // the layout written is copied as it stands, unread.
    void write(std::string_view previous, const std::set<std::size_t>& changing, const Visit& change,
               OrderedJSON::Output& output) const;

private:
    // Reads the entry at the parser's position, leaving the parser just after it.
    using ReadEntry = std::function<void(OrderedJSON::Parser& parser, std::size_t position)>;
    void scan(const ReadEntry& readEntry);
    std::string_view entryText(std::size_t position) const;
    bool isRenderedEntry(std::size_t position, std::string_view separator) const;
    void writeStrings(std::string_view separator, const std::set<std::size_t>& changing, const Visit& change,
                      OrderedJSON::Output& output) const;

    std::string_view bytes_;
    std::string_view separator_; // of the file these bytes make
    bool isObject_ = false;
    std::vector<OrderedJSON::Member> members_; // the top level; the streamed "strings" value is null
    std::ptrdiff_t stringsAt_ = -1;            // which of members_ is the streamed "strings"
    std::vector<std::string> entryKeys_;
    std::vector<std::pair<uint32_t, uint32_t>> entryRanges_; // begin and end offsets in bytes_
    std::vector<bool> rendered_;                             // entries in the layout written, when noted
    MemberIndex index_;
};

} // namespace lumo
