#pragma once

#include <functional>

namespace lumo {

// One thread that runs as long as the process does. A child's parent-death signal fires when the
// thread that started the child ends, not the process, so such children are started here.
struct LifetimeThread {
    LifetimeThread() = delete;

    // Runs the work on that thread and returns once it has run; what it throws is thrown here.
    static void run(std::function<void()> work);
};

} // namespace lumo
