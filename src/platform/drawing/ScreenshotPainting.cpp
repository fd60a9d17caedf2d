/*
 * Turns image files into cairo surfaces and paints backgrounds, framed captures and their shadows
 * onto a canvas, which it finally encodes as PNG. Files are told apart by their first bytes, and
 * their sides are checked before a pixel buffer is made. A device goes down in a fixed order of
 * shadow, plate and capture, and the screen rectangle and radius worked out for the plate are
 * handed on to place the capture. No state is kept between calls; painters save and restore the
 * cairo state but use up its current path. Loading reports failure as null or none, while encoding
 * throws.
 */
#include "ScreenshotPainting.h"

#include "BoxBlur.h"
#include "FreeCores.h"
#include "RGBPNGReading.h"
#include "RGBPNGWriting.h"
#include "base/AppFolders.h"
#include "base/PNGHeader.h"
#include "screenshots/ScreenshotRenderer.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumo {

namespace {

// Captures are a few megabytes; anything far larger is not one.
constexpr off_t largestImageFile = 256 * 1024 * 1024;
// Shadows blurred at least this much are made at half resolution.
constexpr double shadowReductionBlur = 16;

// The whole file or nothing. O_NONBLOCK keeps the open from waiting for a writer when the path
// names a pipe; S_ISREG then turns such a path away. An empty regular file gives an empty string,
// not none, so callers must cope with zero bytes.
std::optional<std::string> imageFileBytes(const std::string& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    struct stat status {};
    std::optional<std::string> bytes;
    if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= largestImageFile) {
        std::string buffer(static_cast<size_t>(status.st_size), '\0');
        size_t filled = 0;
        // One read may return less than asked for, so the rest is requested until the buffer is
        // full. An error, or a file that shrank after fstat, ends the loop early and leaves filled
        // short, which yields none.
        while (filled < buffer.size()) {
            const ssize_t got = ::read(descriptor, buffer.data() + filled, buffer.size() - filled);
            if (got <= 0) break;
            filled += static_cast<size_t>(got);
        }
        if (filled == buffer.size()) bytes = std::move(buffer);
    }
    ::close(descriptor);
    return bytes;
}

// The cursor cairo's PNG reader advances through readPNGBytes. It borrows the bytes, which must
// outlive the decoding, and offset never passes their size.
struct PNGReading {
    const std::string* bytes;
    size_t offset = 0;
};

cairo_status_t readPNGBytes(void* closure, unsigned char* data, unsigned int length) {
    auto* reading = static_cast<PNGReading*>(closure);
    // Subtracting from the size can't wrap, because offset never exceeds it, whereas offset +
    // length might. Cairo needs exactly length bytes, so a shorter remainder is an error, not a
    // partial read.
    if (reading->bytes->size() - reading->offset < length) return CAIRO_STATUS_READ_ERROR;
    std::copy_n(reading->bytes->data() + reading->offset, length, data);
    reading->offset += length;
    return CAIRO_STATUS_SUCCESS;
}

// Opaque RGB captures are read straight into the surface, in little more than half the time libpng's
// reader takes on large noisy 16-bit files; anything else, or a fault, is left to cairo's reader.
Surface decodeRGB(const std::string& bytes, int width, int height) {
    Surface image = SurfaceMemory::surface(CAIRO_FORMAT_RGB24, width, height);
    if (image == nullptr) return nullptr;
    if (!readRGBPNG(bytes, cairo_image_surface_get_data(image.get()), cairo_image_surface_get_stride(image.get()),
                    width, height))
        return nullptr;
    // The pixels were written without cairo's knowledge, so it has to be told before the surface
    // is used as a source.
    cairo_surface_mark_dirty(image.get());
    return image;
}

// The header chunk comes first; its sides are checked before anything is allocated for them.
std::optional<std::pair<int, int>> pngHeaderSize(std::string_view bytes) {
    // Needs only the start of a file, so it serves both whole files and the few bytes pngSize
    // reads. The casts to int lose nothing, since decodable caps each side at 20000.
    const auto header = PNGHeader::read(bytes);
    if (!header || !ScreenshotPainting::decodable(header->width, header->height)) return std::nullopt;
    return std::pair{static_cast<int>(header->width), static_cast<int>(header->height)};
}

Surface decodePNG(const std::string& bytes) {
    const auto size = pngHeaderSize(bytes);
    if (!size) return nullptr;
    if (Surface image = decodeRGB(bytes, size->first, size->second)) return image;
    // The fast reader may have stopped halfway, but its surface is already dropped; cairo starts
    // again from the first byte on a surface of its own.
    PNGReading reading{&bytes};
    Surface image(cairo_image_surface_create_from_png_stream(readPNGBytes, &reading));
    // Cairo reports failure through an error surface rather than a null pointer, so the status has
    // to be asked for.
    if (cairo_surface_status(image.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return image;
}

// manager must stay the first member: libjpeg hands back only a pointer to it, which jpegFailed
// casts to the whole struct to reach jump.
struct JPEGFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit never returns. The jump lands in decodeJPEG, whose frame is
// still live because it called the function that failed.
[[noreturn]] void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JPEGFailure*>(info->err)->jump, 1);
}

// Replaces libjpeg's default, which prints to stderr. Warnings don't stop the decoding; only
// errors reach jpegFailed.
void jpegMessage(j_common_ptr) {}

// Kept apart from decodeJPEG so no object with a destructor lives across the longjmp.
bool decodeJPEGInto(const std::string& bytes, jpeg_decompress_struct& info, Surface& image) {
    // libjpeg reads from these bytes in place, so the string must stay alive and unchanged until
    // decoding ends.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) return false;
    if (!ScreenshotPainting::decodable(info.image_width, info.image_height)) return false;
    // Has to come after jpeg_read_header, which sets a default output space, and before
    // jpeg_start_decompress, which acts on it. Greyscale and YCbCr files then both arrive as three
    // samples a pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // Stored in the caller's variable, so after a longjmp the surface is still owned there and
    // gets released.
    image = SurfaceMemory::surface(CAIRO_FORMAT_RGB24, static_cast<int>(info.output_width),
                                   static_cast<int>(info.output_height));
    // The packing loop below reads three samples a pixel and would misread any other layout.
    if (image == nullptr || info.output_components != 3) return false;
    unsigned char* pixels = cairo_image_surface_get_data(image.get());
    const int stride = cairo_image_surface_get_stride(image.get());
    // The row buffer belongs to libjpeg's pool, so a longjmp out of here leaks nothing.
    JSAMPARRAY rows = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                info.output_width * 3, 1);
    const unsigned char* row = rows[0];
    while (info.output_scanline < info.output_height) {
        // Taken before the read, because jpeg_read_scanlines advances output_scanline.
        const auto y = static_cast<int>(info.output_scanline);
        if (jpeg_read_scanlines(&info, rows, 1) != 1) return false;
        // Packs each pixel as a native 32-bit word: samples 0x12, 0x34, 0x56 become 0xFF123456.
        // Rows are found by stride, which may be wider than the pixels need.
        auto* out = reinterpret_cast<uint32_t*>(pixels + static_cast<ptrdiff_t>(y) * stride);
        for (size_t x = 0; x < info.output_width; ++x)
            out[x] = 0xFF000000u | (static_cast<uint32_t>(row[3 * x]) << 16) |
                     (static_cast<uint32_t>(row[3 * x + 1]) << 8) | row[3 * x + 2];
    }
    cairo_surface_mark_dirty(image.get());
    jpeg_finish_decompress(&info);
    return true;
}

Surface decodeJPEG(const std::string& bytes) {
    jpeg_decompress_struct info{};
    JPEGFailure failure{};
    // jpeg_std_error fills in every handler, so the two replacements have to be set after it.
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = jpegFailed;
    failure.manager.output_message = jpegMessage;
    Surface image;
    jpeg_create_decompress(&info);
    // Volatile: a local changed after setjmp must not live in a register the longjmp restores.
    volatile bool decoded = false;
    // setjmp returns 0 at first and 1 when jpegFailed jumps back; in the second case decoded is
    // still false and the decoding isn't tried again.
    if (setjmp(failure.jump) == 0) decoded = decodeJPEGInto(bytes, info, image);
    // Runs after success and failure alike, and frees libjpeg's pools along with the row buffer. A
    // partly filled image is then dropped by the null return.
    jpeg_destroy_decompress(&info);
    if (!decoded) return nullptr;
    return image;
}

// Adds a closed outline of four quarter arcs, clockwise from the top right; cairo draws the
// straight sides by joining each arc to the one before. The new sub-path keeps the first arc from
// being joined to an earlier point.
void roundedRectangle(cairo_t* cairo, const PixelRect& rect, double radius) {
    radius = std::clamp(radius, 0.0, std::min(rect.width, rect.height) / 2);
    const double left = rect.x, top = rect.y, right = rect.x + rect.width, bottom = rect.y + rect.height;
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, right - radius, top + radius, radius, -M_PI / 2, 0);
    cairo_arc(cairo, right - radius, bottom - radius, radius, 0, M_PI / 2);
    cairo_arc(cairo, left + radius, bottom - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cairo, left + radius, top + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cairo);
}

// The plate's shadow, made in device pixels (so a rotated plate casts an upright offset), blurred on
// its alpha only, painted in black at the opacity, `lift` pixels towards the top edge.
void drawPlateShadow(cairo_t* cairo, const PixelRect& plate, double radius, double blur, double lift, double opacity) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_save(cairo);
    cairo_new_path(cairo);
    roundedRectangle(cairo, plate, radius);
    // The extents are in the caller's coordinates, so the matrix is kept to carry them over to
    // device pixels.
    cairo_fill_extents(cairo, &x1, &y1, &x2, &y2);
    cairo_matrix_t matrix;
    cairo_get_matrix(cairo, &matrix);
    cairo_restore(cairo);
    // All four corners are transformed, because under a rotation any of them may become the
    // outermost. The result is the upright box round the turned plate.
    double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
    for (const auto& [x, y] : {std::pair{x1, y1}, std::pair{x2, y1}, std::pair{x1, y2}, std::pair{x2, y2}}) {
        double dx = x, dy = y;
        cairo_matrix_transform_point(&matrix, &dx, &dy);
        left = std::min(left, dx), right = std::max(right, dx), top = std::min(top, dy), bottom = std::max(bottom, dy);
    }
    cairo_surface_t* target = cairo_get_target(cairo);
    const double margin = 3 * blur;
    const double canvasWidth = cairo_image_surface_get_width(target), canvasHeight = cairo_image_surface_get_height(target);
    // Only the part that can reach the canvas (lift included) is blurred.
    const int maskLeft = static_cast<int>(std::floor(std::max(left - margin, 0.0)));
    const int maskTop = static_cast<int>(std::floor(std::max(top - margin, 0.0)));
    const int maskRight = static_cast<int>(std::ceil(std::min(right + margin, canvasWidth)));
    // The mask is painted lift pixels higher than it is made, so rows below the canvas can still
    // show: with a canvas 1000 high and a lift of 30, mask row 1030 lands on the bottom edge.
    const int maskBottom = static_cast<int>(std::ceil(std::min(bottom + margin, canvasHeight + lift)));
    // A plate wholly off the canvas leaves no mask area, so there is nothing to blur or paint.
    if (maskRight <= maskLeft || maskBottom <= maskTop) return;
    // A wide blur is made at half resolution: it looks the same and costs a quarter.
    const double reduce = blur >= shadowReductionBlur ? 0.5 : 1;
    const int maskWidth = static_cast<int>(std::ceil((maskRight - maskLeft) * reduce));
    const int maskHeight = static_cast<int>(std::ceil((maskBottom - maskTop) * reduce));
    Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, maskWidth, maskHeight));
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) return;
    {
        Cairo maskCairo(cairo_create(mask.get()));
        // Cairo applies the last transformation to a point first: the plate goes through the
        // caller's matrix to device pixels, then is shifted to the mask's corner, then reduced.
        cairo_scale(maskCairo.get(), reduce, reduce);
        cairo_translate(maskCairo.get(), -maskLeft, -maskTop);
        cairo_transform(maskCairo.get(), &matrix);
        roundedRectangle(maskCairo.get(), plate, radius);
        cairo_set_source_rgba(maskCairo.get(), 0, 0, 0, 1);
        cairo_fill(maskCairo.get());
    }
    // The blur works on the raw bytes, so cairo's pending drawing must be flushed before it and
    // the surface marked dirty after it.
    cairo_surface_flush(mask.get());
    // The blur amount shrinks with the mask, so its reach on the canvas stays the same: a blur of
    // 40 passes 20 at full size and 10 at half.
    boxBlurAlpha(cairo_image_surface_get_data(mask.get()), maskWidth, maskHeight,
                 cairo_image_surface_get_stride(mask.get()), blur / 2 * reduce);
    cairo_surface_mark_dirty(mask.get());
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(mask.get());
    cairo_matrix_t toMask;
    // A pattern matrix maps from canvas to mask, the reverse of a drawing matrix. With maskTop 100
    // and lift 12, canvas row 88 reads mask row 0, which puts the shadow 12 pixels higher.
    cairo_matrix_init_scale(&toMask, reduce, reduce);
    cairo_matrix_translate(&toMask, -maskLeft, -(maskTop - lift));
    cairo_pattern_set_matrix(pattern, &toMask);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_save(cairo);
    // The mask is already in device pixels; the caller's matrix would apply any rotation or scale
    // a second time.
    cairo_identity_matrix(cairo);
    cairo_set_source_rgba(cairo, 0, 0, 0, std::clamp(opacity, 0.0, 1.0));
    cairo_mask(cairo, pattern);
    cairo_restore(cairo);
    cairo_pattern_destroy(pattern);
}

} // namespace

// The sides are tested first, so the product is at most 20000 x 20000 and can't overflow, whatever
// a file's header claims.
bool ScreenshotPainting::decodable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= largestImageSide && height <= largestImageSide &&
           width * height <= ScreenshotRenderer::largestImagePixels;
}

Surface ScreenshotPainting::surface(int width, int height) {
    return SurfaceMemory::surface(CAIRO_FORMAT_RGB24, width, height);
}

Surface ScreenshotPainting::loadImage(const std::string& path) {
    const auto bytes = imageFileBytes(AppFolders::expandingTilde(path));
    if (!bytes) return nullptr;
    if (PNGHeader::hasSignature(*bytes)) return decodePNG(*bytes);
    // A file shorter than three bytes, even an empty one, simply compares unequal.
    if (bytes->compare(0, 3, "\xFF\xD8\xFF") == 0) return decodeJPEG(*bytes);
    return nullptr;
}

std::optional<std::pair<int, int>> ScreenshotPainting::pngSize(const std::string& path) {
    const int descriptor = ::open(AppFolders::expandingTilde(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return std::nullopt;
    // Only the header's length is read, and a file too short to fill it gives none. The same
    // checks as in decodePNG follow, so a size is refused here for the same reasons as there.
    std::string header(PNGHeader::size, '\0');
    struct stat status {};
    const bool read = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
                      ::pread(descriptor, header.data(), header.size(), 0) == static_cast<ssize_t>(header.size());
    ::close(descriptor);
    if (!read) return std::nullopt;
    return pngHeaderSize(header);
}

void ScreenshotPainting::drawImageFilling(cairo_t* cairo, cairo_surface_t* image, const PixelRect& rect) {
    const double imageWidth = cairo_image_surface_get_width(image), imageHeight = cairo_image_surface_get_height(image);
    if (imageWidth <= 0 || imageHeight <= 0) return;
    // The larger factor covers the rectangle both ways. A 1000 x 2000 image in a 500 x 500
    // rectangle takes 0.5, not 0.25, becomes 500 x 1000 and starts 250 above the rectangle; the
    // clip cuts the overhang.
    const double scale = std::max(rect.width / imageWidth, rect.height / imageHeight);
    const double width = imageWidth * scale, height = imageHeight * scale;
    const double left = rect.x + rect.width / 2 - width / 2, top = rect.y + rect.height / 2 - height / 2;
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.x, rect.y, rect.width, rect.height);
    cairo_clip(cairo);
    cairo_translate(cairo, left, top);
    cairo_scale(cairo, scale, scale);
    cairo_set_source_surface(cairo, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    // Repeats the border pixels outwards, so scaling doesn't blend the image's edges with
    // transparency.
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_rectangle(cairo, 0, 0, imageWidth, imageHeight);
    cairo_fill(cairo);
    cairo_restore(cairo);
}

std::vector<RGBColor> ScreenshotPainting::backgroundColors(const ScreenshotStyle& style) {
    std::vector<RGBColor> colors;
    // Unreadable colours are skipped, so drawBackground chooses between gradient, flat colour and
    // grey by the readable ones alone.
    for (const auto& text : style.background)
        if (const auto color = ScreenshotText::color(text)) colors.push_back(*color);
    return colors;
}

void ScreenshotPainting::drawBackground(cairo_t* cairo, const ScreenshotStyle& style, const PixelRect& rect) {
    const auto colors = backgroundColors(style);
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.x, rect.y, rect.width, rect.height);
    if (colors.size() >= 2) {
        cairo_pattern_t* gradient =
            cairo_pattern_create_linear(rect.x + rect.width / 2, rect.y, rect.x + rect.width / 2, rect.y + rect.height);
        // Stops are evenly spaced: three colours sit at 0, 0.5 and 1. The branch needs two or more
        // colours, which also keeps the divisor above zero.
        for (size_t i = 0; i < colors.size(); ++i)
            cairo_pattern_add_color_stop_rgb(gradient, static_cast<double>(i) / static_cast<double>(colors.size() - 1),
                                             colors[i].red, colors[i].green, colors[i].blue);
        cairo_set_source(cairo, gradient);
        // The context holds its own reference to the gradient, so this one can be given up before
        // the fill.
        cairo_pattern_destroy(gradient);
    } else if (colors.size() == 1) {
        cairo_set_source_rgb(cairo, colors[0].red, colors[0].green, colors[0].blue);
    } else {
        cairo_set_source_rgb(cairo, 0.1, 0.1, 0.1);
    }
    cairo_fill(cairo);
    cairo_restore(cairo);
    // Painted over the colours, which therefore remain when the image can't be loaded and show
    // through where it is transparent.
    if (style.backgroundImage)
        if (const auto image = loadImage(*style.backgroundImage)) drawImageFilling(cairo, image.get(), rect);
}

void ScreenshotPainting::drawDevice(cairo_t* cairo, cairo_surface_t* capture, const ScreenshotStyle& style,
                                    bool fitInside, const PixelRect& box) {
    const auto screen = drawPlate(cairo, cairo_image_surface_get_width(capture), cairo_image_surface_get_height(capture),
                                  style, fitInside, box);
    drawScreen(cairo, capture, screen);
}

ScreenshotPainting::DeviceScreen ScreenshotPainting::drawPlate(cairo_t* cairo, double imageWidth, double imageHeight,
                                                               const ScreenshotStyle& style, bool fitInside,
                                                               const PixelRect& box) {
    if (imageWidth <= 0 || imageHeight <= 0) return {};
    const double ratio = imageWidth / imageHeight;
    // The screen starts as wide as the box. Take a 1000 x 2000 capture in a 1000 x 1000 box:
    // fitted inside, it becomes 500 x 1000 and is centred; otherwise its height is cut to 1250,
    // its width to 625, and it hangs 250 below the box from the top edge.
    double screenWidth = box.width, screenHeight = screenWidth / ratio, screenTop = box.y;
    if (fitInside) {
        if (screenHeight > box.height) screenHeight = box.height, screenWidth = screenHeight * ratio;
        screenTop = box.y + box.height / 2 - screenHeight / 2;
    } else if (screenHeight > 1.25 * box.height) {
        screenHeight = 1.25 * box.height, screenWidth = screenHeight * ratio;
    }
    const PixelRect screen{box.x + box.width / 2 - screenWidth / 2, screenTop, screenWidth, screenHeight};
    const auto& layout = style.layout;
    double bezel = std::max(0.022 * screenWidth, 6.0);
    if (layout && layout->frameWidth) {
        const double share = std::clamp(*layout->frameWidth, 0.0, ScreenshotRenderer::largestFrameWidth);
        // The share is of the plate's width, bezels included, hence the division: a share of 0.1
        // round a screen 800 wide gives a bezel of 100 on a plate of 1000. The share must stay
        // below one half for the divisor to be positive.
        bezel = screenWidth * share / (1 - 2 * share);
    }
    const PixelRect plate{screen.x - bezel, screen.y - bezel, screen.width + 2 * bezel, screen.height + 2 * bezel};
    double radius = std::min(plate.width, plate.height) * (ratio < 0.6 ? 0.12 : 0.05);
    // The given corner radius is a share of the plate's width, not a number of pixels.
    if (layout && layout->cornerRadius) radius = *layout->cornerRadius * plate.width;
    // Never more than half the shorter side (the path would turn inside out), never negative.
    radius = std::clamp(radius, 0.0, std::min(plate.width, plate.height) / 2);
    const double blur = layout ? 0.045 * plate.width : 5 * bezel;
    const double opacity = layout && layout->shadowOpacity ? *layout->shadowOpacity : 0.45;

    drawPlateShadow(cairo, plate, radius, blur, 0.3 * blur, opacity);
    cairo_save(cairo);
    const auto frame = ScreenshotText::color(style.frameColor).value_or(RGBColor{});
    cairo_set_source_rgb(cairo, frame.red, frame.green, frame.blue);
    // The shadow's outline is still in the path, since cairo's save and restore don't cover it, so
    // the plate is traced twice. The winding rule fills it all the same; even-odd would cancel it
    // out.
    cairo_set_fill_rule(cairo, CAIRO_FILL_RULE_WINDING);
    roundedRectangle(cairo, plate, radius);
    cairo_fill(cairo);
    cairo_restore(cairo);
    // Taking the bezel off the radius keeps the screen's corners concentric with the plate's: 60
    // with a bezel of 22 leaves 38. A bezel wider than the radius gives square corners.
    return {screen, std::max(radius - bezel, 0.0)};
}

void ScreenshotPainting::drawScreen(cairo_t* cairo, cairo_surface_t* capture, const DeviceScreen& screen) {
    if (screen.rect.width <= 0 || screen.rect.height <= 0) return;
    cairo_save(cairo);
    roundedRectangle(cairo, screen.rect, screen.radius);
    cairo_clip(cairo);
    // A capture with the proportions given to drawPlate fits exactly; any other is scaled to cover
    // the screen and cropped. The filling's own clip only narrows the rounded one.
    drawImageFilling(cairo, capture, screen.rect);
    cairo_restore(cairo);
}

std::string ScreenshotPainting::pngData(cairo_surface_t* surface) {
    cairo_surface_flush(surface);
    // The writer reads raw 32-bit xRGB words, so a surface of another format would be misread.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_RGB24)
        throw ScreenshotRenderer::Failure::drawing();
    // Deflating is most of a lone drawing's time, so it is spread over the free cores.
    std::string bytes = writtenRGBPNG(cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface),
                                      cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                                      std::min(freeCores(), 8));
    if (bytes.empty()) throw ScreenshotRenderer::Failure::drawing();
    return bytes;
}

} // namespace lumo
