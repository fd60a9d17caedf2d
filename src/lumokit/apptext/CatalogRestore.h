#pragma once

#include "apptext/CatalogSnapshot.h"

#include <string>

namespace lumo {

// Puts a folder's String Catalogs back as they stood when it was made, when it goes: changed ones
// get their old bytes and dates, ones made since are removed, ones removed since stay removed. What
// it overwrites is kept in a private folder until it is done, so a crash midway loses nothing; that
// folder is made and tried first, so a restore that couldn't keep anything never begins.
class CatalogRestore {
public:
    // Throws LumoError::badData when the private folder can't be made or written in.
    explicit CatalogRestore(const std::string& folder);
    ~CatalogRestore();
    CatalogRestore(const CatalogRestore&) = delete;
    CatalogRestore& operator=(const CatalogRestore&) = delete;

private:
    // False when the copy could not be kept: the file is then left alone.
    bool keep(const std::string& path, const std::string& bytes);
    void restore();

    std::string folder_;
    CatalogSnapshot before_;
    CatalogDates dates_;
    std::string backup_;
    int kept_ = 0;
};

} // namespace lumo
