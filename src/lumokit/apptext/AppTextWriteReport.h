#pragma once

#include "apptext/AppTextWriteResult.h"

#include <memory>
#include <string>
#include <vector>

namespace lumo {

class AppStrings;
class LumoStore;
struct StringDraft;

// The outcome of one write-back: the strings as they stand afterwards, then one result per draft
// (first the drafts refused by the checks, then those sent to be written).
struct AppTextWriteReport {
    std::shared_ptr<const AppStrings> catalog;
    std::vector<AppTextWriteResult> results;
};

// Removes a written draft with its reviews and its source snapshot, in one store transaction, but
// only while the stored draft is still exactly the one that was written: false (and nothing
// removed) when it changed or is gone.
bool removeWrittenStringDrafts(LumoStore& store, const std::string& appID, const StringDraft& draft);

} // namespace lumo
