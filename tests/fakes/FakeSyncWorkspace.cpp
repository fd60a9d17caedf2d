/*
 * Answers the sync's push, manifest and page requests out of one in-memory map of records by kind,
 * then key. serve registers the three handlers; each takes the mutex and spends a queued failure,
 * if there is one, before it looks at the request. A push is checked as a whole, then judged
 * record by record, and what it stores is what manifests and pages read back. The methods tests
 * call lock the same mutex, because the handlers run on the server's threads.
 */
#include "fakes/FakeSyncWorkspace.h"

#include "account/CanonicalJSONText.h"
#include "account/SyncHash.h"

#include <algorithm>
#include <charconv>

namespace lumo::testing {

namespace {

FakeResponse refusal(int status, const std::string& message) {
    return FakeResponse::json({{"message", message}}, status);
}

bool hasText(const nlohmann::json& record, const char* member) {
    const auto value = record.find(member);
    return value != record.end() && value->is_string();
}

// An envelope as the service accepts it: exactly the seven members, each of its type.
bool isEnvelope(const nlohmann::json& record) {
    // Seven members in all, with the seven names found below, leaves no room for an unknown one.
    // The content may be of any type, null included, so only its presence is checked.
    if (!record.is_object() || record.size() != 7) return false;
    for (const char* text : {"kind", "key", "app", "updatedAt", "hash"})
        if (!hasText(record, text)) return false;
    const auto deleted = record.find("deleted");
    return deleted != record.end() && deleted->is_boolean() && record.contains("content");
}

// Objects and arrays are kept as their canonical text alone: a tree for each record of a large
// push costs the workspace many times the memory and time of the text.
SyncJSON storedContent(const nlohmann::json& content) {
    std::string text;
    // Scalars, and containers that append turns down, go through fromJSON below; whatever text
    // holds by then is dropped.
    if ((content.is_object() || content.is_array()) && CanonicalJSONText::append(text, content.dump()))
        return SyncJSON::canonical(std::move(text));
    return SyncJSON::fromJSON(content);
}

nlohmann::json answer(const std::string& kind, const std::string& key, const char* status,
                      const std::optional<std::string>& reason = std::nullopt) {
    nlohmann::json result{{"kind", kind}, {"key", key}, {"status", status}};
    if (reason) result["reason"] = *reason;
    return result;
}

} // namespace

// The handlers capture this, so the workspace must outlive the server's use of them. Push and page
// share a path and differ only in the HTTP method.
void FakeSyncWorkspace::serve(FakeHTTPServer& server, const std::string& basePath) {
    server.on("POST", basePath + recordsPath, [this](const RecordedRequest& request) { return push(request); });
    server.on("GET", basePath + recordsPath, [this](const RecordedRequest& request) { return page(request); });
    server.on("GET", basePath + manifestPath, [this](const RecordedRequest& request) { return manifest(request); });
}

// Takes the oldest queued failure, so each one answers a single request. The caller must already
// hold mutex_: it is not recursive, and locking it here would deadlock.
std::optional<FakeResponse> FakeSyncWorkspace::scriptedFailure() {
    if (failures_.empty()) return std::nullopt;
    auto failure = failures_.front();
    failures_.pop_front();
    return failure;
}

FakeResponse FakeSyncWorkspace::push(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    // Comes before the sign-in check and the bookkeeping, so a scripted failure stores nothing and
    // adds no entry to pushSizes_.
    if (auto failure = scriptedFailure()) return *failure;
    if (!request.header("Authorization").value_or("").starts_with("Bearer ")) return refusal(401, "Sign in first.");
    if (request.body.size() > batchBytes) return refusal(413, "A push holds at most 524288 bytes.");
    // Read as plain JSON: only the contents are kept, as their canonical text.
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    const auto list = body.is_object() && body.size() == 1 ? body.find("records") : body.end();
    if (list == body.end() || !list->is_array()) return refusal(400, "A push is {\"records\":[...]}.");
    if (list->size() > batchRecords) return refusal(413, "A push holds at most 200 records.");
    // One bad envelope refuses the whole batch before anything is stored or counted. An empty list
    // passes, and is counted as a push of 0.
    if (!std::all_of(list->begin(), list->end(), isEnvelope))
        return refusal(400, "Every record needs kind, key, app, updatedAt, hash, deleted and content.");
    // Counts the records as they arrived, including those rejected or left unanswered below.
    pushSizes_.push_back(list->size());

    nlohmann::json results = nlohmann::json::array();
    for (const auto& record : *list) {
        const auto kind = record["kind"].get<std::string>();
        const auto key = record["key"].get<std::string>();
        Record stored{record["app"].get<std::string>(), record["updatedAt"].get<std::string>(),
                      record["hash"].get<std::string>(), record["deleted"].get<bool>(),
                      storedContent(record["content"])};
        nlohmann::json result;
        // A scripted rejection wins over the hash check, and neither of the two touches the stored
        // record.
        if (const auto refused = rejected_.find(key); refused != rejected_.end())
            result = answer(kind, key, "rejected", refused->second);
        else if (stored.hash != stored.content.contentHash())
            result = answer(kind, key, "rejected", "hash does not match content");
        else {
            auto& slot = records_[kind][key];
            // Must be worked out before the move overwrites the slot. app and updatedAt are not
            // compared, so a record with only a new updatedAt answers "unchanged" and still
            // replaces the old one. A copy later in the same push is compared with the one just
            // stored.
            const bool same = slot.hash == stored.hash && slot.deleted == stored.deleted;
            slot = std::move(stored);
            result = answer(kind, key, same ? "unchanged" : "stored");
        }
        if (dropped_.contains(key)) continue;
        results.push_back(result);
        // Repeating comes before reversing: A, B becomes A, A, B, B and then B, B, A, A.
        if (repeat_) results.push_back(result);
    }
    if (reverse_) std::reverse(results.begin(), results.end());
    return FakeResponse::json({{"results", results}});
}

FakeResponse FakeSyncWorkspace::manifest(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    if (auto failure = scriptedFailure()) return *failure;
    ++manifests_;
    // Without an app in the query, the records of every app are counted.
    const auto app = request.queryValue("app");
    nlohmann::json kinds = nlohmann::json::object();
    for (const auto& [kind, byKey] : records_) {
        int64_t count = 0;
        int64_t deleted = 0;
        // Filled in the map's order, so the digest gets its entries sorted by key whatever order
        // they were pushed in.
        std::vector<SyncHash::ManifestEntry> lines;
        for (const auto& [key, record] : byKey) {
            if (app && record.app != *app) continue;
            // count holds live records only, while the digest covers tombstones too: three records
            // with one deleted give count 2, deleted 1 and a digest over three entries.
            ++(record.deleted ? deleted : count);
            lines.push_back({key, record.hash, record.deleted});
        }
        // Leaves out kinds with nothing for this app, and the empty maps that page can create.
        if (lines.empty()) continue;
        kinds[kind] = {{"count", count}, {"deleted", deleted}, {"digest", SyncHash::manifestDigest(lines)}};
    }
    return FakeResponse::json({{"kinds", kinds}});
}

FakeResponse FakeSyncWorkspace::page(const RecordedRequest& request) {
    std::lock_guard lock(mutex_);
    if (auto failure = scriptedFailure()) return *failure;
    ++pulls_;
    const std::string kind = request.queryValue("kind").value_or("");
    const std::string limitText = request.queryValue("limit").value_or("");
    // Stays 0 when the text is missing, not a number or too large for an int, so all of these fail
    // the range check.
    int limit = 0;
    std::from_chars(limitText.data(), limitText.data() + limitText.size(), limit);
    if (limit < 1 || limit > largestPage) return refusal(400, "limit must be 1 to 500.");
    const auto after = request.queryValue("after");
    nlohmann::json list = nlohmann::json::array();
    std::optional<std::string> next;
    // Indexing adds an empty map for a kind not seen before, which is why this needs the lock even
    // though it only reads records.
    const auto& byKey = records_[kind];
    // upper_bound starts strictly past the cursor, so that key need not exist any more.
    for (auto it = after ? byKey.upper_bound(*after) : byKey.begin(); it != byKey.end(); ++it) {
        // Tested before adding, so next is set only when another record is waiting. With keys a,
        // b, c and limit 2, the first page holds a, b with next "b"; asking after "b" gives c and
        // a null next. The limit is at least 1, so there is a previous entry here.
        if (static_cast<int>(list.size()) == limit) {
            next = std::prev(it)->first;
            break;
        }
        const auto& [key, record] = *it;
        list.push_back({{"kind", kind},
                        {"key", key},
                        {"app", record.app},
                        {"updatedAt", record.updatedAt},
                        {"hash", record.hash},
                        {"deleted", record.deleted},
                        {"content", record.content.toJSON()}});
    }
    nlohmann::json answer{{"records", list}, {"next", nullptr}};
    if (next) answer["next"] = *next;
    return FakeResponse::json(answer);
}

// Returns a copy made under the lock, so a test can walk it while requests keep changing the map.
std::map<std::string, std::map<std::string, FakeSyncWorkspace::Record>> FakeSyncWorkspace::records() const {
    std::lock_guard lock(mutex_);
    return records_;
}

// Skips the hash check and the scripted rejections of a push, and leaves pushSizes_ alone.
void FakeSyncWorkspace::put(const std::string& kind, const std::string& key, Record record) {
    std::lock_guard lock(mutex_);
    records_[kind][key] = std::move(record);
}

std::vector<size_t> FakeSyncWorkspace::pushSizes() const {
    std::lock_guard lock(mutex_);
    return pushSizes_;
}

size_t FakeSyncWorkspace::pulls() const {
    std::lock_guard lock(mutex_);
    return pulls_;
}

size_t FakeSyncWorkspace::manifests() const {
    std::lock_guard lock(mutex_);
    return manifests_;
}

void FakeSyncWorkspace::failNext(int status, std::optional<std::string> retryAfter, const std::string& message) {
    std::lock_guard lock(mutex_);
    auto failure = refusal(status, message);
    if (retryAfter) failure.headers.emplace_back("Retry-After", *retryAfter);
    failures_.push_back(std::move(failure));
}

// Matches the key under every kind; a second call for the same key replaces the reason.
void FakeSyncWorkspace::reject(const std::string& key, const std::string& reason) {
    std::lock_guard lock(mutex_);
    rejected_[key] = reason;
}

void FakeSyncWorkspace::dropAnswer(const std::string& key) {
    std::lock_guard lock(mutex_);
    dropped_.insert(key);
}

void FakeSyncWorkspace::repeatAnswers(bool on) {
    std::lock_guard lock(mutex_);
    repeat_ = on;
}

void FakeSyncWorkspace::reverseAnswers(bool on) {
    std::lock_guard lock(mutex_);
    reverse_ = on;
}

} // namespace lumo::testing
