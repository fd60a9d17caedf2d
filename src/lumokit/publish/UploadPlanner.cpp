/*
 * Compares listing drafts with the live listing and turns the differences into PATCH and POST
 * steps, blockers and warnings. A plan is built in three passes over one shared result: the drafts
 * in their given order, then the main language's links for languages that lack them, then a check
 * for empty What's New texts. Each edit ends in addStep, which numbers the steps and folds a
 * second PATCH of a path into the first, so a later pass can extend an earlier step. A blocker
 * does not end the planning, so steps and blockers can stand side by side. Two further functions
 * match stored proposals and purchase drafts against each other or against a finished plan.
 */
#include "publish/UploadPlanner.h"

#include "asc/ASCListing.h"
#include "asc/AppStoreConnect.h"
#include "asc/ListingRules.h"
#include "base/LumoError.h"
#include "base/ParsedURL.h"
#include "base/RecordJSON.h"
#include "base/Text.h"
#include "store/Proposal.h"
#include "store/PurchaseDraft.h"

#include <algorithm>
#include <set>

namespace lumo {

namespace {

constexpr const char* appInfoLocalizationsPath = "/v1/appInfoLocalizations";
constexpr const char* versionLocalizationsPath = "/v1/appStoreVersionLocalizations";

// Reads an absent text as an empty one, so the comparisons below treat the two alike.
std::string plannerText(const std::optional<std::string>& value) {
    return value.value_or("");
}

// Equal as Unicode text: canonically equivalent spellings count as the same.
bool plannerSameText(const std::optional<std::string>& a, const std::optional<std::string>& b) {
    return Text::compare(plannerText(a), plannerText(b)) == 0;
}

// Returns a pointer into the listing's own languages, null when the locale is not there; it holds
// only while the listing lives and its languages stay unchanged.
const ListingText* plannerLanguage(const ASCListing& listing, const std::string& locale) {
    const auto found = std::find_if(listing.languages.begin(), listing.languages.end(),
                                    [&](const ListingText& language) { return language.locale == locale; });
    return found == listing.languages.end() ? nullptr : &*found;
}

std::optional<ListingText> plannerOptional(const ListingText* text) {
    return text ? std::optional<ListingText>(*text) : std::nullopt;
}

// The attributes of `group` whose draft value is non-empty and differs from the live one.
std::map<std::string, std::string> plannerChanges(const UploadPlanner::FieldGroup& group,
                                                  const ListingText& draft, const ListingText* live) {
    // With no live text, each non-empty draft value counts as a change. An empty draft value is
    // skipped, so a draft can't clear a live field: live subtitle "Fast notes" with an empty draft
    // subtitle yields nothing.
    std::map<std::string, std::string> changes;
    for (const auto& [attribute, field] : group) {
        const std::optional<std::string>& value = draft.*field;
        if (!value || value->empty()) continue;
        if (live && plannerSameText(value, (*live).*field)) continue;
        changes.emplace(attribute, *value);
    }
    return changes;
}

void plannerAddMissing(std::map<std::string, std::string>& changes,
                       const std::map<std::string, std::string>& links) {
    // emplace leaves a key that is already there alone, so a copied link never replaces a value
    // the draft brought.
    for (const auto& [key, value] : links)
        changes.emplace(key, value);
}

// The path of one localization; an id that can't be placed in a path becomes a blocker instead.
std::optional<std::string> plannerLocalizationPath(const char* collection, const std::string& id,
                                                   const std::string& locale,
                                                   std::vector<std::string>& blockers) {
    // segment throws a LumoError for an id it refuses. Catching it here costs this one step only,
    // and the rest of the plan still gets built.
    try {
        return std::string(collection) + "/" + AppStoreConnect::segment(id);
    } catch (const LumoError& error) {
        blockers.push_back(locale + ": " + error.message());
        return std::nullopt;
    }
}

// Builds the plan for one listing. It keeps a reference to the listing, which must outlive it, and
// make moves the result out, so an object serves for one call.
class ListingPlan {
public:
    ListingPlan(const ASCListing& listing, const std::vector<ListingText>& drafts) : listing_(listing) {
        // The main language is looked up before any draft is planned, because three later
        // decisions rest on it: the name a new language falls back to, the links that get copied,
        // and whether a draft was made from the current main wording.
        const std::string& primary = listing.app.primaryLocale;
        liveMain_ = plannerOptional(plannerLanguage(listing, primary));
        mainName_ = liveMain_ && liveMain_->name ? *liveMain_->name : listing.app.name;
        const auto mainDraft = std::find_if(
            drafts.begin(), drafts.end(), [&](const ListingText& draft) { return draft.locale == primary; });
        // A draft of the main language in the same upload counts as the current wording, laid over
        // the live text. Other languages are thus checked against what the main listing will say
        // after the upload, not what it says now.
        mainWording_ = mainDraft != drafts.end() ? std::optional(mainDraft->overlaid(liveMain_)) : liveMain_;
    }

    UploadPlan make(const std::vector<ListingText>& drafts) {
        // Drafts go first, so their steps take the lowest ids in the order given; links added
        // afterwards join a draft's PATCH of the same localization or follow at the end.
        for (const ListingText& draft : drafts)
            planDraft(draft);
        planMissingLinks();
        warnMissingWhatsNew(drafts);
        return std::move(plan_);
    }

private:
    void planDraft(const ListingText& draft) {
        const std::string& locale = draft.locale;
        // A draft that records the main wording it was made from is held to it: if the locale,
        // name, subtitle or keywords differ now, the draft gets this one blocker and no steps. A
        // draft without a source skips the check.
        if (draft.sourceASO && !madeFromMainWording(*draft.sourceASO)) {
            plan_.blockers.push_back(locale +
                                     ": the main listing changed. Have your agent review this language "
                                     "against the new wording and propose it again.");
            return;
        }
        // Rule problems block the upload but do not return, so the owner sees them together with
        // whatever the two planning calls below report.
        for (const std::string& problem : ListingRules::problems(draft))
            plan_.blockers.push_back(locale + ": " + problem);
        const ListingText* live = plannerLanguage(listing_, locale);
        planAppInfo(draft, live);
        planVersionText(draft, live);
    }

    bool madeFromMainWording(const ListingText::ASOSource& source) const {
        // Without any main wording there is nothing to match, so a draft that names a source is
        // then blocked.
        if (!mainWording_) return false;
        return source == ListingText::ASOSource{mainWording_->locale, mainWording_->name,
                                                mainWording_->subtitle, mainWording_->keywords};
    }

    // Plans name and subtitle in one of three ways: a PATCH when the language already has an app
    // info localization, a POST when it has none, or a blocker when the app info can't be edited.
    void planAppInfo(const ListingText& draft, const ListingText* live) {
        const std::string& locale = draft.locale;
        auto changes = plannerChanges(UploadPlanner::nameFields(), draft, live);
        if (!changes.empty() && !listing_.appInfoEditable && live) {
            plan_.blockers.push_back(locale + ": name and subtitle need a new version. " + pendingSentence());
            // Clearing the changes makes both branches below return early for a live language, so
            // it gets this blocker once and not a second one about a new language.
            changes.clear();
        }
        if (live && live->appInfoLocalizationID) {
            if (changes.empty()) return;
            const auto path = plannerLocalizationPath(appInfoLocalizationsPath, *live->appInfoLocalizationID,
                                                      locale, plan_.blockers);
            if (path) add(locale, UploadStep::Kind::updateNameSubtitle, "PATCH", *path, std::move(changes));
            return;
        }
        // A live language without an app info localization is left alone unless the draft changes
        // something. A language that is not live at all goes on even with no changes, because it
        // has to be created.
        if (changes.empty() && live) return;
        if (!listing_.appInfoEditable) {
            plan_.blockers.push_back(locale + ": a new language needs a new version. " + pendingSentence());
        } else if (!listing_.appInfoID) {
            plan_.blockers.push_back(locale + ": App Store Connect has no editable app info.");
        } else {
            // A created localization is given a name in any case: a draft with only a subtitle
            // takes the main language's name, and the warning tells the owner so.
            if (!changes.contains("name")) {
                changes["name"] = mainName_;
                plan_.warnings.push_back(locale + ": no name given, using \"" + mainName_ + "\".");
            }
            // No target is passed, so each non-empty privacy link of the main language is copied
            // to the new one.
            plannerAddMissing(changes, UploadPlanner::missingFields(UploadPlanner::privacyLinkFields(),
                                                                    std::nullopt, liveMain_));
            changes["locale"] = locale;
            add(locale, UploadStep::Kind::addLanguageNameSubtitle, "POST", appInfoLocalizationsPath,
                std::move(changes), UploadPlanner::Relation{"appInfo", "appInfos", *listing_.appInfoID});
        }
    }

    // Plans keywords, description, promotional text and What's New. The order of the checks
    // matters: nothing to change, then a promotion-only edit of a live version, then an editable
    // version, and a blocker for what is left.
    void planVersionText(const ListingText& draft, const ListingText* live) {
        const std::string& locale = draft.locale;
        auto changes = plannerChanges(UploadPlanner::versionTextFields(), draft, live);
        const bool patchable = live && live->versionLocalizationID;
        if (changes.empty() && patchable) return;
        const std::optional<ASCVersion>& version = listing_.version;
        // True for an empty set of changes too, but a patchable language without changes has
        // already returned above.
        const bool onlyPromotion = std::all_of(changes.begin(), changes.end(), [](const auto& change) {
            return change.first == "promotionalText";
        });
        // A live version accepts the promotional text alone. A draft that changes keywords as well
        // falls through to the blocker as a whole, so its promotional text is not sent separately
        // either.
        if (version && ASCVersion::isLiveState(version->state) && onlyPromotion && patchable) {
            patchVersionText(locale, *live->versionLocalizationID, std::move(changes));
            return;
        }
        if (version && ASCVersion::isEditableState(version->state)) {
            if (patchable) {
                patchVersionText(locale, *live->versionLocalizationID, std::move(changes));
                return;
            }
            // Reached when the language has no localization on this version. One is created even
            // if the draft changes nothing, carrying at least the locale and the main language's
            // support and marketing links where it has them.
            plannerAddMissing(changes, UploadPlanner::missingFields(UploadPlanner::versionLinkFields(),
                                                                    std::nullopt, liveMain_));
            changes["locale"] = locale;
            if (!changes.contains("description"))
                plan_.warnings.push_back(locale +
                                         ": Apple needs a description in this language before review.");
            add(locale, UploadStep::Kind::addLanguageVersionText, "POST", versionLocalizationsPath,
                std::move(changes),
                UploadPlanner::Relation{"appStoreVersion", "appStoreVersions", version->id});
            return;
        }
        // An existing language with nothing to change needs no new version; a language that is not
        // live does, even when its draft holds no version text.
        if (changes.empty() && live) return;
        plan_.blockers.push_back(locale + ": keywords and description need a new version. " +
                                 versionSentence());
    }

    void patchVersionText(const std::string& locale, const std::string& localizationID,
                          std::map<std::string, std::string> changes) {
        const auto path =
            plannerLocalizationPath(versionLocalizationsPath, localizationID, locale, plan_.blockers);
        if (path) add(locale, UploadStep::Kind::updateVersionText, "PATCH", *path, std::move(changes));
    }

    // Languages that lack the main language's links get them copied.
    void planMissingLinks() {
        // Works from the live listing and not from the drafts, so languages without a draft get
        // their links too. If the main language is not live there is no source and nothing is
        // copied.
        const std::optional<ASCVersion>& version = listing_.version;
        const bool versionEditable = version && ASCVersion::isEditableState(version->state);
        for (const ListingText& language : listing_.languages) {
            // The main language is the source of the links, so it has nothing to gain from itself.
            if (language.locale == listing_.app.primaryLocale) continue;
            if (listing_.appInfoEditable && language.appInfoLocalizationID) {
                auto links =
                    UploadPlanner::missingFields(UploadPlanner::privacyLinkFields(), language, liveMain_);
                if (!links.empty()) {
                    const auto path =
                        plannerLocalizationPath(appInfoLocalizationsPath, *language.appInfoLocalizationID,
                                                language.locale, plan_.blockers);
                    // If a draft already patches this localization, addStep merges the links into
                    // that step: a new German subtitle and a missing privacy policy link go out as
                    // one PATCH.
                    if (path)
                        add(language.locale, UploadStep::Kind::updateNameSubtitle, "PATCH", *path,
                            std::move(links));
                }
            }
            if (versionEditable && language.versionLocalizationID) {
                auto links =
                    UploadPlanner::missingFields(UploadPlanner::versionLinkFields(), language, liveMain_);
                if (!links.empty())
                    patchVersionText(language.locale, *language.versionLocalizationID, std::move(links));
            }
        }
    }

    // Warns once, naming the languages that would have no What's New text on the editable version.
    // It stays silent while the app has no live version.
    void warnMissingWhatsNew(const std::vector<ListingText>& drafts) {
        const std::optional<ASCVersion>& version = listing_.version;
        if (!listing_.hasLiveVersion || !version || !ASCVersion::isEditableState(version->state)) return;
        std::set<std::string> covered;
        std::set<std::string> candidates;
        for (const ListingText& draft : drafts) {
            candidates.insert(draft.locale);
            if (draft.whatsNew && !draft.whatsNew->empty()) covered.insert(draft.locale);
        }
        // Languages already on the version count beside the drafted ones, and the set keeps each
        // locale once and in sorted order. With drafts for de-DE and fr-FR, where only de-DE
        // brings a What's New, and ja on the version with an empty one, the warning names fr-FR
        // and ja.
        for (const ListingText& language : listing_.languages)
            if (language.versionLocalizationID) candidates.insert(language.locale);
        std::vector<std::string> missing;
        for (const std::string& locale : candidates) {
            if (covered.contains(locale)) continue;
            const ListingText* live = plannerLanguage(listing_, locale);
            // A text that is already live is enough; a draft without What's New leaves it in
            // place.
            if (!live || plannerText(live->whatsNew).empty()) missing.push_back(locale);
        }
        if (missing.empty()) return;
        plan_.warnings.push_back("What's New is empty in " + Text::joined(missing, ", ") +
                                 ". Apple needs it in every language before review.");
    }

    std::string pendingSentence() const {
        const std::optional<ASCVersion>& pending = listing_.pending;
        if (!pending) return "Create one above.";
        return pending->versionString + " is " + ASCVersion::stateLabel(pending->state) +
               "; Apple allows the next version once it's released (or removed from review).";
    }

    // A pending version explains the block better than the listing's current one, so its sentence
    // comes first; otherwise the current version's state is shown as it stands.
    std::string versionSentence() const {
        if (listing_.pending) return pendingSentence();
        const std::optional<ASCVersion>& version = listing_.version;
        return "Create one above (" +
               (version ? version->versionString + " is " + version->state : "none found") + ").";
    }

    void add(const std::string& locale, UploadStep::Kind kind, const std::string& method,
             const std::string& path, std::map<std::string, std::string> fields,
             const std::optional<UploadPlanner::Relation>& relation = {}) {
        UploadPlanner::addStep(locale, kind, method, path, std::move(fields), relation, plan_.steps);
    }

    const ASCListing& listing_;
    std::optional<ListingText> liveMain_;
    std::string mainName_;
    std::optional<ListingText> mainWording_;
    UploadPlan plan_;
};

// The last non-empty component of a path, as the id it names.
std::optional<std::string> plannerPathID(const std::string& path) {
    // Searching from the end skips the empty parts a trailing slash leaves:
    // "/v1/appInfoLocalizations/abc/" gives "abc". Decoding matters because the path holds the id
    // in its escaped form, while the request body needs the plain one.
    const std::vector<std::string> parts = Text::split(path, '/');
    const auto last =
        std::find_if(parts.rbegin(), parts.rend(), [](const std::string& part) { return !part.empty(); });
    if (last == parts.rend()) return std::nullopt;
    return percentDecode(*last);
}

} // namespace

const UploadPlanner::FieldGroup& UploadPlanner::nameFields() {
    // Member pointers let the same loop read one field from the draft, the live text or the main
    // language. The strings are sent as attribute names, so they must match App Store Connect's
    // spelling.
    static const FieldGroup group{{"name", &ListingText::name}, {"subtitle", &ListingText::subtitle}};
    return group;
}

const UploadPlanner::FieldGroup& UploadPlanner::versionTextFields() {
    static const FieldGroup group{{"keywords", &ListingText::keywords},
                                  {"description", &ListingText::description},
                                  {"promotionalText", &ListingText::promotionalText},
                                  {"whatsNew", &ListingText::whatsNew}};
    return group;
}

const UploadPlanner::FieldGroup& UploadPlanner::privacyLinkFields() {
    static const FieldGroup group{{"privacyPolicyUrl", &ListingText::privacyPolicyUrl},
                                  {"privacyChoicesUrl", &ListingText::privacyChoicesUrl}};
    return group;
}

const UploadPlanner::FieldGroup& UploadPlanner::versionLinkFields() {
    // Kept apart from the version texts because links are copied from the main language, while
    // texts are taken from the draft.
    static const FieldGroup group{{"supportUrl", &ListingText::supportUrl},
                                  {"marketingUrl", &ListingText::marketingUrl}};
    return group;
}

UploadPlan UploadPlanner::plan(const ASCListing& listing, const std::vector<ListingText>& drafts) {
    return ListingPlan(listing, drafts).make(drafts);
}

std::map<std::string, std::string> UploadPlanner::missingFields(const FieldGroup& group,
                                                                const std::optional<ListingText>& target,
                                                                const std::optional<ListingText>& source) {
    std::map<std::string, std::string> missing;
    // No source means nothing to copy. An absent target, as for a language about to be created,
    // lacks everything, so each non-empty source value is returned.
    if (!source) return missing;
    for (const auto& [attribute, field] : group) {
        const std::optional<std::string>& value = (*source).*field;
        if (!value || value->empty()) continue;
        if (target && !plannerText((*target).*field).empty()) continue;
        missing.emplace(attribute, *value);
    }
    return missing;
}

void UploadPlanner::addStep(const std::string& locale, UploadStep::Kind kind, const std::string& method,
                            const std::string& path, std::map<std::string, std::string> fields,
                            const std::optional<Relation>& relation, std::vector<UploadStep>& steps) {
    // The resource type follows from the kind of step. A kind that is not one of the four listing
    // edits adds nothing and leaves the steps as they were.
    std::string type;
    if (kind == UploadStep::Kind::updateNameSubtitle || kind == UploadStep::Kind::addLanguageNameSubtitle)
        type = "appInfoLocalizations";
    else if (kind == UploadStep::Kind::updateVersionText || kind == UploadStep::Kind::addLanguageVersionText)
        type = "appStoreVersionLocalizations";
    else
        return;
    // Stays at the end for a POST, so creates are never merged, not even two to the same
    // collection path for different languages.
    auto joined = steps.end();
    if (method == "PATCH") {
        joined = std::find_if(steps.begin(), steps.end(), [&](const UploadStep& step) {
            return step.method == "PATCH" && step.path == path;
        });
        // The earlier step's values overwrite the new ones on a shared key. Planned {keywords:
        // "a"} and new {keywords: "b", supportUrl: "u"} become {keywords: "a", supportUrl: "u"}.
        if (joined != steps.end())
            for (const auto& [key, value] : joined->fields)
                fields.insert_or_assign(key, value);
    }
    // Built after the merge, so the body carries the joined fields and not just the new ones. The
    // fields are copied here because the step keeps them as well.
    nlohmann::json data = {{"type", type}, {"attributes", fields}};
    if (method == "PATCH")
        if (const auto id = plannerPathID(path)) data["id"] = *id;
    if (relation)
        data["relationships"] = {
            {relation->name, {{"data", {{"type", relation->type}, {"id", relation->id}}}}}};
    UploadStep step;
    step.locale = locale;
    step.kind = kind;
    step.method = method;
    step.path = path;
    step.fields = std::move(fields);
    step.body = recordjson::compactText({{"data", std::move(data)}});
    if (joined != steps.end()) {
        // The joined step keeps its id and kind, so its place in the order and the numbering of
        // the others do not move.
        step.id = joined->id;
        step.kind = joined->kind;
        *joined = std::move(step);
    } else {
        step.id = static_cast<std::int64_t>(steps.size());
        steps.push_back(std::move(step));
    }
}

UploadPlan UploadPlanner::approvedProposals(const std::vector<Proposal>& proposals) {
    // First finds the newest approved time per locale, then looks for drafts later than it. Both
    // passes accept the proposals in any order.
    std::map<std::string, double> newestApproved;
    for (const Proposal& proposal : proposals) {
        if (proposal.status != "approved") continue;
        const auto [found, added] = newestApproved.emplace(proposal.locale, proposal.createdAt);
        if (!added && proposal.createdAt >= found->second) found->second = proposal.createdAt;
    }
    std::set<std::string> waiting;
    for (const Proposal& proposal : proposals) {
        if (proposal.status != "draft") continue;
        const auto approved = newestApproved.find(proposal.locale);
        // A locale without an approved text is skipped, since the warning is about an older text
        // being sent. With approvals at 100 and 200, a draft at 150 is silent and one at 250
        // warns.
        if (approved != newestApproved.end() && proposal.createdAt > approved->second)
            waiting.insert(proposal.locale);
    }
    UploadPlan plan;
    for (const std::string& locale : waiting)
        plan.warnings.push_back(locale +
                                ": a newer draft is waiting for review. Upload sends the older approved "
                                "text unless you decide on the new one first.");
    return plan;
}

std::pair<std::vector<Proposal>, std::vector<PurchaseDraft>>
UploadPlanner::sentDrafts(const std::vector<Proposal>& proposals,
                          const std::vector<PurchaseDraft>& purchaseDrafts, const UploadPlan& plan) {
    std::pair<std::vector<Proposal>, std::vector<PurchaseDraft>> sent;
    // A plan with blockers may lack steps for texts that still have to go out, so an absent step
    // proves nothing there.
    if (!plan.blockers.empty()) return sent;
    std::set<std::string> listingLocales;
    // Held texts have no step but were not sent either, so they start out as keys that keep their
    // drafts off the list.
    std::set<std::string> purchaseKeys = plan.held;
    for (const UploadStep& step : plan.steps) {
        if (!step.product)
            listingLocales.insert(step.locale);
        else if (step.kind != UploadStep::Kind::startPurchaseVersion &&
                 step.kind != UploadStep::Kind::setPrices)
            purchaseKeys.insert(*step.product + "|" + step.locale);
    }
    // What remains is approved and has no step: its text already matches App Store Connect as the
    // plan saw it. Proposals are matched by locale alone, purchase drafts by product and locale.
    for (const Proposal& proposal : proposals)
        if (proposal.status == "approved" && !listingLocales.contains(proposal.locale))
            sent.first.push_back(proposal);
    for (const PurchaseDraft& draft : purchaseDrafts)
        if (draft.status == "approved" && !purchaseKeys.contains(draft.productID + "|" + draft.locale))
            sent.second.push_back(draft);
    return sent;
}

} // namespace lumo
