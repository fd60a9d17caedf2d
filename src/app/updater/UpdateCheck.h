#pragma once

#include <optional>
#include <stop_token>
#include <string>

namespace lumo {

class HTTPClient;

// One update check: reads the appcast, and when it offers a version above this one, downloads that
// release into a private file as it arrives and keeps that file only when its Ed25519 signature
// verifies against the build's key. Nothing unverified is ever kept or offered.
struct UpdateCheck {
    UpdateCheck() = delete;

    // Archives above this size are refused before they are fetched in full.
    static constexpr size_t archiveLimit = 300 * 1024 * 1024;
    static constexpr size_t feedLimit = 2 * 1024 * 1024;

    struct Found {
        std::string version; // as shown to the owner
        std::string path;    // the verified archive
    };

    struct Request {
        std::string feedURL;
        std::string publicKey; // base64, 32 bytes
        std::string currentVersion;
        std::string folder; // where a verified archive is kept
        // Plain http to this machine, which only the tests' fake servers speak; never set by the
        // program itself, so a release build fetches updates over https alone.
        bool loopbackHTTP = false;
    };

    // None when there is nothing newer. Throws LumoError with a sentence for the owner when the
    // feed or the archive cannot be read, is not https, or does not verify.
    static std::optional<Found> run(HTTPClient& http, const Request& request, std::stop_token stop = {});
    // <cache folder>/Vantor Lumo 2/Updates
    static std::string defaultFolder();
};

} // namespace lumo
