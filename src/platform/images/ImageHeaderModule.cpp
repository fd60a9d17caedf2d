// The images module: reads the headers of PNG and JPEG files with libpng and libjpeg. Opened by
// ImageHeaders::read on first use. Nothing here prints: both libraries' messages are swallowed.
#include "base/PNGHeader.h"
#include "platform/images/ImageHeaderStream.h"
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

// Skips by seeking. libjpeg's own skip reads its way forward, and past the end of a truncated file
// it reads again for every two bytes of the length a marker claims: tens of thousands of reads.
void skipJPEGInput(j_decompress_ptr info, long count) {
    jpeg_source_mgr& source = *info->src;
    if (count <= 0) return;
    if (static_cast<size_t>(count) <= source.bytes_in_buffer) {
        source.next_input_byte += count;
        source.bytes_in_buffer -= static_cast<size_t>(count);
        return;
    }
    auto* file = static_cast<FILE*>(info->client_data);
    // Past the end is at the end, which a stream that can't seek beyond it is told directly.
    if (std::fseek(file, count - static_cast<long>(source.bytes_in_buffer), SEEK_CUR) != 0)
        std::fseek(file, 0, SEEK_END);
    source.bytes_in_buffer = 0;
}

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
    info.client_data = file;
    info.src->skip_input_data = skipJPEGInput;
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

int lumo::readImageHeader(std::FILE* file, long long maximumSide, LumoImageHeader* header) {
    char start[8] = {};
    const std::string_view magic(start, std::fread(start, 1, sizeof start, file));
    std::rewind(file);
    if (lumo::PNGHeader::hasSignature(magic)) return readPNGHeader(file, maximumSide, header);
    if (magic.starts_with("\xFF\xD8\xFF")) return readJPEGHeader(file, maximumSide, header);
    return 0;
}

extern "C" __attribute__((visibility("default"))) int
lumo_read_image_header(const char* path, long long maximumSide, LumoImageHeader* header) {
    FILE* file = openRegularFile(path);
    if (file == nullptr) return 0;
    const int read = lumo::readImageHeader(file, maximumSide, header);
    std::fclose(file);
    return read;
}
