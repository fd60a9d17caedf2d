#include "sync/ParallelExport.h"

#include "base/Hashing.h"
#include "base/LumoError.h"
#include "sync/SyncContentWriter.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace lumo {

namespace {

// Rows a range holds when the ids are dense, and the most records queued in one piece. The records
// of about three ranges a worker are held at once, and an export's first pieces are new memory the
// kernel has to map in: small ranges keep both down, at the cost of one prepared read each.
constexpr int64_t rangeRecords = 512;
// Pieces of one range queued before its worker waits for the caller to take them.
constexpr size_t queuedPieces = 2;
// A cap on the readers keeps the pieces held in bounds on large machines.
constexpr unsigned mostReaders = 15;
// Readers of an export in the background: enough to keep it from taking much longer than one
// connection would, few enough that their memory stays small.
constexpr unsigned fewReaders = 2;

struct IdSpan {
    int64_t first = 0;
    int64_t last = -1;
    int64_t count = 0;
};

// The ids of range `index` of `ranges`, cut evenly over the span (unsigned, so that a span over
// the whole 64-bit range cannot overflow).
std::pair<int64_t, int64_t> rangeIDs(const IdSpan& span, size_t index, size_t ranges) {
    const auto first = static_cast<uint64_t>(span.first);
    const auto width = static_cast<unsigned __int128>(static_cast<uint64_t>(span.last) - first) + 1;
    const auto start = [&](size_t at) {
        return static_cast<int64_t>(first + static_cast<uint64_t>(width * at / ranges));
    };
    return {start(index), index + 1 == ranges ? span.last : start(index + 1) - 1};
}

// Thrown inside a worker's read when the export stops early.
struct ExportStopped {};

// Records of one range, in id order, and the worker that read them.
struct Piece {
    std::vector<SyncEnvelope> records;
    size_t worker = 0;
};

// One export's shared state: the ranges handed out, the pieces waiting in range order, and the
// first failure.
class RangeQueue {
public:
    RangeQueue(size_t ranges, size_t workers)
        : spare_(workers), done_(ranges, false), ranges_(ranges), window_(4 * workers) {}

    // The next range for a worker; none when all are taken or the export stopped.
    std::optional<size_t> take() {
        std::unique_lock lock(mutex_);
        // A worker runs at most `window` ranges ahead of the caller, which bounds the memory held;
        // four ranges a worker let the others go on while one is descheduled on a busy machine.
        roomForWorkers_.wait(lock, [&] { return stopped_ || next_ >= ranges_ || next_ < handing_ + window_; });
        if (stopped_ || next_ >= ranges_) return std::nullopt;
        return next_++;
    }

    // A piece the worker filled before and the caller handed over, to be filled again; empty when
    // there is none. Each worker refills only its own, so the memory it frees goes back to the
    // heap it came from, without the heaps' locks.
    std::vector<SyncEnvelope> reuse(size_t worker) {
        std::lock_guard lock(mutex_);
        auto& spare = spare_[worker];
        if (spare.empty()) return {};
        auto piece = std::move(spare.back());
        spare.pop_back();
        return piece;
    }

    void giveBack(Piece&& piece) {
        std::lock_guard lock(mutex_);
        spare_[piece.worker].push_back(std::move(piece.records));
    }

    // Queues a piece of a range; `last` closes the range.
    void put(size_t range, Piece&& piece, bool last) {
        std::unique_lock lock(mutex_);
        roomForWorkers_.wait(lock, [&] { return stopped_ || pieces_[range].size() < queuedPieces; });
        if (stopped_) throw ExportStopped{};
        if (!piece.records.empty()) pieces_[range].push_back(std::move(piece));
        if (last) done_[range] = true;
        // Only the range being handed over concerns the caller.
        if (range == handing_) readyForCaller_.notify_one();
    }

    // The next piece in range order; none when every range was handed over. Rethrows a worker's failure.
    std::optional<Piece> next() {
        std::unique_lock lock(mutex_);
        while (handing_ < ranges_) {
            readyForCaller_.wait(lock, [&] { return failure_ || !pieces_[handing_].empty() || done_[handing_]; });
            if (failure_) std::rethrow_exception(failure_);
            auto& queued = pieces_[handing_];
            if (!queued.empty()) {
                auto piece = std::move(queued.front());
                queued.pop_front();
                roomForWorkers_.notify_all();
                return piece;
            }
            pieces_.erase(handing_++);
            roomForWorkers_.notify_all();
        }
        return std::nullopt;
    }

    void fail(std::exception_ptr failure) {
        std::lock_guard lock(mutex_);
        if (!failure_) failure_ = failure;
        stopped_ = true;
        roomForWorkers_.notify_all();
        readyForCaller_.notify_all();
    }

    void stop() {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        roomForWorkers_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable roomForWorkers_; // a range may start, or a queue has room
    std::condition_variable readyForCaller_;  // the range being handed over has a piece, ends, or failed
    std::map<size_t, std::deque<Piece>> pieces_;
    std::vector<std::vector<std::vector<SyncEnvelope>>> spare_; // by worker
    std::vector<bool> done_;
    const size_t ranges_;
    const size_t window_;
    size_t next_ = 0;
    size_t handing_ = 0; // the range the caller hands over
    bool stopped_ = false;
    std::exception_ptr failure_;
};

void readRanges(SQLite& reader, size_t worker, RangeQueue& queue, const IdSpan& span, size_t ranges,
                std::string_view select, std::string_view kind, const ParallelExport::Build& build) {
    SyncContentWriter content;
    std::vector<SyncEnvelope> piece;
    size_t filled = 0;
    // Records of a piece handed back are written over, so their strings keep their buffers.
    const auto startPiece = [&] {
        piece = queue.reuse(worker);
        piece.reserve(static_cast<size_t>(rangeRecords));
        filled = 0;
    };
    const auto handOver = [&](size_t range, bool last) {
        // A range that ended right after a full piece closes without a piece: the one in hand keeps
        // its records for the next range.
        if (filled == 0) return queue.put(range, {{}, worker}, last);
        piece.resize(filled);
        queue.put(range, {std::move(piece), worker}, last);
        startPiece();
    };
    startPiece();
    while (const auto range = queue.take()) {
        const auto [from, to] = rangeIDs(span, *range, ranges);
        reader.scan(select, {from, to}, [&](const SQLite::RowView& row) {
            if (filled == piece.size()) piece.emplace_back();
            SyncEnvelope& record = piece[filled];
            content.clear();
            if (!build(row, content, record)) return;
            ++filled;
            record.kind = kind;
            record.deleted = false;
            // The text the record held before is written over where it stands.
            if (std::string* text = SyncJSON::rewritableCanonicalText(record.content)) {
                content.finish(*text);
                assignSHA256Hex(record.hash, *text);
            } else {
                std::string fresh = content.finish();
                assignSHA256Hex(record.hash, fresh);
                record.content = SyncJSON::canonical(std::move(fresh));
            }
            if (filled == static_cast<size_t>(rangeRecords)) handOver(*range, false);
        });
        handOver(*range, true);
    }
}

// The readers do nearly all the work and the caller mostly waits: they take every hardware thread
// but the caller's, or on a small machine every one (a reader left out there costs more than the
// caller's share).
unsigned readerCount(ExportReaders readers) {
    if (readers == ExportReaders::few) return fewReaders;
    const unsigned threads = std::max(std::thread::hardware_concurrency(), 1u);
    return std::min(threads > 4 ? threads - 1 : threads, mostReaders);
}

std::optional<int64_t> firstInteger(SQLite& db, const std::string& sql, int column) {
    std::optional<int64_t> value;
    db.scan(sql, {}, [&](const SQLite::RowView& row) { value = row.intValue(column); });
    return value;
}

// Opens the readers and starts a read transaction on each while `db` holds the write lock, so that
// all of them read the same committed state; gives the span of the table's ids in it.
IdSpan openSnapshot(SQLite& db, std::vector<std::unique_ptr<SQLite>>& readers, ExportReaders wanted,
                    std::string_view table) {
    const std::string path = db.path();
    const unsigned count = readerCount(wanted);
    for (unsigned index = 0; index < count; ++index) {
        readers.push_back(
            std::make_unique<SQLite>(path, SQLite::ReadOnly{.readsAhead = wanted == ExportReaders::every}));
        // Each reader visits every page of its ranges once: a small cache holds the pages it comes
        // back to (the tree's upper levels) without filling megabytes it never rereads.
        readers.back()->exec("PRAGMA cache_size=-512");
    }
    // Two lookups at the ends of the tree: min and max in one select would scan the whole table.
    const std::string ends =
        "SELECT (SELECT min(rowid) FROM " + std::string(table) + "), (SELECT max(rowid) FROM " + std::string(table) + ")";
    IdSpan span;
    db.transaction([&] {
        for (auto& reader : readers) {
            reader->exec("BEGIN");
            reader->scan(ends, {}, [&](const SQLite::RowView& row) {
                span.first = row.intValue(0).value_or(0);
                span.last = row.intValue(1).value_or(-1);
            });
        }
    });
    span.count = firstInteger(*readers.front(), "SELECT count(*) FROM " + std::string(table), 0).value_or(0);
    return span;
}

} // namespace

bool ParallelExport::available(const SQLite& db) { return !db.path().empty() && !db.inTransaction(); }

bool ParallelExport::run(SQLite& db, std::string_view table, std::string_view select, std::string_view kind,
                         const Prepare& prepare, const Build& build, const SyncStore::EnvelopeBatch& sink,
                         ExportReaders wanted) {
    std::vector<std::unique_ptr<SQLite>> readers;
    IdSpan span;
    try {
        span = openSnapshot(db, readers, wanted, table);
    } catch (const LumoError&) {
        return false;
    }
    if (span.count == 0) return true;
    prepare(*readers.front());
    const auto ranges = static_cast<size_t>((span.count + rangeRecords - 1) / rangeRecords);
    RangeQueue queue(ranges, readers.size());
    std::vector<std::jthread> workers;
    // However the caller leaves (done, or a handler that threw), the workers stop before the queue goes.
    struct StopWorkers {
        RangeQueue& queue;
        std::vector<std::jthread>& workers;
        ~StopWorkers() {
            queue.stop();
            workers.clear();
        }
    } stopWorkers{queue, workers};
    for (size_t worker = 0; worker < readers.size(); ++worker)
        workers.emplace_back([&, worker] {
            try {
                readRanges(*readers[worker], worker, queue, span, ranges, select, kind, build);
            } catch (const ExportStopped&) {
            } catch (...) {
                queue.fail(std::current_exception());
            }
        });
    while (auto piece = queue.next()) {
        sink(piece->records);
        queue.giveBack(std::move(*piece));
    }
    return true;
}

} // namespace lumo
