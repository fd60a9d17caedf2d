#include "ads/AppleAdsVault.h"

#include "ads/AdsJSON.h"
#include "ads/AppleAds.h"
#include "asc/ES256Key.h"
#include "base/AppFolders.h"
#include "base/Clock.h"
#include "base/LumoError.h"
#include "base/SecretStore.h"
#include "base/SmallFile.h"
#include "base/Text.h"

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/utf8.h>
#include <vector>

namespace lumo {

namespace {

bool isSeparator(UChar32 c) {
    return u_isUWhiteSpace(c) || c == ':' || c == ',' || c == '"';
}

std::vector<std::string> pieces(std::string_view text) {
    std::vector<std::string> pieces;
    std::string current;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t at = 0; at < length;) {
        const int32_t start = at;
        UChar32 c;
        U8_NEXT(bytes, at, length, c);
        if (c >= 0 && isSeparator(c)) {
            if (!current.empty()) pieces.push_back(std::move(current));
            current.clear();
        } else {
            current.append(text.substr(std::size_t(start), std::size_t(at - start)));
        }
    }
    if (!current.empty()) pieces.push_back(std::move(current));
    return pieces;
}

// The piece after the first one that is the label, ignoring case.
std::optional<std::string> valueAfter(const std::vector<std::string>& pieces, std::string_view label) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (Text::lowercased(pieces[i]) != label) continue;
        if (i + 1 == pieces.size()) return std::nullopt;
        return pieces[i + 1];
    }
    return std::nullopt;
}

} // namespace

AppleAdsVault::AppleAdsVault(SecretStore& secrets, std::string keyFile)
    : secrets_(secrets), keyFile_(std::move(keyFile)) {}

std::string AppleAdsVault::rawValue(Source source) {
    switch (source) {
    case Source::keychain:
        return "keychain";
    case Source::file:
        return "file";
    case Source::vantor:
        return "vantor";
    }
    return "keychain";
}

std::string AppleAdsVault::defaultKeyFile() {
    return AppFolders::data() + "/apple-ads/config.json";
}

AppleAdsVault::KeychainRead AppleAdsVault::readKeychain() const {
    try {
        const auto data = secrets_.read(itemService, itemAccount);
        if (!data) return {};
        const nlohmann::json json = nlohmann::json::parse(*data, nullptr, false);
        if (json.is_discarded()) return {};
        return {AppleAdsCredentials::fromJSON(json), std::nullopt};
    } catch (const SecretStoreError& error) {
        return {std::nullopt, error.status()};
    } catch (const std::exception&) {
        // A record that does not decode: no key there.
        return {};
    }
}

std::optional<AppleAdsCredentials> AppleAdsVault::keyFileRecord() const {
    const auto bytes = readSmallFile(keyFile_);
    if (!bytes) return std::nullopt;
    const nlohmann::json config = nlohmann::json::parse(*bytes, nullptr, false);
    if (!config.is_object()) return std::nullopt;
    auto clientID = adsjson::textMember(config, "clientID");
    auto teamID = adsjson::textMember(config, "teamID");
    auto keyID = adsjson::textMember(config, "keyID");
    const auto keyPath = adsjson::textMember(config, "keyPath");
    if (!clientID || !teamID || !keyID || !keyPath) return std::nullopt;
    auto privateKey = readSmallFile(AppFolders::expandingTilde(*keyPath));
    if (!privateKey || !Text::isValidUTF8(*privateKey)) return std::nullopt;
    const auto account = config.find("adAccountID");
    return AppleAdsCredentials{std::move(*clientID),
                               std::move(*teamID),
                               std::move(*keyID),
                               std::move(*privateKey),
                               account == config.end() ? std::nullopt : adsjson::accountID(*account),
                               adsjson::textMember(config, "adAccountName")};
}

AppleAdsVault::Found AppleAdsVault::find() const {
    KeychainRead keychain = readKeychain();
    if (keychain.record && keychain.record->isComplete())
        return {Loaded{std::move(*keychain.record), Source::keychain}, std::nullopt};
    if (auto record = keyFileRecord()) return {Loaded{std::move(*record), Source::file}, keychain.failure};
    return {std::nullopt, keychain.failure};
}

std::optional<AppleAdsCredentials> AppleAdsVault::loadKeychain() const {
    auto record = readKeychain().record;
    if (!record || record->isComplete()) return std::nullopt;
    return record;
}

void AppleAdsVault::save(const AppleAdsCredentials& credentials) const {
    // Signing proves the key usable before anything is stored.
    AppleAds::clientSecret(credentials, SystemClock::shared().now());
    const std::string data = credentials.toJSON().dump();
    try {
        secrets_.write(itemService, itemAccount, itemLabel, data);
    } catch (const SecretStoreError& error) {
        throw SecretStoreError(error.status(), std::string("The Apple Ads key wasn't saved: ") +
                                                   SecretStoreError::problem(error.status()));
    }
}

void AppleAdsVault::deleteKeychainItem() const noexcept {
    try {
        secrets_.remove(itemService, itemAccount);
    } catch (...) {
    }
}

std::optional<AppleAdsVault::KeyIDs> AppleAdsVault::parseKeyIDs(std::string_view pasted) {
    const std::vector<std::string> words = pieces(pasted);
    auto client = valueAfter(words, "clientid");
    auto team = valueAfter(words, "teamid");
    auto key = valueAfter(words, "keyid");
    if (!client || !team || !key) return std::nullopt;
    return KeyIDs{std::move(*client), std::move(*team), std::move(*key)};
}

AppleAdsVault::KeyPair AppleAdsVault::newKeyPair() {
    const ES256Key key = ES256Key::generate();
    return {key.privateKeyPEM(), key.publicKeyPEM()};
}

std::string AppleAdsVault::publicKeyPEM(std::string_view privateKeyPEM) {
    return AppleAdsCredentials::readKey(privateKeyPEM).publicKeyPEM();
}

} // namespace lumo
