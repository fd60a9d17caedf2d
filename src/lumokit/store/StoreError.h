#pragma once

#include "base/LumoError.h"

#include <exception>
#include <optional>
#include <string>

struct sqlite3;

namespace lumo {

// A store failure a person can act on (a full disk, a read-only or damaged file, a busy database):
// still LumoError::badData to callers, but its text is the whole sentence, naming the file and what
// to do, without the "Unexpected data: " of a data fault.
class StoreError : public LumoError {
public:
    explicit StoreError(const std::string& sentence, bool damage = false)
        : LumoError(Kind::badData, 0, sentence, sentence), damage_(damage) {}

    // Whether the file is damaged or isn't Lumo's: what it holds can't be read, which is never the
    // same as holding nothing.
    bool damage() const noexcept { return damage_; }

    // The error of the connection's last failed call: a StoreError for what a person can mend, else
    // LumoError::badData with the engine's own message, as every other engine failure. Held as an
    // exception so that rethrowing keeps its type: callers tell a sentence from the engine's words.
    static std::exception_ptr of(sqlite3* db);
    // The same for an engine result code, the system's error number, the database's path (empty:
    // none) and the engine's message.
    static std::exception_ptr of(int resultCode, int systemError, const std::string& path,
                                 const std::string& message);
    // A database that is damaged or isn't Lumo's (the path may be empty).
    static StoreError damaged(const std::string& path);
    // The sentence for a failure a person can mend; none for the others.
    static std::optional<std::string> sentence(int resultCode, int systemError, const std::string& path);

private:
    bool damage_ = false;
};

} // namespace lumo
