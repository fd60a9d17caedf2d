#pragma once

#include "ads/AppleAdsCredentials.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumo {

class SecretStore;

// Where the developer's Apple Ads key lives on this machine: one item in the Secret Service that
// Settings writes, or a key file the developer writes by hand, "config.json" in the folder
// "apple-ads" of the data folder. That file names the PEM file of the private key ("keyPath") and
// never holds the key; the PEM file is read where it lies and never copied. The private key is
// never written anywhere in the clear.
class AppleAdsVault {
public:
    // Where the key of a client came from; the raw values are stored and shown.
    enum class Source { keychain, file, vantor };
    static std::string rawValue(Source source);

    struct Loaded {
        AppleAdsCredentials credentials;
        Source source = Source::keychain;
        bool operator==(const Loaded&) const = default;
    };

    struct KeyIDs {
        std::string clientID;
        std::string teamID;
        std::string keyID;
        bool operator==(const KeyIDs&) const = default;
    };

    struct KeyPair {
        std::string privateKeyPEM; // PKCS #8
        std::string publicKeyPEM;  // SubjectPublicKeyInfo, for the developer to register with Apple
    };

    // The one Secret Service item: its service and account, and the label it is added with.
    static constexpr const char* itemService = "com.korvix.VantorLumo2.AppleAds";
    static constexpr const char* itemAccount = "primary";
    static constexpr const char* itemLabel = "Vantor Lumo \u2014 Apple Ads key";

    explicit AppleAdsVault(SecretStore& secrets, std::string keyFile = defaultKeyFile());
    // The key file this vault reads.
    const std::string& keyFile() const { return keyFile_; }

    // <data folder>/apple-ads/config.json
    static std::string defaultKeyFile();

    // The key load() gives and, when the keyring couldn't be read, its SecretStoreError status: a
    // keyring that couldn't be read isn't one without a key.
    struct Found {
        std::optional<Loaded> key;
        std::optional<std::int32_t> keyringFailure;
    };

    // A complete key from the Secret Service, else the key file's key, else none. Never throws.
    Found find() const;
    std::optional<Loaded> load() const { return find().key; }
    // The pending key in the Secret Service: a record that reads but is not complete. Never throws.
    std::optional<AppleAdsCredentials> loadKeychain() const;
    // Stores the key in the Secret Service once it has signed a client secret. Throws the key's
    // reading error, or SecretStoreError with the sentence that says why the keyring refused it.
    void save(const AppleAdsCredentials& credentials) const;
    // Removes the item; reports nothing, also when there is none.
    void deleteKeychainItem() const noexcept;

    // The three identifiers from text pasted off Apple's key page or a JSON snippet: each label
    // ("clientId", "teamId", "keyId", any letter case) followed by its value.
    static std::optional<KeyIDs> parseKeyIDs(std::string_view pasted);
    static KeyPair newKeyPair();
    // The public half of a PEM private key; throws the key's reading error.
    static std::string publicKeyPEM(std::string_view privateKeyPEM);

private:
    struct KeychainRead {
        std::optional<AppleAdsCredentials> record;
        std::optional<std::int32_t> failure;
    };

    KeychainRead readKeychain() const;
    std::optional<AppleAdsCredentials> keyFileRecord() const;

    SecretStore& secrets_;
    std::string keyFile_;
};

} // namespace lumo
