/*
 * Sorts entries by an external merge sort. add() fills a buffer, spill() sorts it and appends it
 * to the scratch file as one run, and finish() opens a reader on each run and builds a heap of
 * them, from which next() takes the earliest head. The calls must come in that order, with
 * finish() made once. The readers share one descriptor, which FingerprintRuns owns and closes.
 */
#include "sync/FingerprintRuns.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unistd.h>

namespace lumo {

namespace {

// Entries read ahead per run while merging: a few kilobytes a run, however many runs there are.
constexpr size_t readLength = 256;

std::runtime_error scratchError(const char* doing, const std::string& folder) {
    return std::runtime_error("Couldn't " + std::string(doing) + " the sync count's scratch file in " +
                              folder + ": " + std::strerror(errno) +
                              ". Free some disk space there and count again.");
}

std::string scratchFolder() {
    return std::filesystem::temp_directory_path().string();
}

// An unnamed file in the temporary folder: gone with its descriptor, however the count ends.
int openScratchFile() {
    const std::string folder = scratchFolder();
    std::string name = folder + "/lumo-sync-count-XXXXXX";
    const int file = mkstemp(name.data());
    if (file < 0) throw scratchError("make", folder);
    unlink(name.c_str());
    return file;
}

// Repeats `transfer` until `size` bytes are through, since pread and pwrite may move fewer than
// asked: if 600 of 1000 are done, `bytes` and `at` go 600 further and 400 remain.
template <typename Transfer>
void transferAll(Transfer transfer, char* bytes, size_t size, off_t at, const char* doing) {
    while (size > 0) {
        const ssize_t done = transfer(bytes, size, at);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            // A transfer of 0 bytes sets no errno, so the message gets EIO. Trying again instead
            // could loop forever.
            if (done == 0) errno = EIO;
            throw scratchError(doing, scratchFolder());
        }
        bytes += done;
        size -= static_cast<size_t>(done);
        at += done;
    }
}

} // namespace

// One sorted run in the file, read a few entries at a time.
class FingerprintRuns::Run {
public:
    // `begin` and `end` count entries, not bytes; `end` is the first entry past the run.
    Run(int file, uint64_t begin, uint64_t end) : file_(file), next_(begin), end_(end) { fill(); }

    // True only once the run is used up, because advance() refills a finished buffer at once.
    // head() and advance() need it to be false.
    bool empty() const { return at_ == buffer_.size(); }
    const Stored& head() const { return buffer_[at_]; }
    void advance() {
        if (++at_ == buffer_.size()) fill();
    }

private:
    void fill() {
        // A run of 600 entries is read as 256, 256 and 88; the next fill finds 0 and leaves the
        // run empty.
        const auto count = static_cast<size_t>(std::min<uint64_t>(readLength, end_ - next_));
        buffer_.resize(count);
        at_ = 0;
        if (count == 0) return;
        // pread takes its own offset, so the runs don't disturb each other on the shared
        // descriptor.
        transferAll([&](char* bytes, size_t size, off_t at) { return pread(file_, bytes, size, at); },
                    reinterpret_cast<char*>(buffer_.data()), count * sizeof(Stored),
                    static_cast<off_t>(next_ * sizeof(Stored)), "read");
        next_ += count;
    }

    int file_;
    uint64_t next_;
    uint64_t end_;
    std::vector<Stored> buffer_;
    size_t at_ = 0;
};

// A length of 0 would never match the buffer's size in add() and would keep the loop in finish()
// from moving on.
FingerprintRuns::FingerprintRuns(size_t runLength) : runLength_(std::max<size_t>(runLength, 1)) {}

FingerprintRuns::~FingerprintRuns() {
    if (file_ >= 0) close(file_);
}

void FingerprintRuns::add(const Entry& entry) {
    if (buffer_.empty()) buffer_.reserve(runLength_);
    buffer_.push_back({entry, added_++});
    if (buffer_.size() == runLength_) spill();
}

void FingerprintRuns::spill() {
    if (buffer_.empty()) return;
    // std::sort may reorder equal elements, so `order` has to decide between entries of one
    // fingerprint.
    std::sort(buffer_.begin(), buffer_.end(), [](const Stored& a, const Stored& b) {
        return std::tie(a.entry.record, a.order) < std::tie(b.entry.record, b.order);
    });
    if (file_ < 0) file_ = openScratchFile();
    // Entries go out as raw memory and come back the same way, so Stored must hold plain values,
    // no pointers or strings.
    transferAll([&](char* bytes, size_t size, off_t at) { return pwrite(file_, bytes, size, at); },
                reinterpret_cast<char*>(buffer_.data()), buffer_.size() * sizeof(Stored),
                static_cast<off_t>(written_ * sizeof(Stored)), "write");
    written_ += buffer_.size();
    buffer_.clear();
}

bool FingerprintRuns::earlier(size_t run, size_t other) const {
    const Stored& a = runs_[run]->head();
    const Stored& b = runs_[other]->head();
    return std::tie(a.entry.record, a.order) < std::tie(b.entry.record, b.order);
}

void FingerprintRuns::finish() {
    // Writes the rest as the last run: 2500 entries with a run length of 1000 give runs starting
    // at 0, 1000 and 2000, the last with 500.
    spill();
    // clear() would keep the capacity; the swap frees it before the readers make their own
    // buffers.
    std::vector<Stored>().swap(buffer_);
    // Every run but the last is runLength_ entries long.
    for (uint64_t begin = 0; begin < written_; begin += runLength_)
        runs_.push_back(
            std::make_unique<Run>(file_, begin, std::min<uint64_t>(written_, begin + runLength_)));
    for (size_t run = 0; run < runs_.size(); ++run)
        heap_.push_back(run);
    // The standard heap puts its greatest element in front, so the comparison is turned round to
    // bring the earliest there.
    const auto later = [this](size_t a, size_t b) { return earlier(b, a); };
    std::make_heap(heap_.begin(), heap_.end(), later);
}

const FingerprintRuns::Entry* FingerprintRuns::next() {
    if (heap_.empty()) return nullptr;
    const auto later = [this](size_t a, size_t b) { return earlier(b, a); };
    // The run leaves the heap before its head changes; changing it in place would break the heap's
    // order.
    std::pop_heap(heap_.begin(), heap_.end(), later);
    Run& run = *runs_[heap_.back()];
    // Copied before advance(), which may refill the buffer the head lies in.
    current_ = run.head().entry;
    run.advance();
    if (run.empty())
        heap_.pop_back();
    else
        std::push_heap(heap_.begin(), heap_.end(), later);
    return &current_;
}

} // namespace lumo
