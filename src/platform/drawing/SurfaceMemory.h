#pragma once

#include <cairo.h>
#include <memory>

namespace lumo {

struct SurfaceDestroy {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

// Pixel memory for large image surfaces, handed from one drawing to the next while drawings run. A
// fresh canvas of 14 MB costs the kernel a cleared page for every 4 KB of it, and giving it back a
// TLB flush on every core the process runs on: a quarter of a large render run's time. Memory is
// kept only while some drawing is under way (a Use), so a process that has stopped drawing holds none.
class SurfaceMemory {
public:
    SurfaceMemory() = delete;

    // One drawing under way; when the last one ends, the kept memory is freed.
    class Use {
    public:
        Use();
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
    };

    // A cleared image surface; null when it can't be made.
    static Surface surface(cairo_format_t format, int width, int height);
    // How much memory is kept for reuse now, in bytes.
    static size_t keptBytes();
    // How many drawings are under way now: what else wants the cores.
    static int drawingsUnderWay();
};

} // namespace lumo
