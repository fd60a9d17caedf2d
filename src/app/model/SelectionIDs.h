#pragma once

namespace lumo {

// The model's selection ids that name no tracked app.
struct SelectionIDs {
    SelectionIDs() = delete;

    // The all-apps view.
    static constexpr const char* allApps = "__all__";
    // Ids beginning with it name web-service products.
    static constexpr const char* productPrefix = "vantor:";
};

} // namespace lumo
