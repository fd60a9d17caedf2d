#pragma once

#include <exception>
#include <string>

namespace lumo {

// What the agent reads of a failed tool call: the error's own sentence, whole even when it quotes a
// NUL, with control characters other than line feeds and tabs escaped. Failures of the standard
// library and the JSON library become a plain sentence instead, since their texts name internals
// ("std::bad_alloc", "[json.exception.type_error.302] …") that tell the agent nothing it can act on.
std::string toolErrorText(const std::string& tool, std::exception_ptr error);

} // namespace lumo
