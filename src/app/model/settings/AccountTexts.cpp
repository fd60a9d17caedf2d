/*
 * Chooses the account tab's wording and tones from plain values passed in, without reading the
 * session or the network itself. The connection and summary texts test their conditions in order
 * of precedence, and the first match wins. ascTitle() and ascDetail() begin with the same sign-in
 * test, as do summaryTone() and summaryText() with the enabled flag, so changes to either order
 * must be made in both.
 */
#include "app/model/settings/AccountTexts.h"

#include "app/model/TimeTexts.h"
#include "base/LocaleData.h"
#include "base/ParsedURL.h"

#include <algorithm>

namespace lumo {

std::string AccountTexts::ascTitle(const Connection& connection) {
    // Either a session or a client is enough to get past this. With neither, any problem is
    // ignored and the sign-in is asked for.
    if (!connection.signedIn && !connection.hasClient) return "Needs a Vantor sign-in";
    if (!connection.problem) return "Connected through Vantor";
    // The core reports the missing key inside its "Unexpected data" wording.
    if (connection.problem->find(noWorkspaceKey) != std::string::npos) return "No key in Vantor yet";
    return "Can't reach App Store Connect";
}

std::string AccountTexts::ascDetail(const Connection& connection) {
    if (!connection.signedIn && !connection.hasClient)
        return "Lumo reads your apps and listings through your Vantor workspace.";
    if (connection.problem) return *connection.problem;
    // The source matters only once there is no problem, because a problem's own text has already
    // been returned.
    if (connection.source && connection.source->value == ASCTokenSource::Kind::Case::localKey)
        return "Using the development key " + connection.source->keyID + " from LUMO_ASC_CONFIG.";
    return "Your workspace's Apple key stays in Vantor; Lumo gets a 10-minute pass for each session. Lumo only "
           "reads until you press Upload, Apply or Submit.";
}

std::string AccountTexts::signedInLine(const std::string& baseURL) {
    const auto url = ParsedURL::parse(baseURL);
    return "Signed in \u00b7 " + (url && url->host ? *url->host : std::string());
}

std::string AccountTexts::workspaceTitle(const std::optional<std::string>& workspaceName,
                                         const std::string& workspaceID) {
    return workspaceName && !workspaceName->empty() ? *workspaceName : workspaceID;
}

std::string AccountTexts::workspaceSettingsURL(const std::string& baseURL) {
    std::string url = baseURL;
    // The path has to grow before any query or fragment, so the tail is cut off and put back at
    // the end: "app?x=1" becomes "app/workspace/settings?x=1".
    const auto query = url.find_first_of("?#");
    const std::string tail = query == std::string::npos ? "" : url.substr(query);
    if (query != std::string::npos) url.erase(query);
    // Adds the slash only where it is lacking, so "app" and "app/" give the same result.
    if (url.empty() || url.back() != '/') url += '/';
    return url + "workspace/settings" + tail;
}

std::string AccountTexts::vendorText(const std::optional<std::string>& vendorNumber) {
    return vendorNumber && !vendorNumber->empty() ? *vendorNumber : "Not set";
}

Tone AccountTexts::summaryTone(const Summary& summary) {
    if (!summary.enabled) return Tone::none;
    // A failure outranks the sync history: it is bad even when nothing was ever synced, but a copy
    // that is switched off stays without a tone.
    if (summary.failed) return Tone::bad;
    if (!summary.lastSync) return Tone::okay;
    if (summary.pending && summary.pending->waiting() > 0) return Tone::okay;
    return Tone::good;
}

std::string AccountTexts::summaryText(const Summary& summary, double now) {
    if (!summary.enabled) return "Off \u00b7 nothing is sent";
    if (!summary.lastSync) return "Not synced yet";
    const std::string when = TimeTexts::relative(*summary.lastSync, now);
    // Waiting records take the place of the total. With none waiting the total is added, and
    // without pending figures the line ends after the time.
    if (summary.pending && summary.pending->waiting() > 0)
        return LocaleData::groupedInteger(summary.pending->waiting()) + " waiting \u00b7 last synced " + when;
    std::string text = "Synced " + when;
    if (summary.pending) text += " \u00b7 " + LocaleData::groupedInteger(summary.pending->total) + " records";
    return text;
}

AccountTexts::KindRowText AccountTexts::kindRow(const SyncVerifyReport::KindRow& row) {
    KindRowText text;
    text.matches = row.matches();
    text.kind = row.kind;
    // Changes the row text's own copy; the report keeps its underscores.
    std::replace(text.kind.begin(), text.kind.end(), '_', ' ');
    text.here = std::to_string(row.local.count) + " here";
    // A kind the service left out shows a dash rather than 0, since a count of zero is an answer
    // and a missing one is not.
    text.inVantor = "\u00b7 " + (row.server ? std::to_string(row.server->count) : std::string("\u2014")) + " in Vantor";
    if (!row.server) text.help = "Vantor didn't report this kind";
    return text;
}

std::optional<std::string> AccountTexts::onlyInVantor(const SyncVerifyReport& report) {
    if (report.onlyOnServer.empty()) return std::nullopt;
    return std::to_string(report.onlyOnServer.size()) + " record(s) are only in Vantor; Lumo leaves them alone.";
}

} // namespace lumo
