#include "base/LumoError.h"
#include "store/LumoStore.h"

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

std::string requiredColumn(const SQLite::Row& row, const char* column) {
    auto value = row.textValue(column);
    if (!value) throw LumoError::badData(std::string("A stored listing draft has no ") + column + ".");
    return *value;
}

// A listing stored by another program version that no longer decodes reads as an empty listing of
// the row's locale, so the draft still shows.
ListingText decodeListing(const std::optional<std::string>& text, const std::string& locale) {
    try {
        if (text) return ListingText::fromJSON(nlohmann::json::parse(*text));
    } catch (const std::exception&) {
    }
    ListingText empty;
    empty.locale = locale;
    return empty;
}

std::vector<Proposal::ProposedKeyword> decodeKeywords(const std::optional<std::string>& text) {
    try {
        return Proposal::keywordsFromJSON(nlohmann::json::parse(text.value_or("[]")));
    } catch (const std::exception&) {
        return {};
    }
}

Proposal decodeProposal(const SQLite::Row& row) {
    Proposal proposal;
    const auto id = row.intValue("id");
    const auto createdAt = row.doubleValue("created_at");
    if (!id || !createdAt) throw LumoError::badData("A stored listing draft has no id or creation time.");
    proposal.id = *id;
    proposal.appID = requiredColumn(row, "app_id");
    proposal.locale = requiredColumn(row, "locale");
    proposal.listing = decodeListing(row.textValue("listing"), proposal.locale);
    proposal.rationale = row.textValue("rationale").value_or("");
    proposal.keywords = decodeKeywords(row.textValue("keywords"));
    proposal.status = requiredColumn(row, "status");
    proposal.createdBy = row.textValue("created_by").value_or("");
    proposal.createdAt = *createdAt;
    proposal.decidedAt = row.doubleValue("decided_at");
    return proposal;
}

} // namespace

// The retirement of the author's open draft and the insert are one transaction, so a failed insert
// never loses the draft it was meant to replace. JSON is encoded first: an encoding failure changes
// nothing.
Proposal LumoStore::addProposal(const std::string& appID, const ListingText& listing,
                                const std::string& rationale,
                                const std::vector<Proposal::ProposedKeyword>& keywords,
                                const std::string& author) {
    const std::string listingJSON = listing.toJSON().dump();
    const std::string keywordsJSON = Proposal::keywordsJSON(keywords).dump();
    return transaction([&] {
        db_->run("UPDATE proposals SET status='replaced' WHERE app_id=? AND locale=? AND status='draft' AND "
                 "created_by=?",
                 {appID, listing.locale, author});
        const int64_t id =
            db_->run("INSERT INTO proposals(app_id,locale,listing,rationale,keywords,status,created_by,"
                     "created_at) VALUES(?,?,?,?,?,'draft',?,?)",
                     {appID, listing.locale, listingJSON, rationale, keywordsJSON, author, clock_.now()});
        auto stored = proposal(id);
        if (!stored) {
            throw LumoError::badData("The new listing draft for " + listing.locale +
                                     " could not be read back, so it was not saved. Try again.");
        }
        return *stored;
    });
}

std::optional<Proposal> LumoStore::proposal(int64_t id) {
    std::lock_guard lock(mutex_);
    const auto rows = db_->query("SELECT * FROM proposals WHERE id=?", {id});
    if (rows.empty()) return std::nullopt;
    return decodeProposal(rows.front());
}

std::vector<Proposal> LumoStore::proposals(const std::string& appID,
                                           const std::vector<std::string>& statuses) {
    std::lock_guard lock(mutex_);
    std::string placeholders;
    SQLite::Values values{appID};
    for (const auto& status : statuses) {
        placeholders += placeholders.empty() ? "?" : ",?";
        values.emplace_back(status);
    }
    std::vector<Proposal> result;
    for (const auto& row : db_->query("SELECT * FROM proposals WHERE app_id=? AND status IN (" +
                                          placeholders + ") ORDER BY created_at DESC",
                                      values))
        result.push_back(decodeProposal(row));
    return result;
}

// The listing, the status and the retirement of the locale's other proposals are written together
// or not at all.
void LumoStore::decideProposal(int64_t id, const std::string& status,
                               const std::optional<ListingText>& newListing) {
    const std::optional<std::string> listingJSON =
        newListing ? std::optional(newListing->toJSON().dump()) : std::nullopt;
    transaction([&] {
        if (listingJSON) db_->run("UPDATE proposals SET listing=? WHERE id=?", {*listingJSON, id});
        db_->run("UPDATE proposals SET status=?, decided_at=? WHERE id=?", {status, clock_.now(), id});
        if (status != "approved") return;
        const auto approved = proposal(id);
        if (!approved) return;
        db_->run("UPDATE proposals SET status='replaced', decided_at=? WHERE app_id=? AND locale=? AND id<>? "
                 "AND status IN ('draft','approved')",
                 {clock_.now(), approved->appID, approved->locale, id});
    });
}

} // namespace lumo
