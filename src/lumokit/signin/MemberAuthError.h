#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace lumo {

// Why a member sign-in, code exchange, session store or configuration failed. The text (what())
// is the sentence the window shows.
class MemberAuthError : public std::runtime_error {
public:
    enum class Kind {
        invalidConfiguration,
        callbackError,
        httpFailure,
        sessionStoreFailure,
        insecureOrigin,
        invalidURL,
        authNotConfigured,
        browserUnavailable,
        browserCancelled,
        invalidCallback,
        stateMismatch,
        missingAuthorizationCode,
        invalidResponse,
        invalidSession,
        corruptStoredSession,
    };

    static MemberAuthError invalidConfiguration(std::string message);
    static MemberAuthError callbackError(std::string message);
    // Which use of the session store failed.
    enum class SessionAccess { read, write, remove };

    static MemberAuthError httpFailure(int status, std::optional<std::string> message);
    // The secret store's status (SecretStoreError) in words, with what to do about it.
    static MemberAuthError sessionStoreFailure(SessionAccess access, std::int32_t status);
    // The system's secure random source failed (its status carried), so no sign-in can start.
    static MemberAuthError randomSourceFailure(std::int32_t status);
    static MemberAuthError insecureOrigin();
    static MemberAuthError invalidURL();
    static MemberAuthError authNotConfigured();
    static MemberAuthError browserUnavailable();
    static MemberAuthError browserCancelled();
    static MemberAuthError invalidCallback();
    static MemberAuthError stateMismatch();
    static MemberAuthError missingAuthorizationCode();
    static MemberAuthError invalidResponse();
    static MemberAuthError invalidSession();
    static MemberAuthError corruptStoredSession();

    Kind kind() const noexcept { return kind_; }
    // The HTTP status of httpFailure, or the secret store's status of sessionStoreFailure.
    int status() const noexcept { return status_; }
    // The carried message of invalidConfiguration, callbackError and httpFailure.
    const std::optional<std::string>& message() const noexcept { return message_; }

    bool operator==(const MemberAuthError& other) const noexcept {
        return kind_ == other.kind_ && status_ == other.status_ && message_ == other.message_ &&
               std::string_view(what()) == other.what();
    }

private:
    MemberAuthError(Kind kind, int status, std::optional<std::string> message, const std::string& text);

    Kind kind_;
    int status_;
    std::optional<std::string> message_;
};

// Why the web service refused to renew a session, or why a renewed one was not taken.
class MemberAuthRefreshError : public std::runtime_error {
public:
    enum class Kind {
        sessionExpired,
        sessionRevoked,
        membershipInactive,
        notAuthorized,
        rateLimited,
        identityMismatch
    };

    explicit MemberAuthRefreshError(Kind kind);

    Kind kind() const noexcept { return kind_; }
    // Every refusal but rate limiting means the member has to sign in again.
    bool requiresSignIn() const noexcept { return kind_ != Kind::rateLimited; }

    bool operator==(const MemberAuthRefreshError& other) const noexcept { return kind_ == other.kind_; }

private:
    Kind kind_;
};

} // namespace lumo
