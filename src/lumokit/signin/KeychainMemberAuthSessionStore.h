#pragma once

#include "base/Clock.h"
#include "base/SecretStore.h"
#include "signin/MemberAuthSessionStore.h"

#include <string>

namespace lumo {

// The session as one item of the system's secret store (the Secret Service here), found by
// service and account. A damaged item is reported, never handed out; an expired one is forgotten
// on reading. A secret store that can't be reached holds no session.
class KeychainMemberAuthSessionStore final : public MemberAuthSessionStore {
public:
    static constexpr const char* defaultService = "com.vantor.member-auth.session.v1";
    static constexpr const char* defaultAccount = "member-session";

    KeychainMemberAuthSessionStore(SecretStore& secrets, const Clock& clock,
                                   std::string service = defaultService,
                                   std::string account = defaultAccount);

    std::optional<VantorMemberSession> load() override;
    void save(const VantorMemberSession& session) override;
    void clear() override;

    const std::string& service() const { return service_; }
    const std::string& account() const { return account_; }

private:
    SecretStore& secrets_;
    const Clock& clock_;
    std::string service_;
    std::string account_;
};

} // namespace lumo
