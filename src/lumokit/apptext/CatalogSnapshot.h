#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace lumo {

// The String Catalogs under a folder as they stood at one moment: path -> bytes. Build output and
// dependency folders are left out.
using CatalogSnapshot = std::map<std::string, std::string>;
// path -> modification time
using CatalogDates = std::map<std::string, std::filesystem::file_time_type>;

// Unreadable files and folders are left out; nothing fails.
CatalogSnapshot catalogSnapshot(const std::string& folder);
CatalogDates catalogDates(const CatalogSnapshot& snapshot);

} // namespace lumo
