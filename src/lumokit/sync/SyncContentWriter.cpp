/*
 * Builds a record's content object in two steps. The typed methods append a value's text to one
 * shared buffer and note its key and range; finish then sorts those notes by key and joins them
 * into the object. Stored JSON is copied raw at first and made canonical only in finish. A writer
 * reused for another record needs clear first, because finish leaves the members in place.
 */
#include "sync/SyncContentWriter.h"

#include "account/CanonicalJSONText.h"
#include "account/CanonicalJSONWriter.h"
#include "account/SyncJSON.h"
#include "account/SyncTime.h"
#include "base/Text.h"

#include <algorithm>

namespace lumo {

void SyncContentWriter::clear() {
    values_.clear();
    members_.clear();
}

namespace {

std::optional<std::string_view> contentTextOf(const SQLite::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value.raw())) return *text;
    return std::nullopt;
}

} // namespace

void SyncContentWriter::text(std::string_view key, const SQLite::Value& value) { text(key, contentTextOf(value)); }

void SyncContentWriter::text(std::string_view key, std::optional<std::string_view> value) {
    const size_t begin = values_.size();
    // The bytes are checked first, so the repaired copy is made only for text that needs it.
    if (!value) values_ += "null";
    else if (Text::isValidUTF8(*value)) CanonicalJSONWriter::appendString(values_, *value);
    else CanonicalJSONWriter::appendString(values_, Text::repairedUTF8(*value));
    close(key, begin);
}

// Takes the bytes as given, without the UTF-8 repair that text does.
void SyncContentWriter::string(std::string_view key, std::string_view value) {
    const size_t begin = values_.size();
    CanonicalJSONWriter::appendString(values_, value);
    close(key, begin);
}

// Goes through double, so an integer and a real of equal value give the same text.
void SyncContentWriter::integer(std::string_view key, std::optional<int64_t> value) {
    real(key, value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt);
}

void SyncContentWriter::real(std::string_view key, std::optional<double> value) {
    const size_t begin = values_.size();
    if (value) CanonicalJSONWriter::appendNumber(values_, *value);
    else values_ += "null";
    close(key, begin);
}

void SyncContentWriter::time(std::string_view key, std::optional<double> secondsSince1970) {
    if (secondsSince1970) return string(key, SyncTime::string(*secondsSince1970));
    const size_t begin = values_.size();
    values_ += "null";
    close(key, begin);
}

void SyncContentWriter::boolean(std::string_view key, bool value) {
    const size_t begin = values_.size();
    values_ += value ? "true" : "false";
    close(key, begin);
}

void SyncContentWriter::json(std::string_view key, const SQLite::Value& value, std::string_view fallback) {
    json(key, contentTextOf(value), fallback);
}

void SyncContentWriter::json(std::string_view key, std::optional<std::string_view> stored,
                             std::string_view fallback) {
    const size_t begin = values_.size();
    if (!stored) {
        // The fallback goes in as it stands, so it must already be canonical JSON.
        values_ += fallback;
        return close(key, begin);
    }
    values_ += *stored;
    members_.push_back({key, begin, values_.size(), fallback, true});
}

void SyncContentWriter::appendJSON(std::string& out, std::string_view stored, std::string_view fallback) {
    if (CanonicalJSONText::append(out, stored)) return;
    // Stored bytes that are not UTF-8 read as U+FFFD, as every text read from the store does.
    if (!Text::isValidUTF8(stored)) return appendJSON(out, Text::repairedUTF8(stored), fallback);
    // What the fast path declines, the parser decides.
    const auto parsed = SyncJSON::parse(stored);
    if (parsed) parsed->writeCanonical(out);
    else out += fallback;
}

std::string SyncContentWriter::finish() {
    std::string out;
    finish(out);
    return out;
}

void SyncContentWriter::finish(std::string& out) {
    // Members hold offsets into values_, so sorting moves no value text, and growth of the buffer
    // while adding leaves them valid.
    std::sort(members_.begin(), members_.end(),
              [](const Member& a, const Member& b) { return CanonicalJSONWriter::keyPrecedes(a.key, b.key); });
    size_t length = 2;
    // Two quotes, a colon and a comma make the 4, the braces the 2 above. For {"a":1} this gives
    // 2+1+4+1 = 8, one more than needed. It only sizes the buffer; escapes or rewritten JSON may
    // change the length.
    for (const auto& member : members_) length += member.key.size() + 4 + (member.end - member.begin);
    out.clear();
    out.reserve(length);
    out += '{';
    for (size_t i = 0; i < members_.size(); ++i) {
        const Member& member = members_[i];
        if (i > 0) out += ',';
        CanonicalJSONWriter::appendString(out, member.key);
        out += ':';
        const std::string_view value(values_.data() + member.begin, member.end - member.begin);
        if (member.storedJSON) appendJSON(out, value, member.jsonFallback);
        else out += value;
    }
    out += '}';
}

} // namespace lumo
