#include "ads/SecretText.h"

namespace lumo {

std::string hidingSecrets(std::string text, std::initializer_list<std::string_view> secrets) {
    static constexpr std::string_view hidden = "[hidden]";
    for (std::string_view secret : secrets) {
        if (secret.empty()) continue;
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + hidden.size()))
            text.replace(at, secret.size(), hidden);
    }
    return text;
}

} // namespace lumo
