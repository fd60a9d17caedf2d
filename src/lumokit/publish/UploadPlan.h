#pragma once

#include "publish/UploadStep.h"

#include <set>
#include <string>
#include <vector>

namespace lumo {

// The ordered App Store Connect edits of one upload, what forbids sending them, what the owner
// should read first, and the purchase texts held back ("<product id>|<locale>").
struct UploadPlan {
    std::vector<UploadStep> steps; // ids run 0, 1, 2, ... in order
    std::vector<std::string> blockers;
    std::vector<std::string> warnings;
    std::set<std::string> held;

    // This plan followed by the other: its steps renumbered after ours, blockers and warnings
    // appended as they are, held sets united.
    UploadPlan appending(const UploadPlan& other) const;

    // What is left to send after a run that stopped part-way: the steps not in `sent` (compared by
    // value), in order and numbered from 0. A version start that went out stays when a step left
    // needs its version: the next run finds that version again instead of opening a second one.
    UploadPlan remaining(const std::vector<UploadStep>& sent) const;
};

} // namespace lumo
