// The web-service kind of ASCTokenSource: App Store Connect tokens issued for the member's
// workspace.
#include "account/SyncError.h"
#include "account/VantorAccount.h"
#include "account/VantorSyncClient.h"
#include "asc/ASCTokenSource.h"
#include "asc/VantorAppleToken.h"
#include "base/LumoError.h"

namespace lumo {

std::shared_ptr<ASCTokenSource> ASCTokenSource::service(VantorSyncClient client) {
    auto fetch = [client = std::move(client)](std::stop_token stop) -> Fetched {
        const auto request =
            VantorSyncClient::memberRequest("POST", client.memberURL("v1/member/lumo/apple-token"), "{}");
        std::string body;
        try {
            body = client.send(request, std::move(stop));
        } catch (const SyncError& error) {
            if (error.kind() == SyncError::Kind::server && error.status() == 404 &&
                error.message().find("no App Store Connect key") != std::string::npos)
                throw LumoError::badData(
                    "Your Vantor workspace has no App Store Connect key yet. Add it in Vantor: "
                    "Settings \u2192 Apple.");
            throw;
        }
        auto answer = VantorAppleToken::decode(body);
        // Taken as expired a minute early, so no token runs out on its way to Apple.
        return {std::move(answer.token), answer.expiresAt - VantorAccount::tokenExpiryMargin,
                std::move(answer.vendorID)};
    };
    return std::make_shared<ASCTokenSource>(Kind::vantor(), std::move(fetch));
}

} // namespace lumo
