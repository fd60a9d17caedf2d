#pragma once

#include "ads/AdAccount.h"
#include "ads/AppleAdsVault.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lumo {

// What the Apple Ads tab shows and allows, from the tab's key state and the model's connection:
// the three-step guide while no client exists, the connection once one does.
struct AppleAdsTabFace {
    struct Inputs {
        bool connected = false; // the model holds an Apple Ads client
        bool signedIn = false;  // a Vantor member can reach the workspace
        bool working = false;
        bool copied = false;
        bool pendingKey = false; // a made key whose public half can be shown
        bool idsParsed = false;
        std::vector<AdAccount> accounts;
        std::optional<int64_t> chosenAccountID;
        std::optional<std::string> chosenAccountName;
        std::optional<std::string> status;      // the tab's own last sentence
        std::optional<std::string> modelStatus; // the model's last Apple Ads sentence
        std::optional<AppleAdsVault::Source> source;
        std::string keyFolder; // where a key file on this computer lies, as shown
    };
    struct AccountOption {
        int64_t id = 0;
        std::string title; // "<name> (<roles>)"
        bool operator==(const AccountOption&) const = default;
    };

    bool connected = false;
    // The guide.
    bool keyMade = false; // step 2 done
    bool idsDone = false; // step 3 done
    std::string keyButton; // "Make key", "Copy key" or "Copied"
    bool idsEnabled = false;
    bool newKeyShown = false;
    bool connectEnabled = false;
    // The connection.
    std::string title; // "Connected" or "Connected to <name>"
    std::vector<AccountOption> accountOptions; // empty unless two or more accounts
    int64_t selectedAccount = 0;               // 0 when none is chosen
    std::optional<std::string> statusLine;
    bool checkEnabled = false; // "Check connection" and "Update now"
    bool keyInVantor = false;  // "Disconnect" is offered, else "Move to Vantor"
    std::string keyWhere;
    bool disconnectEnabled = false;
    bool moveEnabled = false;

    static AppleAdsTabFace of(const Inputs& in);
};

} // namespace lumo
