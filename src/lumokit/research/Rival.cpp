#include "research/Rival.h"

#include "store/RecordJSON.h"

namespace lumo {

nlohmann::json Rival::toJSON() const {
    return {{"id", id}, {"name", name}};
}

Rival Rival::fromJSON(const nlohmann::json& json) {
    static constexpr const char* record = "A rival";
    storejson::requireObject(json, record);
    return Rival{storejson::requiredInteger(json, record, "id"),
                 storejson::requiredText(json, record, "name")};
}

} // namespace lumo
