// The images module: reads the headers of PNG and JPEG files with libpng and libjpeg. Opened by
// ImageHeaders::read on first use. Nothing here prints: both libraries' messages are swallowed.
#include "base/PNGHeader.h"
#include "screenshots/ImageHeaders.h"

#include <csetjmp>
#include <cstdio>
#include <fcntl.h>
#include <jpeglib.h>
#include <png.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A regular file opened for reading; null for anything else (a FIFO must not block the caller).
FILE* openRegularFile(const char* path) {
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0) return nullptr;
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    FILE* file = ::fdopen(descriptor, "rb");
    if (file == nullptr) ::close(descriptor);
    return file;
}

[[noreturn]] void pngFailed(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

int readPNGHeader(FILE* file, long long maximumSide, LumoImageHeader* header) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFailed, pngWarning);
    if (png == nullptr) return 0;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info == nullptr ? nullptr : &info, nullptr);
        return 0;
    }
    png_init_io(png, file);
    png_set_user_limits(png, static_cast<png_uint_32>(maximumSide), static_cast<png_uint_32>(maximumSide));
    png_set_chunk_malloc_max(png, 1u << 20);
    // Compressed and text chunks are passed over unread: the header is all that is wanted.
    static const png_byte skipped[] = "iCCP\0iTXt\0zTXt\0tEXt\0sPLT\0eXIf";
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, skipped, 6);
    png_read_info(png, info);
    header->width = png_get_image_width(png, info);
    header->height = png_get_image_height(png, info);
    header->hasAlpha = (png_get_color_type(png, info) & PNG_COLOR_MASK_ALPHA) != 0 ||
                       png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_destroy_read_struct(&png, &info, nullptr);
    return 1;
}

struct JPEGErrors {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jpegFailed(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JPEGErrors*>(info->err)->jump, 1);
}

void jpegQuiet(j_common_ptr) {}
void jpegQuietLevel(j_common_ptr, int) {}

int readJPEGHeader(FILE* file, long long maximumSide, LumoImageHeader* header) {
    jpeg_decompress_struct info{};
    JPEGErrors errors{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFailed;
    errors.manager.output_message = jpegQuiet;
    errors.manager.emit_message = jpegQuietLevel;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return 0;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    const int result = jpeg_read_header(&info, TRUE);
    const bool fits = result == JPEG_HEADER_OK && info.image_width > 0 && info.image_height > 0 &&
                      info.image_width <= maximumSide && info.image_height <= maximumSide;
    header->width = info.image_width;
    header->height = info.image_height;
    header->hasAlpha = 0;
    jpeg_destroy_decompress(&info);
    return fits ? 1 : 0;
}

} // namespace

extern "C" __attribute__((visibility("default"))) int
lumo_read_image_header(const char* path, long long maximumSide, LumoImageHeader* header) {
    FILE* file = openRegularFile(path);
    if (file == nullptr) return 0;
    char start[8] = {};
    const std::string_view magic(start, std::fread(start, 1, sizeof start, file));
    std::rewind(file);
    int read = 0;
    if (lumo::PNGHeader::hasSignature(magic))
        read = readPNGHeader(file, maximumSide, header);
    else if (magic.starts_with("\xFF\xD8\xFF"))
        read = readJPEGHeader(file, maximumSide, header);
    std::fclose(file);
    return read;
}
