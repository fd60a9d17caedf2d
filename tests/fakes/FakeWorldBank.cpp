/*
 * Builds World Bank style answers and registers them on the loopback server by indicator path;
 * values wraps its entries and hands them to answer.
 */
#include "fakes/FakeWorldBank.h"

namespace lumo::testing {

std::string FakeWorldBank::path(const std::string& indicator) {
    return "/v2/country/all/indicator/" + indicator;
}

void FakeWorldBank::values(const std::string& indicator, std::vector<nlohmann::json> entries) {
    // Always a single page, so a reader has no second one to ask for.
    const nlohmann::json paging = {{"page", 1}, {"pages", 1}, {"per_page", 400}, {"total", entries.size()}};
    answer(indicator, FakeResponse::json(nlohmann::json::array({paging, entries})));
}

void FakeWorldBank::answer(const std::string& indicator, FakeResponse response) {
    server_.on("GET", path(indicator), std::move(response));
}

nlohmann::json FakeWorldBank::entry(const std::string& code, std::optional<double> value, const std::string& date) {
    return {{"countryiso3code", code},
            {"country", {{"id", code.substr(0, 2)}, {"value", code}}},
            {"value", value ? nlohmann::json(*value) : nlohmann::json(nullptr)},
            {"date", date}};
}

} // namespace lumo::testing
