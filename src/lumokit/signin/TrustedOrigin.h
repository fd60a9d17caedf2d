#pragma once

#include "base/ParsedURL.h"

#include <string_view>

namespace lumo {

// Where a member's token may go: an https URL with a host and without user, password, query or
// fragment (a port and a path are fine). Plain http is accepted only for this machine's loopback
// address, which is where the tests' fake web service listens.
bool isTrustedServiceURL(const ParsedURL& url);
bool isTrustedServiceURL(std::string_view text);

} // namespace lumo
