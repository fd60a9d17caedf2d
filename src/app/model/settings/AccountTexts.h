#pragma once

#include "app/model/sync/SyncPending.h"
#include "app/model/Tone.h"
#include "asc/ASCTokenSource.h"
#include "sync/SyncReports.h"

#include <optional>
#include <string>

namespace lumo {

// What the Settings window's account tab says: the App Store Connect row, the signed-in row, the
// summary line of the workspace copy and the rows of its comparison table.
struct AccountTexts {
    AccountTexts() = delete;

    static constexpr const char* noWorkspaceKey =
        "Your Vantor workspace has no App Store Connect key yet. Add it in Vantor: Settings \u2192 Apple.";

    struct Connection {
        bool signedIn = false; // a member session is held
        bool hasClient = false;
        std::optional<std::string> problem;
        std::optional<ASCTokenSource::Kind> source;
    };
    static std::string ascTitle(const Connection& connection);
    static std::string ascDetail(const Connection& connection);
    // The check mark stands only for a client without a problem.
    static bool ascConnected(const Connection& connection) { return connection.hasClient && !connection.problem; }

    // "Signed in · " and the host of the session's address (nothing after the dot without one).
    static std::string signedInLine(const std::string& baseURL);
    static std::string workspaceTitle(const std::optional<std::string>& workspaceName, const std::string& workspaceID);
    // The session's address with "workspace/settings" appended as a path component.
    static std::string workspaceSettingsURL(const std::string& baseURL);
    static std::string vendorText(const std::optional<std::string>& vendorNumber);

    struct Summary {
        bool enabled = false;
        bool failed = false;
        std::optional<double> lastSync;
        std::optional<SyncPending> pending;
    };
    static Tone summaryTone(const Summary& summary);
    static std::string summaryText(const Summary& summary, double now);

    // One row of the comparison table.
    struct KindRowText {
        bool matches = false;
        std::string kind;     // underscores read as spaces
        std::string here;     // "<n> here"
        std::string inVantor; // "· <n> in Vantor", a dash when the service reported nothing
        std::string help;     // "Vantor didn't report this kind" when it reported nothing
    };
    static KindRowText kindRow(const SyncVerifyReport::KindRow& row);
    // The sentence under the table, none when every record of the workspace is here too.
    static std::optional<std::string> onlyInVantor(const SyncVerifyReport& report);
};

} // namespace lumo
