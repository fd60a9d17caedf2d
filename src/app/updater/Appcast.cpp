/*
 * Turns the text of an update feed into a list of releases and picks the one to offer. parse()
 * keeps the items that have all they need, in feed order, and newest() goes through them with
 * compareVersions(), which also decides whether a release is above the running version. Nothing
 * here checks a signature; it is only carried along for the caller.
 */
#include "app/updater/Appcast.h"

#include "base/LumoError.h"

#include <charconv>
#include <pugixml.hpp>

namespace lumo {

namespace {

// The enclosure's attribute, else the item's element of the same name.
std::string appcastField(const pugi::xml_node& item, const pugi::xml_node& enclosure, const char* name) {
    // An attribute that is present wins even when its value is empty; the child element is read
    // only when the attribute is missing.
    if (const pugi::xml_attribute attribute = enclosure.attribute(name)) return attribute.value();
    return item.child(name).text().as_string();
}

// Reads the leading digits and ignores the rest: "12b3" gives 12, while "beta" and an empty part
// give 0.
int64_t appcastNumber(std::string_view part) {
    int64_t value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    return value;
}

} // namespace

std::vector<Appcast::Item> Appcast::parse(std::string_view xml) {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(xml.data(), xml.size(), pugi::parse_default);
    const pugi::xml_node channel = document.child("rss").child("channel");
    if (!parsed || !channel) throw LumoError::badData("The update feed is not an appcast.");
    std::vector<Item> items;
    for (const pugi::xml_node item : channel.children("item")) {
        // Counts the items kept so far, so skipped ones do not use up the limit.
        if (items.size() == itemLimit) break;
        const pugi::xml_node enclosure = item.child("enclosure");
        Item read;
        read.url = enclosure.attribute("url").value();
        read.version = appcastField(item, enclosure, "lumo:version");
        read.shortVersion = appcastField(item, enclosure, "lumo:shortVersionString");
        if (read.shortVersion.empty()) read.shortVersion = read.version;
        read.signature = enclosure.attribute("lumo:edSignature").value();
        // A negative length is treated as not announced, so callers may cast a present length to
        // an unsigned type.
        if (const pugi::xml_attribute length = enclosure.attribute("length"))
            if (length.as_llong(-1) >= 0) read.length = length.as_llong();
        if (read.url.empty() || read.version.empty() || read.signature.empty()) continue;
        items.push_back(std::move(read));
    }
    return items;
}

// Both comparisons are strict: a release equal to the current version is not offered, and of two
// equal releases the earlier in the feed stays.
std::optional<Appcast::Item> Appcast::newest(const std::vector<Item>& items,
                                             std::string_view currentVersion) {
    std::optional<Item> best;
    for (const Item& item : items)
        if (compareVersions(item.version, currentVersion) > 0 &&
            (!best || compareVersions(item.version, best->version) > 0))
            best = item;
    return best;
}

int Appcast::compareVersions(std::string_view a, std::string_view b) {
    while (!a.empty() || !b.empty()) {
        const size_t aDot = a.find('.');
        const size_t bDot = b.find('.');
        const int64_t aPart = appcastNumber(a.substr(0, aDot));
        const int64_t bPart = appcastNumber(b.substr(0, bDot));
        if (aPart != bPart) return aPart < bPart ? -1 : 1;
        // A version that has run out becomes an empty view and goes on as 0 until the other ends
        // too. "2" against "2.0.1" compares 2 with 2, 0 with 0, then 0 with 1, and returns -1.
        a = aDot == std::string_view::npos ? std::string_view() : a.substr(aDot + 1);
        b = bDot == std::string_view::npos ? std::string_view() : b.substr(bDot + 1);
    }
    return 0;
}

} // namespace lumo
