// The sorted runs behind the sync count: entries come back in fingerprint order, and entries of one
// fingerprint in the order they were added, within a run and across the runs' merge.
#include "sync/FingerprintRuns.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace lumo {
namespace {

FingerprintRuns::Entry entry(int key, uint32_t added) {
    FingerprintRuns::Entry made;
    made.record = RecordFingerprint::of("keyword", std::to_string(key));
    std::memcpy(made.hash.data(), &added, sizeof added);
    return made;
}

uint32_t addedAt(const FingerprintRuns::Entry& entry) {
    uint32_t added = 0;
    std::memcpy(&added, entry.hash.data(), sizeof added);
    return added;
}

// 3,000 records of two entries each (a record written twice in one millisecond); an odd run
// length splits some pairs across two runs.
TEST(FingerprintRuns, EntriesOfOneFingerprintComeBackInTheOrderAdded) {
    for (const size_t runLength : {size_t{100'000}, size_t{1'001}}) {
        SCOPED_TRACE(runLength);
        FingerprintRuns runs(runLength);
        uint32_t added = 0;
        for (int key = 0; key < 3'000; ++key) {
            runs.add(entry(key, added++));
            runs.add(entry(key, added++));
        }
        runs.finish();
        size_t read = 0;
        size_t misordered = 0;
        FingerprintRuns::Entry previous;
        for (const FingerprintRuns::Entry* next = runs.next(); next; next = runs.next(), ++read) {
            if (read > 0) {
                EXPECT_LE(previous.record, next->record);
                if (previous.record == next->record && addedAt(previous) > addedAt(*next)) ++misordered;
            }
            previous = *next;
        }
        EXPECT_EQ(read, 6'000u);
        EXPECT_EQ(misordered, 0u);
    }
}

} // namespace
} // namespace lumo
