#include "base/RandomUUID.h"

#include <random>

namespace lumo {

std::string randomUUID() {
    std::random_device random;
    unsigned char bytes[16];
    for (auto& byte : bytes)
        byte = static_cast<unsigned char>(random());
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int at = 0; at < 16; ++at) {
        if (at == 4 || at == 6 || at == 8 || at == 10) text.push_back('-');
        text.push_back(digits[bytes[at] >> 4]);
        text.push_back(digits[bytes[at] & 0x0F]);
    }
    return text;
}

} // namespace lumo
