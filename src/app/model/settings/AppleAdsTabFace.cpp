/*
 * Turns a snapshot of the tab's inputs into labels and enabled flags, without side effects.
 * Exactly one of two fillers runs, picked by whether a client exists, and the other half keeps its
 * defaults, so its buttons stay disabled.
 */
#include "app/model/settings/AppleAdsTabFace.h"

#include "base/Text.h"

namespace lumo {

namespace {

void fillAdsGuide(AppleAdsTabFace& face, const AppleAdsTabFace::Inputs& in) {
    face.keyMade = in.pendingKey;
    face.idsDone = in.idsParsed;
    face.keyButton = !in.pendingKey ? "Make key" : in.copied ? "Copied" : "Copy key";
    face.idsEnabled = in.pendingKey;
    face.newKeyShown = in.pendingKey;
    // Signing in is required because the key is stored in the workspace.
    face.connectEnabled = in.idsParsed && !in.working && in.signedIn;
    face.statusLine = in.status;
}

void fillAdsConnection(AppleAdsTabFace& face, const AppleAdsTabFace::Inputs& in) {
    face.title = in.chosenAccountName ? "Connected to " + *in.chosenAccountName : "Connected";
    // A single account leaves nothing to choose, so the options stay empty.
    if (in.accounts.size() >= 2)
        for (const AdAccount& account : in.accounts)
            face.accountOptions.push_back({account.id, account.name + " (" + Text::joined(account.roles, ", ") + ")"});
    face.selectedAccount = in.chosenAccountID.value_or(0);
    // The tab's own sentence hides the model's until it is cleared.
    face.statusLine = in.status ? in.status : in.modelStatus;
    face.checkEnabled = !in.working;
    face.keyInVantor = in.source == AppleAdsVault::Source::vantor;
    if (face.keyInVantor) {
        face.keyWhere = "Key kept in Vantor; Lumo gets a one-hour pass when it needs one.";
        face.disconnectEnabled = !in.working;
    } else {
        // An unset source also lands here and reads as the keyring.
        face.keyWhere = in.source == AppleAdsVault::Source::file
                            ? "Key file in " + in.keyFolder + ", on this computer."
                            : "Key kept in your keyring, on this computer.";
        face.moveEnabled = !in.working && in.signedIn;
    }
}

} // namespace

AppleAdsTabFace AppleAdsTabFace::of(const Inputs& in) {
    AppleAdsTabFace face;
    face.connected = in.connected;
    if (in.connected) fillAdsConnection(face, in);
    else fillAdsGuide(face, in);
    return face;
}

} // namespace lumo
