#include "base/ProgramModule.h"

#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace lumo {

std::string executableFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return ".";
    std::string full(path, static_cast<size_t>(length));
    const auto slash = full.rfind('/');
    return slash == std::string::npos ? "." : full.substr(0, slash);
}

void* programModuleEntry(const std::string& fileName, const char* symbol, std::string& error) {
    // Never unloaded: the libraries a module brings (GLib among them) cannot be unloaded safely.
    constexpr int flags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
    const std::string beside = executableFolder() + "/" + fileName;
    void* module = dlopen(beside.c_str(), flags);
    if (module == nullptr) {
        const std::string besideError = dlerror();
        module = dlopen(fileName.c_str(), flags);
        if (module == nullptr) {
            error = besideError + "; " + dlerror();
            return nullptr;
        }
    }
    void* entry = dlsym(module, symbol);
    if (entry == nullptr) error = fileName + " has no entry point " + symbol + ".";
    return entry;
}

} // namespace lumo
