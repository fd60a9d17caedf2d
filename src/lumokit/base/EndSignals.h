#pragma once

namespace lumo {

// SIGTERM, SIGINT and SIGHUP as a readable descriptor: a program that waits on descriptors ends in
// order on them (Ctrl-C, a closed terminal, a logout) instead of dying in the middle of a write.
// The handlers only write a byte to a pipe and put the three signals back to their default, so the
// second of them ends the process at once, however busy it is.
struct EndSignals {
    EndSignals() = delete;

    // Installs the handlers, once per process, and gives the pipe's read end: readable from the
    // first of the signals on, for good, since nothing drains it. SIGINT or SIGHUP that this process
    // was started ignoring (a background job, nohup) stays ignored. -1, with no handler installed,
    // when no pipe could be made.
    static int descriptor();
};

} // namespace lumo
