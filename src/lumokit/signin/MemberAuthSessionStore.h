#pragma once

#include "signin/VantorMemberSession.h"

#include <optional>

namespace lumo {

// Where the member session is kept. Every operation throws MemberAuthError.
class MemberAuthSessionStore {
public:
    virtual ~MemberAuthSessionStore() = default;
    virtual std::optional<VantorMemberSession> load() = 0;
    // Refuses (invalidSession) a session that is not valid or already expired.
    virtual void save(const VantorMemberSession& session) = 0;
    virtual void clear() = 0;
};

} // namespace lumo
