#include "app/model/Step.h"

namespace lumo {

std::string_view Steps::rawValue(Step step) {
    switch (step) {
    case Step::overview:
        return "overview";
    case Step::english:
        return "english";
    case Step::languages:
        return "languages";
    case Step::screenshots:
        return "screenshots";
    case Step::appText:
        return "appText";
    case Step::pricing:
        return "pricing";
    case Step::ship:
        return "ship";
    case Step::review:
        return "review";
    }
    return "overview";
}

std::optional<Step> Steps::named(std::string_view raw) {
    for (const Step step : all)
        if (rawValue(step) == raw) return step;
    return std::nullopt;
}

} // namespace lumo
