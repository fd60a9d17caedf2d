#pragma once

namespace lumo {

// Hands the heap's freed pages back to the system. After work that peaks far above what the window
// keeps (a count over the whole store), the allocator would otherwise hold the peak for good.
void returnFreedMemory();

} // namespace lumo
