/*
 * Supplies the feed address and public key compiled into the program and tells whether a given set
 * of settings may be used for updating.
 */
#include "app/updater/UpdateConfiguration.h"

#include "base/Base64.h"

#include <cstring>

namespace lumo {

const char* UpdateConfiguration::feedURL() {
    return LUMO_UPDATE_FEED_URL;
}

QVariantMap UpdateConfiguration::buildInfo() {
    QVariantMap info{{feedURLKey, QString::fromUtf8(LUMO_UPDATE_FEED_URL)}};
    if (std::strlen(LUMO_UPDATE_PUBLIC_KEY) > 0)
        info.insert(publicKeyKey, QString::fromUtf8(LUMO_UPDATE_PUBLIC_KEY));
    return info;
}

bool UpdateConfiguration::isValid(const QVariantMap& info) {
    const QVariant feed = info.value(feedURLKey);
    // The type is tested as well because toString() would convert other types; a missing entry is
    // an invalid QVariant and fails here.
    if (feed.typeId() != QMetaType::QString || feed.toString() != QString::fromUtf8(feedURL())) return false;
    const QVariant key = info.value(publicKeyKey);
    if (key.typeId() != QMetaType::QString) return false;
    const std::optional<std::string> bytes = base64Decode(key.toString().toStdString());
    // An Ed25519 public key is 32 bytes long, so text that decodes to another length is refused.
    return bytes && bytes->size() == 32;
}

} // namespace lumo
