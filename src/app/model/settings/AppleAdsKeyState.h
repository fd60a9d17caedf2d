#pragma once

#include "ads/AdAccount.h"
#include "ads/AppleAdsCredentials.h"
#include "ads/AppleAdsVault.h"
#include "app/model/settings/AppleAdsTabFace.h"

#include <QObject>
#include <cstdint>
#include <optional>
#include <qcoro/qcorotask.h>
#include <string>
#include <vector>

namespace lumo {

class AppModel;

// The Apple Ads tab's own state and the work behind its buttons: a key pair made on this computer
// and kept in the keyring until Apple's ids are pasted, connecting it through the Vantor
// workspace (after which no copy stays here), checking the connection, choosing the ad account,
// disconnecting, and moving an older key on this computer into the workspace. Every operation ends
// with a sentence in `status` or silently; none throws. Lives on the GUI thread with its tab.
class AppleAdsKeyState : public QObject {
    Q_OBJECT
public:
    explicit AppleAdsKeyState(AppModel& model, QObject* parent = nullptr);

    const std::optional<AppleAdsCredentials>& pending() const { return pending_; }
    const std::string& idsText() const { return idsText_; }
    void setIDsText(std::string text);
    const std::vector<AdAccount>& accounts() const { return accounts_; }
    const std::optional<std::string>& status() const { return status_; }
    bool working() const { return working_; }
    bool copied() const { return copied_; }
    const std::optional<AppleAdsCredentials>& local() const { return local_; }

    // The public half of the pending key; none when there is no pending key or it does not read.
    const std::optional<std::string>& pendingPublicKey() const { return pendingPublicKey_; }
    std::optional<int64_t> chosenAccountID() const;
    std::optional<std::string> chosenAccountName() const;
    std::optional<AppleAdsVault::KeyIDs> parsedIDs() const;
    // The folder of the key file on this computer.
    std::string keyFolder() const;
    AppleAdsTabFace face() const;

    // What the keyring holds, and the connection check when the model has a client.
    QCoro::Task<> load();
    // A new key pair, kept in the keyring until connected; also replaces a pending key.
    QCoro::Task<> makeKey();
    // The text to put on the clipboard (the public key); marks it copied.
    std::string copyPublicKey();
    QCoro::Task<> connectKey();
    QCoro::Task<> checkConnection();
    QCoro::Task<> updateNow();
    QCoro::Task<> chooseAccount(int64_t accountID);
    QCoro::Task<> disconnect();
    QCoro::Task<> moveToVantor();

    // The account a new connection uses: the first whose name does not contain "basic" (any
    // case), else the first; none for an empty list.
    static std::optional<AdAccount> pickAccount(const std::vector<AdAccount>& accounts);

Q_SIGNALS:
    void changed();

private:
    void setPending(std::optional<AppleAdsCredentials> value);
    void setStatus(std::optional<std::string> value);
    void setWorking(bool value);
    void setAccounts(std::vector<AdAccount> value);
    // Ends a long operation with a sentence.
    void finishWith(std::string sentence);

    AppModel& model_;
    std::optional<AppleAdsCredentials> pending_;
    std::optional<std::string> pendingPublicKey_;
    std::string idsText_;
    std::vector<AdAccount> accounts_;
    std::optional<std::string> status_;
    bool working_ = false;
    bool copied_ = false;
    std::optional<AppleAdsCredentials> local_;
};

} // namespace lumo
