#include "base/URLBuilder.h"

#include <stdexcept>

namespace lumo {

namespace {

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

} // namespace

std::string percentEncode(std::string_view value) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string encoded;
    encoded.reserve(value.size());
    for (unsigned char c : value) {
        if (isUnreserved(c)) {
            encoded.push_back(char(c));
        } else {
            encoded.push_back('%');
            encoded.push_back(digits[c >> 4]);
            encoded.push_back(digits[c & 0x0F]);
        }
    }
    return encoded;
}

URLBuilder::URLBuilder(std::string_view base) {
    if (const size_t hash = base.find('#'); hash != std::string_view::npos) {
        fragment_ = base.substr(hash);
        base = base.substr(0, hash);
    }
    if (const size_t question = base.find('?'); question != std::string_view::npos) {
        query_ = base.substr(question + 1);
        base = base.substr(0, question);
    }
    path_ = base;
}

URLBuilder& URLBuilder::path(std::string_view segment) {
    if (segment.empty() || segment == "." || segment == "..")
        throw std::invalid_argument("\"" + std::string(segment) +
                                    "\" can't be used as part of a web address; give a real name or id.");
    if (path_.empty() || path_.back() != '/') path_.push_back('/');
    path_ += percentEncode(segment);
    return *this;
}

URLBuilder& URLBuilder::query(std::string_view name, std::string_view value) {
    if (!query_.empty()) query_.push_back('&');
    query_ += percentEncode(name);
    query_.push_back('=');
    query_ += percentEncode(value);
    return *this;
}

std::string URLBuilder::build() const {
    std::string url = path_;
    if (!query_.empty()) url += "?" + query_;
    return url + fragment_;
}

} // namespace lumo
