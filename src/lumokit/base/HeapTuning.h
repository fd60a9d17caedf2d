#pragma once

namespace lumo {

// Keeps memory the process frees for its next calls instead of handing it back to the system.
// A keyword screen or tool answer over tens of thousands of keywords allocates and frees tens of
// megabytes per call; by default that memory is returned after each call and faulted in afresh on
// the next, which costs several times the work itself. Called once at the start of a program.
void keepFreedMemoryForReuse();

} // namespace lumo
