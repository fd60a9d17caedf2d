#pragma once

#include <string>
#include <vector>

namespace lumo::bench {

// CLOCK_MONOTONIC in nanoseconds: the clock a child process reports its moments in.
long long monotonicNanoseconds();

// This process's environment, one "NAME=value" each.
std::vector<std::string> currentEnvironment();

// Runs the program with the arguments and the environment ("NAME=value" each) and gives everything
// it wrote to its standard output, once it has ended.
std::string outputOf(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment);

} // namespace lumo::bench
