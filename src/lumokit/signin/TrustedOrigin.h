#pragma once

#include "base/ParsedURL.h"

#include <string_view>

namespace lumo {

// Whether a member's token may travel over the URL's scheme: https; plain http only to this
// machine's loopback address while tests run, since that is where their fake web service listens.
bool isTrustedServiceScheme(const ParsedURL& url);

// Where a member's token may go: a URL of a trusted scheme with a host and without user, password,
// query or fragment (a port and a path are fine).
bool isTrustedServiceURL(const ParsedURL& url);
bool isTrustedServiceURL(std::string_view text);

} // namespace lumo
