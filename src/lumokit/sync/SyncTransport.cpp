#include "sync/SyncTransport.h"

namespace lumo {

std::optional<SyncResult::Status> SyncResult::statusNamed(std::string_view text) {
    if (text == "stored") return Status::stored;
    if (text == "unchanged") return Status::unchanged;
    if (text == "rejected") return Status::rejected;
    return std::nullopt;
}

std::string_view SyncResult::name(Status status) {
    switch (status) {
    case Status::stored: return "stored";
    case Status::unchanged: return "unchanged";
    case Status::rejected: return "rejected";
    }
    return "rejected";
}

} // namespace lumo
