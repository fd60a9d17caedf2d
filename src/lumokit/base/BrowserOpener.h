#pragma once

#include <string>

namespace lumo {

// Shows a web page in the member's own browser.
class BrowserOpener {
public:
    virtual ~BrowserOpener() = default;
    // False when no browser could be started.
    virtual bool open(const std::string& url) = 0;
};

} // namespace lumo
