/*
 * Holds at most one session behind a mutex that load, save and clear each take, so threads can
 * share the store.
 */
#include "signin/InMemoryMemberAuthSessionStore.h"

#include "signin/MemberAuthError.h"

namespace lumo {

InMemoryMemberAuthSessionStore::InMemoryMemberAuthSessionStore(const Clock& clock,
                                                               std::optional<VantorMemberSession> session)
    : clock_(clock), value_(std::move(session)) {}

std::optional<VantorMemberSession> InMemoryMemberAuthSessionStore::load() {
    std::lock_guard lock(mutex_);
    return value_;
}

void InMemoryMemberAuthSessionStore::save(const VantorMemberSession& session) {
    const double now = clock_.now();
    // A session expiring exactly now is already refused. The check comes before the assignment, so
    // a refused session leaves the earlier one in place.
    if (!session.isValid() || (session.expiresAt && *session.expiresAt <= now))
        throw MemberAuthError::invalidSession();
    std::lock_guard lock(mutex_);
    value_ = session;
}

void InMemoryMemberAuthSessionStore::clear() {
    std::lock_guard lock(mutex_);
    value_.reset();
}

} // namespace lumo
