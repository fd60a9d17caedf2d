// URLs from outside (links in answers, the owner's settings): what parses writes back as text that
// parses to the same components.
#include "FuzzText.h"
#include "base/ParsedURL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = lumo::fuzz::text(data, size);
    const auto url = lumo::ParsedURL::parse(text);
    if (!url) return 0;
    const auto again = lumo::ParsedURL::parse(url->text());
    lumo::fuzz::require(again && again->host == url->host && again->port == url->port &&
                            again->path == url->path,
                        "a URL's text reads back as the same host, port and path");
    url->origin();
    url->isLoopback();
    if (const auto base = lumo::ParsedURL::parse("https://api.example.com/v1/apps?x=1"))
        lumo::ParsedURL::resolve(text, *base);
    return 0;
}
