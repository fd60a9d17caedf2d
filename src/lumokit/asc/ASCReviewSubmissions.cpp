// Taking a purchase out of the app's review submissions that were not sent.
#include "asc/AppStoreConnect.h"
#include "base/Base64.h"
#include "base/Text.h"
#include "base/URLBuilder.h"

#include <set>

namespace lumo {

namespace {

// A review submission item's id is base64url of "a|b|<version id>"; none for any other form.
std::optional<std::string> itemVersionID(const std::string& itemID) {
    const auto decoded = base64URLDecode(itemID);
    if (!decoded || !Text::isValidUTF8(*decoded)) return std::nullopt;
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= decoded->size()) {
        std::size_t end = decoded->find('|', start);
        if (end == std::string::npos) end = decoded->size();
        if (end > start) parts.push_back(decoded->substr(start, end - start));
        start = end + 1;
    }
    if (parts.size() != 3) return std::nullopt;
    return parts[2];
}

bool wasSubmitted(const ASCResource& submission) {
    const JSONValue* submitted = submission.attribute("submittedDate");
    return submitted && submitted->is_string();
}

} // namespace

int AppStoreConnect::unqueuePurchase(const std::string& appID, const std::string& purchaseID) {
    std::set<std::string> waitingVersions;
    for (const Resource& version : all("/v2/inAppPurchases/" + segment(purchaseID) + "/versions")) {
        if (version.string("state") == "READY_FOR_REVIEW") waitingVersions.insert(version.id);
    }
    if (waitingVersions.empty()) return 0;

    int removed = 0;
    const auto submissions = all("/v1/reviewSubmissions?filter[app]=" + percentEncode(appID) +
                                 "&filter[state]=READY_FOR_REVIEW&limit=20");
    for (const Resource& submission : submissions) {
        if (wasSubmitted(submission)) continue;
        for (const Resource& item :
             all("/v1/reviewSubmissions/" + segment(submission.id) + "/items?limit=50")) {
            const auto versionID = itemVersionID(item.id);
            if (!versionID || !waitingVersions.count(*versionID)) continue;
            send("/v1/reviewSubmissionItems/" + segment(item.id), "DELETE");
            ++removed;
        }
    }
    return removed;
}

} // namespace lumo
