#pragma once

#include "base/BrowserOpener.h"

namespace lumo {

// Opens https pages with the desktop's "xdg-open", started by argument vector (never through a
// shell) and left to run on its own: some desktops keep it running as long as the browser.
class XdgBrowserOpener final : public BrowserOpener {
public:
    explicit XdgBrowserOpener(std::string program = "xdg-open");
    bool open(const std::string& url) override;

private:
    std::string program_;
};

} // namespace lumo
