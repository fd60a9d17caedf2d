#pragma once

#include "app/model/Step.h"
#include "app/model/Tone.h"

#include <array>
#include <string>
#include <vector>

namespace lumo {

struct Proposal;

// Where each part of the coming update stands, shown on the ship step while nothing is approved:
// four fixed rows, each leading to the step where that part is done.
struct ShipReadiness {
    ShipReadiness() = delete;

    enum class Status { waiting, empty, optional };

    struct Row {
        Step step;
        std::string title;
        std::string detail;
        Status state;

        bool operator==(const Row&) const = default;
    };

    // Only drafts count; locales are compared exactly, so "en-us" is another language than "en-US".
    static std::array<Row, 4> rows(const std::string& primaryLocale, const std::vector<Proposal>& proposals);
    static std::string pillText(Status status);
    static Tone pillTone(Status status);
};

} // namespace lumo
