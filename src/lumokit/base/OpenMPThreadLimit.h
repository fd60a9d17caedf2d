#pragma once

namespace lumo {

// Holds each OpenMP team to one thread unless the user chose a limit (OMP_THREAD_LIMIT): the review
// pool runs one text recognition engine per thread, and each engine would otherwise start a team of
// its own. The OpenMP runtime reads the limit when the image reader's module loads. Called once at
// the start of a program, before any thread exists: setting the environment is not safe while
// another thread reads it.
void limitOpenMPThreads();

} // namespace lumo
