#pragma once

#include "fakes/FakeHTTPServer.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace lumo::testing {

// The World Bank indicators API on a loopback server: each indicator's path answers with the
// entries set for it, in the service's two-element form, or with a scripted answer.
//
//     FakeWorldBank bank;
//     bank.values("PA.NUS.PRVT.PP", {FakeWorldBank::entry("DEU", 0.75, "2023")});
//     WorldBank::fetch(http, bank.baseURL());
class FakeWorldBank {
public:
    FakeWorldBank() = default;

    std::string baseURL() const { return server_.baseURL(); }
    static std::string path(const std::string& indicator);

    // The indicator answers 200 with these entries.
    void values(const std::string& indicator, std::vector<nlohmann::json> entries);
    // The indicator answers this instead.
    void answer(const std::string& indicator, FakeResponse response);

    // One entry as the service writes it; a null value when `value` is absent.
    static nlohmann::json entry(const std::string& code, std::optional<double> value, const std::string& date);

    FakeHTTPServer& server() { return server_; }
    std::vector<RecordedRequest> requests() const { return server_.requests(); }

private:
    FakeHTTPServer server_;
};

} // namespace lumo::testing
