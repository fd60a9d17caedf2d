#pragma once

#include "fakes/TempFolder.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace lumo::testing {

// A private folder for catalog files, with the program's cache folder (where catalog locks live)
// inside it for the length of the test.
class CatalogTestFolder : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* cache = std::getenv("XDG_CACHE_HOME")) savedCache_ = cache;
        setenv("XDG_CACHE_HOME", temp.file("cache").c_str(), 1);
    }

    void TearDown() override {
        if (savedCache_)
            setenv("XDG_CACHE_HOME", savedCache_->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
    }

    std::string write(const std::string& name, const std::string& text) const {
        const std::string path = temp.file(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    static std::string contents(const std::string& path) { return fileContents(path); }

    TempFolder temp;

private:
    std::optional<std::string> savedCache_;
};

} // namespace lumo::testing
