#pragma once

namespace lumo {

// A file layer over the engine's own, for read-only connections that read tables front to back.
// The engine reads a database one page per call; where it asks for the bytes right after the ones
// it read last, this layer reads a block of the following pages in one call and serves the next
// pages from it. The block is dropped whenever the connection's locks change, so it never outlives
// the read transaction whose snapshot it was read in.
class ReadAheadVFS {
public:
    // The layer's name, for sqlite3_open_v2; registered at the first call.
    static const char* name();
};

} // namespace lumo
