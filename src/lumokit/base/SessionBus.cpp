#include "base/SessionBus.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace lumo {

bool SessionBus::present() {
    if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        return *address != '\0' && std::string_view(address) != none;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || *runtime == '\0') return false;
    struct stat status {};
    return ::stat((std::string(runtime) + "/bus").c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

void SessionBus::disableWhereAbsent() {
    if (!present()) ::setenv("DBUS_SESSION_BUS_ADDRESS", none, 1);
}

} // namespace lumo
