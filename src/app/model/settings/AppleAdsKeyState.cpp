/*
 * Keeps the Apple Ads key tab's state and runs the operations behind its buttons. The operations
 * are coroutines on the GUI thread that hand slow work to the worker pool or the connections
 * model, then write the result into the fields and emit changed. A key moves from pending_, where
 * it has no ids yet, into the workspace through connectKey; local_ mirrors a key that the model
 * uses from this computer. After a wait the object may be gone, so a QPointer is tested before any
 * member is touched. face() turns the whole state into what the tab shows.
 */
#include "app/model/settings/AppleAdsKeyState.h"

#include "account/VantorSyncClient.h"
#include "ads/AppleAds.h"
#include "ads/AppleAdsAccess.h"
#include "app/model/AppModel.h"
#include "app/model/ConnectionsModel.h"
#include "app/model/runtime/WorkerPool.h"
#include "app/model/sync/VantorSync.h"
#include "base/Text.h"

#include <QPointer>
#include <algorithm>
#include <filesystem>

namespace lumo {

namespace {

std::string adsErrorText(const std::exception& error) {
    return error.what();
}

} // namespace

AppleAdsKeyState::AppleAdsKeyState(AppModel& model, QObject* parent) : QObject(parent), model_(model) {}

void AppleAdsKeyState::setIDsText(std::string text) {
    // Setting the same text again emits nothing, so a listener that writes the text back on
    // changed can't loop.
    if (idsText_ == text) return;
    idsText_ = std::move(text);
    Q_EMIT changed();
}

// pendingPublicKey_ is derived here and nowhere else, so it can't belong to an earlier key. When
// the private key doesn't read, pending_ stays set but the public key is empty; that is why face()
// and connectKey test the public key.
void AppleAdsKeyState::setPending(std::optional<AppleAdsCredentials> value) {
    pending_ = std::move(value);
    pendingPublicKey_.reset();
    if (pending_) {
        try {
            pendingPublicKey_ = AppleAdsVault::publicKeyPEM(pending_->privateKey);
        } catch (const std::exception&) {
            // A key that does not read counts as no pending key: the owner makes a new one.
        }
    }
    Q_EMIT changed();
}

void AppleAdsKeyState::setStatus(std::optional<std::string> value) {
    status_ = std::move(value);
    Q_EMIT changed();
}

void AppleAdsKeyState::setWorking(bool value) {
    working_ = value;
    Q_EMIT changed();
}

void AppleAdsKeyState::setAccounts(std::vector<AdAccount> value) {
    accounts_ = std::move(value);
    Q_EMIT changed();
}

// Both fields are written before the one signal, so a listener doesn't see the final sentence
// while working is still on.
void AppleAdsKeyState::finishWith(std::string sentence) {
    status_ = std::move(sentence);
    working_ = false;
    Q_EMIT changed();
}

// The key the model is connected with wins over the local copy. A connected key without an account
// id falls through to local_, whose own id may be empty too.
std::optional<int64_t> AppleAdsKeyState::chosenAccountID() const {
    if (model_.connections().adsKey() && model_.connections().adsKey()->adAccountID) return model_.connections().adsKey()->adAccountID;
    if (local_) return local_->adAccountID;
    return std::nullopt;
}

std::optional<std::string> AppleAdsKeyState::chosenAccountName() const {
    if (model_.connections().adsKey() && model_.connections().adsKey()->adAccountName) return model_.connections().adsKey()->adAccountName;
    if (local_) return local_->adAccountName;
    return std::nullopt;
}

std::optional<AppleAdsVault::KeyIDs> AppleAdsKeyState::parsedIDs() const {
    return AppleAdsVault::parseKeyIDs(idsText_);
}

// Only takes the path apart: a key file "/a/b/key" gives "/a/b", whether or not the file exists.
std::string AppleAdsKeyState::keyFolder() const {
    return std::filesystem::path(model_.adsVault().keyFile()).parent_path().string();
}

AppleAdsTabFace AppleAdsKeyState::face() const {
    AppleAdsTabFace::Inputs in;
    in.connected = model_.connections().ads() != nullptr;
    in.signedIn = model_.vantor().isSignedIn();
    in.working = working_;
    in.copied = copied_;
    // Taken from the public key, not from pending_, so a stored key that can't be read leaves the
    // tab at its "Make key" step.
    in.pendingKey = pendingPublicKey_.has_value();
    in.idsParsed = parsedIDs().has_value();
    in.accounts = accounts_;
    in.chosenAccountID = chosenAccountID();
    in.chosenAccountName = chosenAccountName();
    in.status = status_;
    in.modelStatus = model_.connections().adsStatus();
    in.source = model_.connections().adsSource();
    in.keyFolder = keyFolder();
    return AppleAdsTabFace::of(in);
}

std::optional<AdAccount> AppleAdsKeyState::pickAccount(const std::vector<AdAccount>& accounts) {
    if (accounts.empty()) return std::nullopt;
    // Lowercasing first makes "Basic" and "BASIC" match alike. From "Acme Basic" and "Acme" the
    // second is picked; from "Acme Basic" alone, that one is, through the fallback to the front,
    // which exists because an empty list has already returned.
    const auto plain = std::ranges::find_if(accounts, [](const AdAccount& account) {
        return Text::lowercased(account.name).find("basic") == std::string::npos;
    });
    return plain != accounts.end() ? *plain : accounts.front();
}

// Reads the keyring into pending_ first, then the vault into local_, but only when the model's key
// came from this computer. Any other source clears local_, so an old copy can't answer for the
// chosen account.
QCoro::Task<> AppleAdsKeyState::load() {
    QPointer<AppleAdsKeyState> self(this);
    const AppleAdsVault* vault = &model_.adsVault();
    // The worker gets the vault pointer and not this, so its work doesn't depend on the tab still
    // being open.
    std::optional<AppleAdsCredentials> pending = co_await model_.workers().run([vault] { return vault->loadKeychain(); });
    // The QPointer turns null when the object is destroyed during the wait; going on would write
    // to freed members.
    if (!self) co_return;
    setPending(std::move(pending));
    const auto source = model_.connections().adsSource();
    if (source == AppleAdsVault::Source::keychain || source == AppleAdsVault::Source::file) {
        std::optional<AppleAdsVault::Loaded> loaded = co_await model_.workers().run([vault] { return vault->load(); });
        if (!self) co_return;
        local_ = loaded ? std::optional(std::move(loaded->credentials)) : std::nullopt;
    } else {
        local_.reset();
    }
    Q_EMIT changed();
    if (model_.connections().ads()) co_await checkConnection();
}

// The key is saved on the worker before it is shown. If making or saving it throws, pending_ still
// holds the earlier key and only the status changes. The saved credentials have no ids yet;
// connectKey adds them.
QCoro::Task<> AppleAdsKeyState::makeKey() {
    QPointer<AppleAdsKeyState> self(this);
    const AppleAdsVault* vault = &model_.adsVault();
    try {
        AppleAdsCredentials made = co_await model_.workers().run([vault] {
            AppleAdsCredentials credentials;
            credentials.privateKey = AppleAdsVault::newKeyPair().privateKeyPEM;
            vault->save(credentials);
            return credentials;
        });
        if (!self) co_return;
        // The mark belonged to the previous key. This and the status reset are announced by the
        // signal in setPending.
        copied_ = false;
        status_.reset();
        setPending(std::move(made));
    } catch (const std::exception& error) {
        if (self) setStatus(adsErrorText(error));
    }
}

std::string AppleAdsKeyState::copyPublicKey() {
    // Stays on until makeKey produces another key.
    copied_ = true;
    Q_EMIT changed();
    return pendingPublicKey_.value_or(std::string());
}

// Works in stages: store the key in the workspace, connect, list the ad accounts, store the picked
// one, connect again, refresh popularity. A failure ends the run with a sentence but doesn't undo
// earlier stages, so once the first stage has passed the key stays in the workspace.
QCoro::Task<> AppleAdsKeyState::connectKey() {
    const std::optional<AppleAdsVault::KeyIDs> ids = parsedIDs();
    // A public key exists only if pending_ is set, so this test also covers the dereference of
    // pending_ below.
    if (!pendingPublicKey_ || !ids) co_return;
    QPointer<AppleAdsKeyState> self(this);
    setWorking(true);
    // The ids go into a copy. pending_ is cleared only after the workspace has taken the key, so a
    // failed save can be tried again with the same key.
    AppleAdsCredentials key = *pending_;
    key.clientID = ids->clientID;
    key.teamID = ids->teamID;
    key.keyID = ids->keyID;
    const VantorAccount* account = &model_.account();
    const VantorAccount::Server server = model_.vantor().server();
    const AppleAdsVault* vault = &model_.adsVault();
    AppModel& model = model_;
    try {
        // key can be captured by reference because it lives in the coroutine frame, which stays
        // suspended until the worker is done.
        co_await model.workers().run([account, server, vault, &key] {
            const VantorSyncClient service = account->client(server);
            // Must come before the keyring item is deleted: if saving throws, the deletion is
            // skipped and the only copy of the private key survives.
            AppleAdsAccess::saveKey(service, key);
            // The workspace holds the key now; no copy stays on this computer.
            vault->deleteKeychainItem();
        });
    } catch (const std::exception& error) {
        if (self) finishWith(adsErrorText(error));
        co_return;
    }
    if (!self) co_return;
    setPending(std::nullopt);
    co_await model.connections().connectAppleAds();
    if (!self) co_return;
    // Whether the connect worked is read from the client's presence. The shared pointer also keeps
    // that client alive during the worker's call, even if the model drops its own.
    std::shared_ptr<AppleAds> ads = model.connections().ads();
    if (!ads) {
        finishWith("Vantor kept the key, but Lumo couldn't read it back. Try Check connection.");
        co_return;
    }
    std::vector<AdAccount> list;
    try {
        list = co_await model.workers().run([&ads] { return ads->accounts(); });
    } catch (const std::exception& error) {
        if (self) finishWith(adsErrorText(error));
        co_return;
    }
    if (!self) co_return;
    if (list.empty()) {
        finishWith("The key works, but it can't read any ad account. Invite the API user to your account.");
        co_return;
    }
    setAccounts(list);
    // The list isn't empty here, so pickAccount surely returns a value.
    const AdAccount picked = *pickAccount(list);
    try {
        co_await model.workers().run([account, server, &picked] {
            AppleAdsAccess::setAdAccount(account->client(server), picked.id, picked.name);
        });
    } catch (const std::exception& error) {
        if (self) finishWith(adsErrorText(error));
        co_return;
    }
    if (!self) co_return;
    // Connects a second time because the ad account was stored after the first connect.
    co_await model.connections().connectAppleAds();
    if (!self) co_return;
    // Shows the sentence while working stays on; it goes off only after the popularity refresh.
    setStatus("Connected to " + picked.name + ".");
    co_await model.connections().refreshAdsPopularity(false);
    if (self) setWorking(false);
}

// Fetches the account list again and reports the chosen account's roles. Without a client it
// returns silently and leaves working as it was; after a failed fetch the old list stays.
QCoro::Task<> AppleAdsKeyState::checkConnection() {
    std::shared_ptr<AppleAds> ads = model_.connections().ads();
    if (!ads) co_return;
    QPointer<AppleAdsKeyState> self(this);
    setWorking(true);
    std::vector<AdAccount> list;
    try {
        list = co_await model_.workers().run([&ads] { return ads->accounts(); });
    } catch (const std::exception& error) {
        if (self) finishWith(adsErrorText(error));
        co_return;
    }
    if (!self) co_return;
    accounts_ = std::move(list);
    // With no chosen id, or one that isn't listed, nothing matches: with accounts 7 and 9 listed
    // and 5 chosen, the sentence asks to pick an account.
    const std::optional<int64_t> chosen = chosenAccountID();
    const auto listed = std::ranges::find_if(
        accounts_, [&](const AdAccount& account) { return chosen && account.id == *chosen; });
    finishWith(listed != accounts_.end() ? "Checked just now · " + Text::joined(listed->roles, ", ")
                                         : "Connected. Pick the ad account to use.");
}

QCoro::Task<> AppleAdsKeyState::updateNow() {
    QPointer<AppleAdsKeyState> self(this);
    // Written directly, so the signal from setStatus announces both the start and the cleared
    // sentence.
    working_ = true;
    setStatus(std::nullopt);
    AppModel& model = model_;
    co_await model.connections().refreshAdsPopularity(false);
    if (!self) co_return;
    status_ = model.connections().adsStatus();
    setWorking(false);
}

QCoro::Task<> AppleAdsKeyState::chooseAccount(int64_t accountID) {
    const auto found = std::ranges::find_if(accounts_, [&](const AdAccount& account) { return account.id == accountID; });
    if (found == accounts_.end()) co_return;
    // A copy, because accounts_ may be replaced during the waits below and found would then
    // dangle.
    const AdAccount chosen = *found;
    QPointer<AppleAdsKeyState> self(this);
    AppModel& model = model_;
    try {
        // The choice is stored beside the key: in the workspace for a workspace key, else in the
        // copy on this computer.
        if (model.connections().adsSource() == AppleAdsVault::Source::vantor) {
            const VantorAccount* account = &model.account();
            const VantorAccount::Server server = model.vantor().server();
            co_await model.workers().run([account, server, &chosen] {
                AppleAdsAccess::setAdAccount(account->client(server), chosen.id, chosen.name);
            });
        } else if (local_) {
            AppleAdsCredentials updated = *local_;
            updated.adAccountID = chosen.id;
            updated.adAccountName = chosen.name;
            const AppleAdsVault* vault = &model.adsVault();
            co_await model.workers().run([vault, &updated] { vault->save(updated); });
            if (!self) co_return;
            // Replaced only after the save succeeded, so a failed save leaves the earlier choice
            // in place.
            local_ = std::move(updated);
        }
    } catch (const std::exception& error) {
        if (self) setStatus(adsErrorText(error));
        co_return;
    }
    if (!self) co_return;
    co_await model.connections().connectAppleAds();
    if (self) setStatus("Using " + chosen.name + ".");
}

QCoro::Task<> AppleAdsKeyState::disconnect() {
    QPointer<AppleAdsKeyState> self(this);
    setWorking(true);
    AppModel& model = model_;
    const VantorAccount* account = &model.account();
    const VantorAccount::Server server = model.vantor().server();
    try {
        // The key is removed before the model connects again; if removal fails, the connection and
        // the account list stay as they are.
        co_await model.workers().run([account, server] { AppleAdsAccess::removeKey(account->client(server)); });
    } catch (const std::exception& error) {
        if (self) finishWith(adsErrorText(error));
        co_return;
    }
    if (!self) co_return;
    co_await model.connections().connectAppleAds();
    if (!self) co_return;
    accounts_.clear();
    finishWith("Disconnected. Remove the API client in Apple Ads too if you won't use it again.");
}

QCoro::Task<> AppleAdsKeyState::moveToVantor() {
    QPointer<AppleAdsKeyState> self(this);
    setWorking(true);
    AppModel& model = model_;
    std::string sentence;
    try {
        sentence = co_await model.connections().moveAdsKeyToVantor();
    } catch (const std::exception& error) {
        if (self) finishWith("Not moved: " + adsErrorText(error));
        co_return;
    }
    if (!self) co_return;
    // From here the chosen account comes from the model's key alone.
    local_.reset();
    setStatus(std::move(sentence));
    // With a client, the check's own sentence replaces this one. Without one it returns at once,
    // so working has to be switched off below.
    co_await checkConnection();
    if (self) setWorking(false);
}

} // namespace lumo
