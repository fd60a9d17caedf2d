#include "app/updater/UpdateCheck.h"

#include "app/updater/Appcast.h"
#include "app/updater/UpdateSignature.h"
#include "base/AppFolders.h"
#include "base/HTTPClient.h"
#include "base/LumoError.h"
#include "base/ParsedURL.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace lumo {

namespace {

// https, or http to this machine for the tests' fakes.
bool updateAddressAllowed(const std::string& url) {
    const std::optional<ParsedURL> parsed = ParsedURL::parse(url);
    if (!parsed || !parsed->scheme || !parsed->hasHost()) return false;
    return *parsed->scheme == "https" || parsed->isLoopback();
}

std::string updateFetch(HTTPClient& http, const std::string& url, size_t limit, const char* what,
                        std::stop_token stop) {
    HTTPRequest request;
    request.url = url;
    request.maxResponseBytes = limit;
    HTTPResponse response;
    try {
        response = http.send(request, stop);
    } catch (const TransportError& error) {
        throw LumoError::network(std::string("Lumo couldn't reach the ") + what + ": " + error.message());
    }
    if (response.status != 200)
        throw LumoError::http(response.status, std::string("The ") + what + " answered HTTP " +
                                                   std::to_string(response.status) + ".");
    return std::move(response.body);
}

// The archive's file name from its address, with only plain characters kept.
std::string updateFileName(const std::string& url, const std::string& version) {
    const std::optional<ParsedURL> parsed = ParsedURL::parse(url);
    std::string name = parsed ? parsed->path.substr(parsed->path.rfind('/') + 1) : std::string();
    std::erase_if(name, [](char c) {
        return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '-' || c == '_');
    });
    if (name.empty() || name.front() == '.') name = "vantor-lumo-" + version + ".update";
    return name;
}

std::string updateKeep(const std::string& folder, const std::string& name, const std::string& bytes) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace);
    const fs::path target = fs::path(folder) / name;
    const fs::path partial = fs::path(folder) / (name + ".partial");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) throw LumoError::badData("Lumo couldn't save the update in " + folder + ".");
    }
    fs::permissions(partial, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    fs::rename(partial, target);
    return target.string();
}

} // namespace

std::optional<UpdateCheck::Found> UpdateCheck::run(HTTPClient& http, const Request& request,
                                                   std::stop_token stop) {
    if (!updateAddressAllowed(request.feedURL))
        throw LumoError::badData("The update feed must be an https address.");
    const std::vector<Appcast::Item> items =
        Appcast::parse(updateFetch(http, request.feedURL, feedLimit, "update feed", stop));
    const std::optional<Appcast::Item> item = Appcast::newest(items, request.currentVersion);
    if (!item) return std::nullopt;
    if (!updateAddressAllowed(item->url))
        throw LumoError::badData("The download of Vantor Lumo " + item->shortVersion +
                                 " is not an https address, so Lumo did not fetch it.");
    if (item->length && static_cast<uint64_t>(*item->length) > archiveLimit)
        throw LumoError::badData("The download of Vantor Lumo " + item->shortVersion +
                                 " is larger than Lumo accepts.");
    const std::string archive = updateFetch(http, item->url, archiveLimit, "update download", stop);
    if ((item->length && archive.size() != static_cast<uint64_t>(*item->length)) ||
        !UpdateSignature::verify(request.publicKey, archive, item->signature))
        throw LumoError::badData("The download of Vantor Lumo " + item->shortVersion +
                                 " does not carry this build's signature, so Lumo discarded it.");
    return Found{item->shortVersion,
                 updateKeep(request.folder, updateFileName(item->url, item->shortVersion), archive)};
}

std::string UpdateCheck::defaultFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string base = cache && cache[0] == '/' ? std::string(cache) : AppFolders::home() + "/.cache";
    return base + "/Vantor Lumo 2/Updates";
}

} // namespace lumo
