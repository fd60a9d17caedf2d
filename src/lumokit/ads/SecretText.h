#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace lumo {

// The text with every occurrence of each secret replaced by "[hidden]": an answer that echoes a
// token or a client secret back must not carry it into an error text.
std::string hidingSecrets(std::string text, std::initializer_list<std::string_view> secrets);

} // namespace lumo
