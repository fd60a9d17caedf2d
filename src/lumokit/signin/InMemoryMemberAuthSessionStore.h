#pragma once

#include "base/Clock.h"
#include "signin/MemberAuthSessionStore.h"

#include <mutex>

namespace lumo {

// The session in memory for the life of the object. Loading hands back whatever was saved, even
// when it has expired since.
class InMemoryMemberAuthSessionStore final : public MemberAuthSessionStore {
public:
    explicit InMemoryMemberAuthSessionStore(const Clock& clock,
                                            std::optional<VantorMemberSession> session = {});

    std::optional<VantorMemberSession> load() override;
    void save(const VantorMemberSession& session) override;
    void clear() override;

private:
    const Clock& clock_;
    std::mutex mutex_;
    std::optional<VantorMemberSession> value_;
};

} // namespace lumo
