/*
 * Keeps the member's session as JSON text in one item of the secret store and checks it on the way
 * in and out. save refuses an invalid or expired session before anything is written, and load
 * parses, validates and then checks the expiry of what it finds. Failures of the secret store come
 * out as MemberAuthError with the kind of access that failed and the store's status.
 */
#include "signin/KeychainMemberAuthSessionStore.h"

#include "signin/MemberAuthError.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

// A session without an expiry time never expires; one that expires exactly now already has.
bool isExpired(const VantorMemberSession& session, double now) {
    return session.expiresAt && *session.expiresAt <= now;
}

} // namespace

KeychainMemberAuthSessionStore::KeychainMemberAuthSessionStore(SecretStore& secrets, const Clock& clock,
                                                               std::string service, std::string account)
    : secrets_(secrets), clock_(clock), service_(std::move(service)), account_(std::move(account)) {}

std::optional<VantorMemberSession> KeychainMemberAuthSessionStore::load() {
    std::optional<std::string> bytes;
    try {
        bytes = secrets_.read(service_, account_);
    } catch (const SecretStoreError& error) {
        // An unreachable keyring isn't one that holds no session: a member signed in on the desktop
        // learns why a process outside it (an agent's server over ssh) can't find the session.
        throw MemberAuthError::sessionStoreFailure(MemberAuthError::SessionAccess::read, error.status());
    }
    if (!bytes) return std::nullopt;

    VantorMemberSession session;
    try {
        // Text that isn't JSON and JSON that isn't a session both end as a corrupt session. The
        // item isn't removed, so the next load reports it again.
        session = VantorMemberSession::fromJSON(nlohmann::json::parse(*bytes));
    } catch (const std::exception&) {
        throw MemberAuthError::corruptStoredSession();
    }
    if (!session.isValid()) throw MemberAuthError::corruptStoredSession();
    if (isExpired(session, clock_.now())) {
        // Removes the item so that it isn't found again. If the removal fails, load throws that
        // failure instead of returning none.
        clear();
        return std::nullopt;
    }
    return session;
}

void KeychainMemberAuthSessionStore::save(const VantorMemberSession& session) {
    if (!session.isValid() || isExpired(session, clock_.now())) throw MemberAuthError::invalidSession();
    std::string bytes;
    try {
        // dump throws on text that isn't valid UTF-8, so such a session counts as invalid and
        // never reaches the store.
        bytes = session.toJSON().dump();
    } catch (const std::exception&) {
        throw MemberAuthError::invalidSession();
    }
    try {
        secrets_.write(service_, account_, "Vantor Lumo member session", bytes);
    } catch (const SecretStoreError& error) {
        throw MemberAuthError::sessionStoreFailure(MemberAuthError::SessionAccess::write, error.status());
    }
}

void KeychainMemberAuthSessionStore::clear() {
    try {
        secrets_.remove(service_, account_);
    } catch (const SecretStoreError& error) {
        throw MemberAuthError::sessionStoreFailure(MemberAuthError::SessionAccess::remove, error.status());
    }
}

} // namespace lumo
