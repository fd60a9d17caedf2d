/*
 * Checks how a caught exception becomes the sentence an agent reads. The program's own messages
 * pass through whole with control characters escaped, library failures become a general sentence
 * naming the tool, and file system failures name the path and reason. The tests hand over
 * exceptions as pointers, some made directly and some caught from a real failure.
 */
#include "base/LumoError.h"
#include "mcp/ToolErrorText.h"

#include "fakes/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <new>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <vector>

namespace lumo {
namespace {

// make_exception_ptr stores the static type, so Thrown must be the concrete error type, not a base
// class.
template <typename Thrown> std::string textOf(Thrown thrown) {
    return toolErrorText("get_board", std::make_exception_ptr(std::move(thrown)));
}

TEST(ToolErrorText, TheProgramsOwnErrorsKeepTheirWholeSentence) {
    // The length 16 counts 13 characters up to "a", then "a", the NUL and "b"; without it the text
    // would stop at the NUL.
    EXPECT_EQ(textOf(LumoError::badData(std::string("Unknown code a\0b", 16))),
              "Unexpected data: Unknown code a\\u0000b")
        << "a NUL is shown, not where the text ends";
    EXPECT_EQ(textOf(LumoError::notFound("Line one\nline\ttwo\x1b")), "Line one\nline\ttwo\\u001B");
    EXPECT_EQ(textOf(std::runtime_error("The local calendar is not available.")),
              "The local calendar is not available.");
    EXPECT_EQ(textOf(std::invalid_argument("\"..\" can't be used as part of a web address.")),
              "\"..\" can't be used as part of a web address.");
}

TEST(ToolErrorText, LibraryFailuresNeverNameTheirInternals) {
    const std::string internal =
        "The tool get_board failed with an internal error. Try again; if it keeps failing, tell the owner.";
    EXPECT_EQ(textOf(std::bad_alloc()), "The tool get_board ran out of memory. Ask for less in one call.");
    // Real failures from the JSON library, a vector and an optional, each with its own exception
    // type.
    std::vector<std::exception_ptr> failures;
    try {
        nlohmann::json(5).get<std::string>();
    } catch (...) {
        failures.push_back(std::current_exception());
    }
    try {
        std::vector<int>().at(3);
    } catch (...) {
        failures.push_back(std::current_exception());
    }
    try {
        (void)std::optional<int>().value();
    } catch (...) {
        failures.push_back(std::current_exception());
    }
    // Proves that all three blocks threw; otherwise the loop would silently check fewer.
    ASSERT_EQ(failures.size(), 3u);
    for (const auto& failure : failures)
        EXPECT_EQ(toolErrorText("get_board", failure), internal);
    // An int has no what() to read, hence a sentence of its own.
    EXPECT_EQ(toolErrorText("get_board", std::make_exception_ptr(42)),
              "The tool get_board failed without saying why.");
}

TEST(ToolErrorText, FileSystemFailuresNameThePathAndTheReasonInASentence) {
    testing::TempFolder temp;
    const auto file = temp.file("captures");
    // A regular file stands where a folder is needed, so creating en-US beneath it must fail.
    std::ofstream(file) << "not a folder";
    std::exception_ptr failure;
    try {
        std::filesystem::create_directories(file + "/en-US");
    } catch (...) {
        failure = std::current_exception();
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(toolErrorText("file_captures", failure),
              "Lumo couldn't use " + file + "/en-US: not a directory. Check the path and its permissions, then "
              "try again.");
}

} // namespace
} // namespace lumo
