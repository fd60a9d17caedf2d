/*
 * Carries out one update check from feed to saved archive. run() fetches the feed into memory,
 * picks a newer release, and streams its archive into an UpdateDownload, which owns a temporary
 * file and deletes it on destruction unless keepAs() has renamed it. The order matters: address
 * and announced size are tested before the download, length and signature after it, and only then
 * does the file get its final name. Failures leave as exceptions, and the temporary file goes with
 * them.
 */
#include "app/updater/UpdateCheck.h"

#include "app/updater/Appcast.h"
#include "app/updater/UpdateSignature.h"
#include "base/AppFolders.h"
#include "base/HTTPClient.h"
#include "base/LumoError.h"
#include "base/ParsedURL.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <system_error>
#include <sys/mman.h>
#include <unistd.h>

namespace lumo {

namespace {

// https; http to this machine only when the request allows it (the tests' fakes).
bool updateAddressAllowed(const std::string& url, bool loopbackHTTP) {
    const std::optional<ParsedURL> parsed = ParsedURL::parse(url);
    if (!parsed || !parsed->scheme || !parsed->hasHost()) return false;
    return *parsed->scheme == "https" || (loopbackHTTP && *parsed->scheme == "http" && parsed->isLoopback());
}

// Gives both requests the same error sentences. Anything but 200 is a failure, including other
// success codes such as 206, which would mean only part of the content.
HTTPResponse updateSend(HTTPClient& http, HTTPRequest& request, const char* what, std::stop_token stop) {
    HTTPResponse response;
    try {
        response = http.send(request, stop);
    } catch (const TransportError& error) {
        throw LumoError::network(std::string("Lumo couldn't reach the ") + what + ": " + error.message());
    }
    if (response.status != 200)
        throw LumoError::http(response.status, std::string("The ") + what + " answered HTTP " +
                                                   std::to_string(response.status) + ".");
    return response;
}

// Holds the whole body in memory, which is why the caller must give a limit; the archive goes
// through a bodySink instead.
std::string updateFetch(HTTPClient& http, const std::string& url, size_t limit, const char* what,
                        std::stop_token stop) {
    HTTPRequest request;
    request.url = url;
    request.maxResponseBytes = limit;
    return std::move(updateSend(http, request, what, stop).body);
}

bool updatePlainNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == '_';
}

// The archive's file name from its address, with only plain characters kept; the fallback name's
// version comes from the feed, so it is cut down the same way.
std::string updateFileName(const std::string& url, const std::string& version) {
    // Without a slash rfind() returns npos, and npos + 1 wraps to 0, so the whole path is taken. A
    // path of "/dl/lumo+2.zip" ends up as "lumo2.zip".
    const std::optional<ParsedURL> parsed = ParsedURL::parse(url);
    std::string name = parsed ? parsed->path.substr(parsed->path.rfind('/') + 1) : std::string();
    std::erase_if(name, [](char c) { return !updatePlainNameCharacter(c); });
    // A slash can't survive the filter, and a leading dot is turned down here, so names such as
    // ".." can't lead out of the update folder and no hidden file is made. An address ending in
    // "/" also gets the fallback name.
    if (!name.empty() && name.front() != '.') return name;
    // Capped at 64 characters to keep the file name short; "2.1 beta" becomes "2.1beta".
    std::string plainVersion = version.substr(0, 64);
    std::erase_if(plainVersion, [](char c) { return !updatePlainNameCharacter(c); });
    return "vantor-lumo-" + plainVersion + ".update";
}

// A file only this user can read, made fresh in the update folder; removed again unless kept.
class UpdateDownload {
public:
    explicit UpdateDownload(const std::string& folder) {
        namespace fs = std::filesystem;
        // A folder that can't be made is told as a sentence, not in the file-system library's words.
        const std::string unusable =
            "Lumo couldn't save the update in " + folder + ". Make that folder writable, then check again.";
        std::error_code error;
        fs::create_directories(folder, error);
        // Applied to a folder that already existed too, so its access is narrowed to the owner
        // each time.
        if (!error) fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
        if (error) throw LumoError::badData(unusable);
        // The temporary file lies in the folder where the archive will stay, so keepAs() can
        // rename it within one file system instead of copying.
        std::string path = (fs::path(folder) / ".download-XXXXXX").string();
        // mkstemp() writes the chosen name over the X characters, so it needs the string's own
        // buffer.
        descriptor_ = ::mkstemp(path.data()); // 0600, created anew
        if (descriptor_ < 0) throw LumoError::badData(unusable);
        // Set only once the file exists. If the constructor throws earlier, the destructor doesn't
        // run, and there is no file to remove.
        path_ = std::move(path);
    }
    ~UpdateDownload() {
        if (descriptor_ >= 0) ::close(descriptor_);
        if (!kept_) ::unlink(path_.c_str());
    }
    // A copy would close the same descriptor and unlink the same path a second time.
    UpdateDownload(const UpdateDownload&) = delete;
    UpdateDownload& operator=(const UpdateDownload&) = delete;

    // write() may take only part of a piece: if 600 of 1,000 bytes go out, the loop comes round
    // with the other 400. A call interrupted by a signal is repeated; any other failure returns
    // false, with size_ still counting just the bytes written.
    bool append(std::string_view piece) {
        while (!piece.empty()) {
            const ssize_t written = ::write(descriptor_, piece.data(), piece.size());
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) return false;
            piece.remove_prefix(static_cast<size_t>(written));
            size_ += static_cast<size_t>(written);
        }
        return true;
    }
    size_t size() const { return size_; }

    // Checks the signature over the file's bytes, mapped rather than read into memory.
    bool verifies(const std::string& publicKey, const std::string& signature) const {
        // mmap() refuses a length of zero, so an empty file is verified as an empty text without a
        // mapping.
        if (size_ == 0) return UpdateSignature::verify(publicKey, {}, signature);
        void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, descriptor_, 0);
        if (mapped == MAP_FAILED) return false;
        const bool verified = UpdateSignature::verify(
            publicKey, std::string_view(static_cast<const char*>(mapped), size_), signature);
        ::munmap(mapped, size_);
        return verified;
    }

    std::string keepAs(const std::string& name) {
        const std::string target = (std::filesystem::path(path_).parent_path() / name).string();
        // The bytes are flushed to disk before the rename, so the final name doesn't come to stand
        // for data still unwritten. rename() replaces an earlier archive of the same name.
        if (::fsync(descriptor_) != 0 || ::rename(path_.c_str(), target.c_str()) != 0)
            throw LumoError::badData("Lumo couldn't save the update as " + target + ".");
        // Set only after the rename succeeded; if it fails, the exception leaves kept_ false and
        // the destructor deletes the temporary file.
        kept_ = true;
        return target;
    }

private:
    std::string path_;
    int descriptor_ = -1;
    size_t size_ = 0;
    bool kept_ = false;
};

} // namespace

std::optional<UpdateCheck::Found> UpdateCheck::run(HTTPClient& http, const Request& request,
                                                   std::stop_token stop) {
    if (!updateAddressAllowed(request.feedURL, request.loopbackHTTP))
        throw LumoError::badData("The update feed must be an https address.");
    const std::vector<Appcast::Item> items =
        Appcast::parse(updateFetch(http, request.feedURL, feedLimit, "update feed", stop));
    const std::optional<Appcast::Item> item = Appcast::newest(items, request.currentVersion);
    if (!item) return std::nullopt;
    // The archive's address comes from the feed and may name another host, so it has to pass the
    // same test as the feed's own.
    if (!updateAddressAllowed(item->url, request.loopbackHTTP))
        throw LumoError::badData("The download of Vantor Lumo " + item->shortVersion +
                                 " is not an https address, so Lumo did not fetch it.");
    // Refuses on the announced length before any file is made. An item without a length gets past
    // here and is bound by maxResponseBytes alone.
    if (item->length && static_cast<uint64_t>(*item->length) > archiveLimit)
        throw LumoError::badData("The download of Vantor Lumo " + item->shortVersion +
                                 " is larger than Lumo accepts.");
    UpdateDownload download(request.folder);
    HTTPRequest fetch;
    fetch.url = item->url;
    fetch.maxResponseBytes = archiveLimit;
    // A download longer than the feed announced is cut off as soon as it passes that length.
    bool tooLong = false;
    fetch.bodySink = [&download, &tooLong, length = item->length](std::string_view piece) {
        // Tested before writing: with 1,000 bytes announced and 900 saved, a piece of 200 would
        // make 1,100, so it is not written. Without an announced length this stays false.
        tooLong = length && download.size() + piece.size() > static_cast<uint64_t>(*length);
        return !tooLong && download.append(piece);
    };
    const std::string refused = "The download of Vantor Lumo " + item->shortVersion +
                                " does not carry this build's signature, so Lumo discarded it.";
    try {
        updateSend(http, fetch, "update download", stop);
    } catch (const LumoError&) {
        // The sink returns false both for a surplus and for a failed write. tooLong tells them
        // apart, so only the surplus is reported as a refused archive and other errors pass on
        // unchanged.
        if (tooLong) throw LumoError::badData(refused);
        throw;
    }
    // Also catches a download that ended short of the announced length. The sizes are compared
    // first, which spares the signature check when they differ.
    if ((item->length && download.size() != static_cast<uint64_t>(*item->length)) ||
        !download.verifies(request.publicKey, item->signature))
        throw LumoError::badData(refused);
    // Reached only with a verified file. The shown version is reported, while the comparison in
    // newest() used the build version.
    return Found{item->shortVersion, download.keepAs(updateFileName(item->url, item->shortVersion))};
}

std::string UpdateCheck::defaultFolder() {
    // Only an absolute path is accepted; an unset, empty or relative value falls back to .cache in
    // the home folder.
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string base = cache && cache[0] == '/' ? std::string(cache) : AppFolders::home() + "/.cache";
    return base + "/Vantor Lumo 2/Updates";
}

} // namespace lumo
