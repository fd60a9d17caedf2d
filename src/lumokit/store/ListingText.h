#pragma once

#include <cstddef>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>

namespace lumo {

// The texts of one listing language, as read from App Store Connect or as drafted. Its JSON form is
// stored (proposals, the "listingSnapshot" setting) and shown to agents, so its keys never change.
struct ListingText {
    // The search-relevant part of a listing language: what a localized draft was written from.
    struct ASOSource {
        std::string locale;
        std::optional<std::string> name;
        std::optional<std::string> subtitle;
        std::optional<std::string> keywords;

        bool operator==(const ASOSource&) const = default;

        nlohmann::json toJSON() const;
        static ASOSource fromJSON(const nlohmann::json& json);
    };

    std::optional<ASOSource> sourceASO;
    std::string locale;
    std::optional<std::string> name;
    std::optional<std::string> subtitle;
    std::optional<std::string> keywords;
    std::optional<std::string> promotionalText;
    std::optional<std::string> description;
    std::optional<std::string> whatsNew;
    std::optional<std::string> supportUrl;
    std::optional<std::string> marketingUrl;
    std::optional<std::string> privacyPolicyUrl;
    std::optional<std::string> privacyChoicesUrl;
    std::optional<std::string> appInfoLocalizationID;
    std::optional<std::string> versionLocalizationID;

    bool operator==(const ListingText&) const = default;

    // A copy whose description and What's New are cut to `characters` user-perceived characters,
    // with a note saying how long the full text is.
    ListingText clipped(std::size_t characters) const;

    // This text laid over `base`: own texts where present, the base's identity, addresses and ids always.
    ListingText overlaid(const std::optional<ListingText>& base) const;

    ASOSource asoFields() const;

    // The distinct lower-cased words of name, subtitle and keyword field.
    std::set<std::string> words() const;

    nlohmann::json toJSON() const;
    // Missing or null optional keys give nothing; a missing "locale" or a value of the wrong type
    // throws LumoError::badData.
    static ListingText fromJSON(const nlohmann::json& json);
};

} // namespace lumo
