// PNG output of a composed picture through libpng.
#include <png.h>

#include <cstring>
#include <stdexcept>

#include "display/screen_image.h"
#include "genefile/file_failure.h"
#include "genefile/file_replacement.h"

namespace codon {

namespace {

png_image pngHeader(const RgbImage& image, const std::string& name) {
    if (image.width <= 0 || image.height <= 0) {
        throw std::runtime_error(name + ": cannot write an empty picture");
    }
    png_image info;
    std::memset(&info, 0, sizeof info);
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(image.width);
    info.height = static_cast<png_uint_32>(image.height);
    info.format = PNG_FORMAT_RGB;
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
    pngHeader(image, name);
    try {
        writeFileWhole(path, [&](std::FILE* file) { writePng(file, name, image); });
    } catch (const FileFailure& failure) {
        throw std::runtime_error(name + ": cannot write the picture (" + failure.what() + ")");
    }
}

void writePng(std::FILE* stream, const std::string& name, const RgbImage& image) {
    png_image info = pngHeader(image, name);
    failUnless(png_image_write_to_stdio(&info, stream, 0, image.rgb.data(), image.width * 3,
                                        nullptr),
               info, name);
}

}  // namespace codon
