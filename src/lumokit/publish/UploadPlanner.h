#pragma once

#include "publish/UploadPlan.h"
#include "store/ListingText.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumo {

struct ASCListing;
struct Proposal;
struct PurchaseDraft;

// Turns approved listing texts into App Store Connect edits, with the reasons some can't be sent
// yet. Pure: reads no network, store or clock.
struct UploadPlanner {
    UploadPlanner() = delete;

    // One group of listing fields: App Store Connect attribute name and the field it reads.
    using FieldGroup = std::vector<std::pair<const char*, std::optional<std::string> ListingText::*>>;
    // The relationship a create carries: name, resource type, resource id.
    struct Relation {
        std::string name;
        std::string type;
        std::string id;
    };

    static const FieldGroup& nameFields();
    static const FieldGroup& versionTextFields();
    static const FieldGroup& privacyLinkFields();
    static const FieldGroup& versionLinkFields();

    // The listing steps for the approved `drafts` (planned in the given order), with blockers and
    // warnings; `held` is always empty. Never fails.
    static UploadPlan plan(const ASCListing& listing, const std::vector<ListingText>& drafts);

    // A plan with only warnings: one per locale whose newest approved text has a newer draft waiting.
    static UploadPlan approvedProposals(const std::vector<Proposal>& proposals);

    // The approved drafts the plan has nothing left to send for: none when it has blockers.
    static std::pair<std::vector<Proposal>, std::vector<PurchaseDraft>>
    sentDrafts(const std::vector<Proposal>& proposals, const std::vector<PurchaseDraft>& purchaseDrafts,
               const UploadPlan& plan);

    // The links `source` has and `target` lacks, by attribute name.
    static std::map<std::string, std::string> missingFields(const FieldGroup& group,
                                                            const std::optional<ListingText>& target,
                                                            const std::optional<ListingText>& source);

    // Plans one listing edit. A PATCH of a path already planned joins that step (its own values
    // win), so a localization is never patched twice.
    static void addStep(const std::string& locale, UploadStep::Kind kind, const std::string& method,
                        const std::string& path, std::map<std::string, std::string> fields,
                        const std::optional<Relation>& relation, std::vector<UploadStep>& steps);
};

} // namespace lumo
