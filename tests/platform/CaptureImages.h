#pragma once

// Real images for the drawing tests, made and read with Cairo.
#include <cairo.h>
#include <string>
#include <tuple>

namespace lumo::testing {

// A PNG capture of four coloured bands (red, green, blue, white from the top), so a render shows
// where and how the capture was placed.
inline void writeCapturePNG(const std::string& path, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cairo = cairo_create(surface);
    const double colors[4][3] = {{0.9, 0.1, 0.1}, {0.1, 0.8, 0.2}, {0.1, 0.2, 0.9}, {1, 1, 1}};
    for (int band = 0; band < 4; ++band) {
        cairo_set_source_rgb(cairo, colors[band][0], colors[band][1], colors[band][2]);
        cairo_rectangle(cairo, 0, height * band / 4.0, width, height / 4.0 + 1);
        cairo_fill(cairo);
    }
    cairo_destroy(cairo);
    cairo_surface_write_to_png(surface, path.c_str());
    cairo_surface_destroy(surface);
}

// A decoded PNG; destroyed with the object.
class DecodedPNG {
public:
    explicit DecodedPNG(const std::string& path) : surface_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~DecodedPNG() { cairo_surface_destroy(surface_); }
    DecodedPNG(const DecodedPNG&) = delete;
    DecodedPNG& operator=(const DecodedPNG&) = delete;

    bool ok() const { return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface_); }
    int height() const { return cairo_image_surface_get_height(surface_); }
    // Red, green and blue, 0 to 255.
    std::tuple<int, int, int> pixel(int x, int y) const {
        const unsigned char* row = cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
        const uint32_t value = reinterpret_cast<const uint32_t*>(row)[x];
        return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                static_cast<int>(value & 0xFF)};
    }

private:
    cairo_surface_t* surface_;
};

} // namespace lumo::testing
