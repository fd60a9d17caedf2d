/*
 * Turns the exception of a failed tool call into the text the agent reads. The exception is
 * rethrown to learn its type: first to look for a sentence worth passing on, then, if there is
 * none or it is empty, to choose a general sentence that names the tool. The pointer must hold an
 * exception, since rethrowing a null one is undefined.
 */
#include "mcp/ToolErrorText.h"

#include "base/LumoError.h"
#include "base/Text.h"
#include "mcp/ToolArguments.h"

#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <typeinfo>

namespace lumo {

namespace {

// A file system failure names its path and the system's reason, never the library's own phrasing
// ("filesystem error: cannot create directories: Not a directory [...]").
std::string fileSystemSentence(const std::filesystem::filesystem_error& error) {
    std::string paths = error.path1().string();
    if (!error.path2().empty()) paths += " and " + error.path2().string();
    std::string reason = error.code().message();
    // Lowercases an ASCII capital because the reason follows a colon: "Permission denied" becomes
    // "permission denied".
    if (!reason.empty() && reason.front() >= 'A' && reason.front() <= 'Z') reason.front() += 'a' - 'A';
    return "Lumo couldn't use " + (paths.empty() ? std::string("a file") : paths) + ": " + reason +
           ". Check the path and its permissions, then try again.";
}

// The sentence of an error the program itself throws; none for the libraries' own failures.
std::optional<std::string> ownSentence(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const LumoError& thrown) {
        // The order of the handlers matters: filesystem_error derives from runtime_error, so it
        // must be caught before it or its raw what() would be passed on.
        return thrown.description();
    } catch (const std::filesystem::filesystem_error& thrown) {
        return fileSystemSentence(thrown);
    } catch (const std::runtime_error& thrown) {
        return thrown.what();
    } catch (const std::invalid_argument& thrown) {
        return thrown.what();
    } catch (const std::exception& thrown) {
        // Only an exact logic_error speaks for itself. Derived types such as std::out_of_range,
        // and other exceptions such as std::bad_alloc, fall through to nullopt.
        if (typeid(thrown) == typeid(std::logic_error)) return thrown.what();
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace

std::string toolErrorText(const std::string& tool, std::exception_ptr error) {
    if (const auto sentence = ownSentence(error); sentence && !sentence->empty())
        return Text::escapedControls(*sentence, "\n\t");
    const auto shownTool = args::shownInput(tool);
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
        // bad_alloc has to come before its base std::exception, or it would read as an internal
        // error.
        return "The tool " + shownTool + " ran out of memory. Ask for less in one call.";
    } catch (const std::exception&) {
        return "The tool " + shownTool +
               " failed with an internal error. Try again; if it keeps failing, tell the owner.";
    } catch (...) {
    }
    // Reached only when the thrown object is no std::exception, such as a thrown int.
    return "The tool " + shownTool + " failed without saying why.";
}

} // namespace lumo
