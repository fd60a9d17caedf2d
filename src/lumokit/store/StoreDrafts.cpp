/*
 * Keeps an app's string drafts, one per language and key, and its reviews, one per subject and
 * reviewer. A draft and its reviews are linked only by the text Review::stringSubject builds, with
 * no foreign key between them, so the methods that write or remove drafts also delete the matching
 * reviews. A caller therefore has to save a draft before the reviews of it. Full rows are read
 * back through the two decode helpers.
 */
#include "store/LumoStore.h"

namespace lumo {

namespace {

// The fallback "agent" matches the default of the created_by column. back_translation stays
// optional, so a missing one can be told from an empty one.
StringDraft decodeStringDraft(const SQLite::Row& row) {
    return StringDraft{row.textValue("language").value_or(""), row.textValue("key").value_or(""),
                       row.textValue("value").value_or(""), row.textValue("back_translation"),
                       row.textValue("created_by").value_or("agent")};
}

Review decodeReview(const SQLite::Row& row, const std::string& appID) {
    return Review{appID,
                  row.textValue("subject").value_or(""),
                  row.textValue("reviewer").value_or(""),
                  row.textValue("verdict").value_or(""),
                  row.textValue("back_translation"),
                  row.textValue("note"),
                  row.doubleValue("created_at").value_or(0)};
}

} // namespace

// A saved draft loses every verdict on it, so that a verdict always refers to the stored text.
void LumoStore::saveStringDrafts(const std::string& appID, const std::string& language,
                                 const std::vector<StringDraft>& drafts) {
    // One transaction covers the whole list, so a failure part way can't leave a new text beside a
    // verdict on the old one.
    transaction([&] {
        for (const auto& draft : drafts) {
            // The language argument is what gets stored; draft.language isn't read. A key repeated
            // in the list ends up with its last value, through the conflict clause.
            db_->run(
                "INSERT INTO string_drafts(app_id,language,key,value,back_translation,created_at,created_by) "
                "VALUES(?,?,?,?,?,?,?)\n"
                "ON CONFLICT(app_id,language,key) DO UPDATE SET value=excluded.value, "
                "back_translation=excluded.back_translation,\n"
                "  created_at=excluded.created_at, created_by=excluded.created_by",
                {appID, language, draft.key, draft.value, draft.backTranslation, clock_.now(),
                 draft.createdBy});
            // Runs even when the new value equals the stored one, so saving the same text again
            // also clears its verdicts.
            db_->run("DELETE FROM reviews WHERE app_id=? AND subject=?",
                     {appID, Review::stringSubject(language, draft.key)});
        }
    });
}

std::vector<StringDraft> LumoStore::stringDrafts(const std::string& appID,
                                                 const std::optional<std::string>& language) {
    std::lock_guard lock(mutex_);
    std::string sql = "SELECT * FROM string_drafts WHERE app_id=?";
    SQLite::Values values{appID};
    // No language means drafts of every language, while an empty string is still a filter and
    // matches only rows whose language is empty.
    if (language) {
        sql += " AND language=?";
        values.emplace_back(*language);
    }
    sql += " ORDER BY language, key";
    std::vector<StringDraft> drafts;
    for (const auto& row : db_->query(sql, values))
        drafts.push_back(decodeStringDraft(row));
    return drafts;
}

std::optional<StringDraft> LumoStore::stringDraft(const std::string& appID, const std::string& language,
                                                  const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto rows =
        db_->query("SELECT * FROM string_drafts WHERE app_id=? AND language=? AND key=?", {appID, language, key});
    if (rows.empty()) return std::nullopt;
    return decodeStringDraft(rows.front());
}

void LumoStore::deleteStringDrafts(const std::string& appID, const std::string& language,
                                   const std::vector<std::string>& keys) {
    // A key without a draft isn't an error: the first delete matches nothing, and the second still
    // clears reviews left under that subject.
    transaction([&] {
        for (const auto& key : keys) {
            db_->run("DELETE FROM string_drafts WHERE app_id=? AND language=? AND key=?",
                     {appID, language, key});
            db_->run("DELETE FROM reviews WHERE app_id=? AND subject=?",
                     {appID, Review::stringSubject(language, key)});
        }
    });
}

void LumoStore::saveReview(const Review& review) {
    std::lock_guard lock(mutex_);
    // A reviewer holds one verdict per subject. A second one overwrites the first along with its
    // time, so the review also changes place in the lists ordered by created_at.
    db_->run("INSERT INTO reviews(app_id,subject,reviewer,verdict,back_translation,note,created_at) "
             "VALUES(?,?,?,?,?,?,?)\n"
             "ON CONFLICT(app_id,subject,reviewer) DO UPDATE SET verdict=excluded.verdict, "
             "back_translation=excluded.back_translation, note=excluded.note, created_at=excluded.created_at",
             {review.appID, review.subject, review.reviewer, review.verdict, review.backTranslation,
              review.note, review.createdAt});
}

std::vector<Review> LumoStore::reviews(const std::string& appID) {
    std::lock_guard lock(mutex_);
    std::vector<Review> reviews;
    for (const auto& row : db_->query("SELECT * FROM reviews WHERE app_id=? ORDER BY created_at", {appID}))
        reviews.push_back(decodeReview(row, appID));
    return reviews;
}

std::vector<Review> LumoStore::reviews(const std::string& appID, const std::string& subject) {
    std::lock_guard lock(mutex_);
    std::vector<Review> reviews;
    for (const auto& row :
         db_->query("SELECT * FROM reviews WHERE app_id=? AND subject=? ORDER BY created_at", {appID, subject}))
        reviews.push_back(decodeReview(row, appID));
    return reviews;
}

std::set<std::string> LumoStore::reviewedSubjects(const std::string& appID, const std::string& reviewer) {
    std::lock_guard lock(mutex_);
    std::set<std::string> subjects;
    // The verdict itself isn't looked at, so a subject counts as reviewed whatever was decided.
    for (const auto& row : db_->query("SELECT subject FROM reviews WHERE app_id=? AND reviewer=?", {appID, reviewer}))
        subjects.insert(row.textValue("subject").value_or(""));
    return subjects;
}

} // namespace lumo
