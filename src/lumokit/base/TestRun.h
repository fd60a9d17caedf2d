#pragma once

namespace lumo {

// The switch the test suites set in their environment. What only a test's loopback fakes need, such
// as plain http to this machine, is allowed only while it is set; the shipped program never sets it.
struct TestRun {
    TestRun() = delete;

    static constexpr const char* variable = "LUMO_UNDER_TEST";

    // True when the variable is set, to any value.
    static bool active();
};

} // namespace lumo
