// PNG output of a composed picture through libpng.
#include <png.h>

#include <cstring>
#include <stdexcept>

#include "display/screen_image.h"
#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"

namespace codon {

namespace {

// Turns an RGB or RGBA picture held in memory into a PNG, in a named file or on an open stream.
// Each public overload reduces its picture to one common description, so both kinds share the same
// writing code. The path route hands the stream route to writeFileWhole as a callback, and so
// builds the header twice, once only for its size check. Failures leave as std::runtime_error
// starting with the file's or stream's name.
png_image pngHeader(int width, int height, png_uint_32 format, const std::string& name) {
    if (width <= 0 || height <= 0) {
        throw std::runtime_error(name + ": cannot write an empty picture");
    }
    png_image info;
    // libpng's simplified interface requires the opaque pointer to be null before a write, and the
    // zeroing also clears the flags and colour map count.
    std::memset(&info, 0, sizeof info);
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(width);
    info.height = static_cast<png_uint_32>(height);
    info.format = format;
    return info;
}

// Takes info by reference because libpng leaves its error text there during the call whose result
// is ok.
void failUnless(int ok, png_image& info, const std::string& name) {
    if (ok) return;
    const std::string reason = info.message;
    png_image_free(&info);
    throw std::runtime_error(name + ": cannot write the picture (" + reason + ")");
}

}  // namespace

namespace {

// What the two kinds of picture differ in: libpng's format, the bytes of a pixel, the pixels.
struct PngPixels {
    int width, height;
    png_uint_32 format;
    int bytesPerPixel;
    // Borrowed from the image's vector, so the image must outlive the write and not be resized
    // meanwhile.
    const unsigned char* data;
};

PngPixels pixelsOf(const RgbImage& image) {
    return {image.width, image.height, PNG_FORMAT_RGB, 3, image.rgb.data()};
}
PngPixels pixelsOf(const RgbaImage& image) {
    return {image.width, image.height, PNG_FORMAT_RGBA, 4, image.rgba.data()};
}

void writePixels(std::FILE* stream, const std::string& name, const PngPixels& pixels) {
    png_image info = pngHeader(pixels.width, pixels.height, pixels.format, name);
    // The stride counts components, which are one byte each here: a 640-pixel RGB row gives 640 *
    // 3 = 1920. Being positive, it means the top row comes first.
    failUnless(png_image_write_to_stdio(&info, stream, 0, pixels.data, pixels.width * pixels.bytesPerPixel,
                                        nullptr),
               info, name);
}

void writePixels(const std::filesystem::path& path, const PngPixels& pixels) {
    const std::string name = path.string();
    // Checked before the file is touched: an empty picture leaves any old one as it was.
    pngHeader(pixels.width, pixels.height, pixels.format, name);
    try {
        writeFileWhole(path, [&](std::FILE* file) { writePixels(file, name, pixels); });
    } catch (const FileFailure& failure) {
        // Only FileFailure is reworded here, since failUnless has already put the name in its own
        // message.
        throw std::runtime_error(name + ": cannot write the picture (" + failure.what() + ")");
    }
}

}  // namespace

void writePng(const std::filesystem::path& path, const RgbImage& image) {
    writePixels(path, pixelsOf(image));
}

void writePng(std::FILE* stream, const std::string& name, const RgbImage& image) {
    writePixels(stream, name, pixelsOf(image));
}

void writePng(const std::filesystem::path& path, const RgbaImage& image) {
    writePixels(path, pixelsOf(image));
}

void writePng(std::FILE* stream, const std::string& name, const RgbaImage& image) {
    writePixels(stream, name, pixelsOf(image));
}

}  // namespace codon
