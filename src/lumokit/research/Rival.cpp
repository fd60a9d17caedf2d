#include "research/Rival.h"

#include "base/RecordJSON.h"

namespace lumo {

nlohmann::json Rival::toJSON() const {
    return {{"id", id}, {"name", name}};
}

Rival Rival::fromJSON(const nlohmann::json& json) {
    static constexpr const char* record = "A rival";
    recordjson::requireObject(json, record);
    return Rival{recordjson::requiredInteger(json, record, "id"),
                 recordjson::requiredText(json, record, "name")};
}

} // namespace lumo
