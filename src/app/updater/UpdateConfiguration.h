#pragma once

#include <QVariantMap>

namespace lumo {

// The update settings a build carries: the appcast's address and the public key that signs updates.
struct UpdateConfiguration {
    UpdateConfiguration() = delete;

    static constexpr const char* feedURLKey = "feedURL";
    static constexpr const char* publicKeyKey = "publicEDKey";

    // The program's own appcast.
    static const char* feedURL();
    // This build's settings; the key is left out when the build was made without one.
    static QVariantMap buildInfo();
    // The feed address equals the program's own exactly, and the key is base64 text of 32 bytes.
    static bool isValid(const QVariantMap& info);
};

} // namespace lumo
