#pragma once

namespace lumo {

// How many threads a drawing may spread its work over (at least 1): its own core and those that
// neither other drawings nor other processes are using by the one-minute load average. On a busy
// machine a helper thread waits for a core longer than its work takes, so work then stays on the
// drawing's own thread.
int freeCores();

} // namespace lumo
