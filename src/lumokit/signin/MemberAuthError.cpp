/*
 * Builds the sign-in errors together with the sentence each one shows. Named functions pair a kind
 * with its text, and the constructor behind them is private, so a throw site cannot combine the
 * two differently. Status stays 0 and the message stays empty where a kind carries neither.
 * Refresh refusals are a separate type whose text follows from the kind alone.
 */
#include "signin/MemberAuthError.h"

#include "base/SecretStore.h"

namespace lumo {

MemberAuthError::MemberAuthError(Kind kind, int status, std::optional<std::string> message,
                                 const std::string& text)
    : std::runtime_error(text), kind_(kind), status_(status), message_(std::move(message)) {}

MemberAuthError MemberAuthError::invalidConfiguration(std::string message) {
    // Copied before the move: the constructor takes the message by value and the text by
    // reference, so handing it the same string for both could leave the text referring to a string
    // already moved from.
    const std::string text = message;
    return MemberAuthError(Kind::invalidConfiguration, 0, std::move(message), text);
}

MemberAuthError MemberAuthError::callbackError(std::string message) {
    const std::string text = message;
    return MemberAuthError(Kind::callbackError, 0, std::move(message), text);
}

MemberAuthError MemberAuthError::httpFailure(int status, std::optional<std::string> message) {
    // Only an absent message gets the generic sentence: status 503 without one reads "Vantor
    // authentication failed (HTTP 503)." and message() stays empty. The text must be built before
    // message is moved below.
    const std::string text =
        message ? *message : "Vantor authentication failed (HTTP " + std::to_string(status) + ").";
    return MemberAuthError(Kind::httpFailure, status, std::move(message), text);
}

namespace {

// Supplies the participle that completes "could not be ..." in sessionStoreFailure, which is why
// write reads "stored" rather than "written".
const char* sessionAccessText(MemberAuthError::SessionAccess access) {
    switch (access) {
    case MemberAuthError::SessionAccess::read:
        return "read";
    case MemberAuthError::SessionAccess::write:
        return "stored";
    case MemberAuthError::SessionAccess::remove:
        return "removed";
    }
    // Reached only by a value outside the enumerators. An empty text keeps the concatenation in
    // sessionStoreFailure defined, which a null pointer would not. Without a default label,
    // compilers can warn when a new enumerator has no case.
    return "";
}

} // namespace

MemberAuthError MemberAuthError::sessionStoreFailure(SessionAccess access, std::int32_t status) {
    return MemberAuthError(Kind::sessionStoreFailure, status, std::nullopt,
                           std::string("The device-only session could not be ") + sessionAccessText(access) +
                               ": " + SecretStoreError::problem(status));
}

// Reported under the kind sessionStoreFailure, so code that switches on kind() handles it together
// with store failures; the text tells them apart.
MemberAuthError MemberAuthError::randomSourceFailure(std::int32_t status) {
    return MemberAuthError(Kind::sessionStoreFailure, status, std::nullopt,
                           "Sign-in could not start: the system's secure random source failed. Try again.");
}

MemberAuthError MemberAuthError::insecureOrigin() {
    return MemberAuthError(Kind::insecureOrigin, 0, std::nullopt,
                           "Vantor member sign-in requires a trusted HTTPS origin.");
}

MemberAuthError MemberAuthError::invalidURL() {
    return MemberAuthError(Kind::invalidURL, 0, std::nullopt, "The authentication endpoint is invalid.");
}

MemberAuthError MemberAuthError::authNotConfigured() {
    return MemberAuthError(Kind::authNotConfigured, 0, std::nullopt,
                           "Member sign-in is not configured for this Vantor instance.");
}

MemberAuthError MemberAuthError::browserUnavailable() {
    return MemberAuthError(Kind::browserUnavailable, 0, std::nullopt,
                           "The system browser could not start authentication.");
}

MemberAuthError MemberAuthError::browserCancelled() {
    return MemberAuthError(Kind::browserCancelled, 0, std::nullopt, "Authentication was cancelled.");
}

MemberAuthError MemberAuthError::invalidCallback() {
    return MemberAuthError(Kind::invalidCallback, 0, std::nullopt,
                           "The authentication callback was invalid.");
}

MemberAuthError MemberAuthError::stateMismatch() {
    return MemberAuthError(Kind::stateMismatch, 0, std::nullopt,
                           "The authentication response did not match this sign-in request.");
}

MemberAuthError MemberAuthError::missingAuthorizationCode() {
    return MemberAuthError(Kind::missingAuthorizationCode, 0, std::nullopt,
                           "The authentication response did not contain a one-time code.");
}

// Used when a 2xx answer has a body that cannot be read; answers with another status become
// httpFailure instead.
MemberAuthError MemberAuthError::invalidResponse() {
    return MemberAuthError(Kind::invalidResponse, 0, std::nullopt,
                           "Vantor returned an invalid authentication response.");
}

// Covers both a session received from the service and one handed to refresh that is not valid.
MemberAuthError MemberAuthError::invalidSession() {
    return MemberAuthError(Kind::invalidSession, 0, std::nullopt,
                           "Vantor returned an invalid member session.");
}

MemberAuthError MemberAuthError::corruptStoredSession() {
    return MemberAuthError(Kind::corruptStoredSession, 0, std::nullopt,
                           "The stored member session is unreadable and requires sign-in again.");
}

namespace {

// membershipInactive is the one sentence besides rateLimited that does not ask for a new sign-in,
// although requiresSignIn() is true for it as well.
const char* refreshText(MemberAuthRefreshError::Kind kind) {
    using Kind = MemberAuthRefreshError::Kind;
    switch (kind) {
    case Kind::sessionExpired:
        return "Your Vantor session expired. Sign in again.";
    case Kind::sessionRevoked:
        return "Your Vantor session was signed out. Sign in again.";
    case Kind::membershipInactive:
        return "Your owner or administrator access to this workspace is no longer active.";
    case Kind::notAuthorized:
        return "Vantor did not accept this session for this workspace. Sign in again.";
    case Kind::rateLimited:
        return "Too many session refresh attempts. Try again shortly.";
    case Kind::identityMismatch:
        return "Vantor returned a session for a different member. Sign in again.";
    }
    // Not null, because std::runtime_error must be given a real string.
    return "";
}

} // namespace

// With the text fixed by the kind, comparing kinds is enough for equality.
MemberAuthRefreshError::MemberAuthRefreshError(Kind kind)
    : std::runtime_error(refreshText(kind)), kind_(kind) {}

} // namespace lumo
