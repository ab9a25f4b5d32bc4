// PNG output of a composed picture through libpng.
#include <png.h>

#include <cstring>
#include <stdexcept>

#include "display/screen_image.h"
#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"

namespace codon {

namespace {

png_image pngHeader(int width, int height, png_uint_32 format, const std::string& name) {
    if (width <= 0 || height <= 0) {
        throw std::runtime_error(name + ": cannot write an empty picture");
    }
    png_image info;
    std::memset(&info, 0, sizeof info);
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(width);
    info.height = static_cast<png_uint_32>(height);
    info.format = format;
    return info;
}

void failUnless(int ok, png_image& info, const std::string& name) {
    if (ok) return;
    const std::string reason = info.message;
    png_image_free(&info);
    throw std::runtime_error(name + ": cannot write the picture (" + reason + ")");
}

}  // namespace

void writePng(const std::filesystem::path& path, const RgbImage& image) {
    const std::string name = path.string();
    // Checked before the file is touched: an empty picture leaves any old one as it was.
    pngHeader(image.width, image.height, PNG_FORMAT_RGB, name);
    try {
        writeFileWhole(path, [&](std::FILE* file) { writePng(file, name, image); });
    } catch (const FileFailure& failure) {
        throw std::runtime_error(name + ": cannot write the picture (" + failure.what() + ")");
    }
}

void writePng(std::FILE* stream, const std::string& name, const RgbImage& image) {
    png_image info = pngHeader(image.width, image.height, PNG_FORMAT_RGB, name);
    failUnless(png_image_write_to_stdio(&info, stream, 0, image.rgb.data(), image.width * 3,
                                        nullptr),
               info, name);
}

void writePng(const std::filesystem::path& path, const RgbaImage& image) {
    const std::string name = path.string();
    pngHeader(image.width, image.height, PNG_FORMAT_RGBA, name);
    try {
        writeFileWhole(path, [&](std::FILE* file) { writePng(file, name, image); });
    } catch (const FileFailure& failure) {
        throw std::runtime_error(name + ": cannot write the picture (" + failure.what() + ")");
    }
}

void writePng(std::FILE* stream, const std::string& name, const RgbaImage& image) {
    png_image info = pngHeader(image.width, image.height, PNG_FORMAT_RGBA, name);
    failUnless(png_image_write_to_stdio(&info, stream, 0, image.rgba.data(), image.width * 4,
                                        nullptr),
               info, name);
}

}  // namespace codon
