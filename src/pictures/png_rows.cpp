// A PNG written through libpng row by row.
#include "pictures/png_rows.h"

#include <png.h>

#include <csetjmp>
#include <stdexcept>
#include <system_error>

namespace codon {

// Drives one PNG from header to end. Both constructors lead to start(), which creates the libpng
// structs and writes the header; writeRows then hands over rows from top to bottom, and finish()
// writes the end and flushes the stream. With a palette, each RGB row first becomes a row of
// one-byte indices. A libpng error leaves its text in message and comes back as false from the
// small functions below, which the class turns into an exception. The stream stays open and is the
// caller's to close.
struct PngRowWriter::Png {
    std::FILE* file = nullptr;
    png_structp writer = nullptr;
    png_infop info = nullptr;
    char message[256] = "";

    // Also runs when a constructor throws, since png_ is by then a complete member; writer or info
    // may still be null at that point.
    ~Png() {
        if (writer != nullptr) png_destroy_write_struct(&writer, info != nullptr ? &info : nullptr);
    }
};

namespace {

// libpng reports errors by a long jump; each call into it sets its own landing place, and no
// object with a destructor lives between the two.
void keepMessage(png_structp writer, png_const_charp message) {
    // The error pointer is Png::message, handed over in start(); the 256 below must match its
    // size, and longer texts are cut.
    auto* text = static_cast<char*>(png_get_error_ptr(writer));
    std::snprintf(text, 256, "%s", message);
    // libpng requires an error handler not to return. The 1 becomes setjmp's result, so the
    // function that called libpng returns false.
    png_longjmp(writer, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

bool startPicture(png_structp writer, png_infop info, std::FILE* file, int width, int height,
                  const std::vector<Rgb>& palette) {
    if (setjmp(png_jmpbuf(writer))) return false;
    png_init_io(writer, file);
    // Four bits hold indices 0 to 15, hence the constructor's limit of 16 colours.
    png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height),
                 palette.empty() ? 8 : 4, palette.empty() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) {
        std::vector<png_color> colours;
        for (const Rgb& c : palette) colours.push_back(png_color{c.r, c.g, c.b});
        png_set_PLTE(writer, info, colours.data(), static_cast<int>(colours.size()));
    }
    // Writes the chunks ahead of the pixels, so the palette has to be set before it.
    png_write_info(writer, info);
    // Rows are handed over a byte a pixel; libpng packs two to a byte.
    if (!palette.empty()) png_set_packing(writer);
    return true;
}

bool writeRow(png_structp writer, const std::uint8_t* row) {
    if (setjmp(png_jmpbuf(writer))) return false;
    png_write_row(writer, row);
    return true;
}

bool endPicture(png_structp writer, png_infop info) {
    if (setjmp(png_jmpbuf(writer))) return false;
    png_write_end(writer, info);
    return true;
}

}  // namespace

PngRowWriter::PngRowWriter(std::FILE* stream, const std::string& name, int width, int height)
    : png_(std::make_unique<Png>()), name_(name), width_(width), height_(height) {
    if (width <= 0 || height <= 0) fail("cannot write an empty picture");
    png_->file = stream;
    start();
}

PngRowWriter::PngRowWriter(std::FILE* stream, const std::string& name, int width, int height,
                           std::vector<Rgb> palette)
    : png_(std::make_unique<Png>()),
      name_(name),
      width_(width),
      height_(height),
      palette_(std::move(palette)) {
    if (width <= 0 || height <= 0) fail("cannot write an empty picture");
    if (palette_.empty() || palette_.size() > 16) throw std::logic_error("a palette of 1 to 16 colours");
    indexRow_.resize(static_cast<std::size_t>(width));
    png_->file = stream;
    start();
}

void PngRowWriter::start() {
    png_->writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, png_->message, keepMessage,
                                           ignoreWarning);
    if (png_->writer != nullptr) png_->info = png_create_info_struct(png_->writer);
    // info stays null if either creation failed, so one test covers both.
    if (png_->info == nullptr) fail("out of memory");
    if (!startPicture(png_->writer, png_->info, png_->file, width_, height_, palette_)) fail(png_->message);
}

// Defined here because unique_ptr needs the complete Png to delete it.
PngRowWriter::~PngRowWriter() = default;

void PngRowWriter::fail(const std::string& reason) {
    throw std::runtime_error(name_ + ": cannot write the picture (" + reason + ")");
}

void PngRowWriter::writeRows(const RgbImage& band) { writeRows(band, band.height); }

void PngRowWriter::writeRows(const RgbImage& band, int rowCount) {
    // rowCount may be less than the band's height, so a picture of 100 rows can reuse a 32-row
    // band: after 96 rows the last call passes 4, while 5 would throw before writing any.
    if (band.width != width_ || rowCount > band.height || rowsWritten_ + rowCount > height_) {
        throw std::logic_error("rows that do not fit the picture");
    }
    for (int y = 0; y < rowCount; ++y) {
        // The cast comes first so that the offset is not computed in int.
        const std::uint8_t* row = band.rgb.data() + static_cast<std::size_t>(y) * width_ * 3;
        if (!palette_.empty()) {
            toPaletteIndices(row);
            row = indexRow_.data();
        }
        if (!writeRow(png_->writer, row)) fail(png_->message);
        ++rowsWritten_;
    }
}

void PngRowWriter::toPaletteIndices(const std::uint8_t* rgb) {
    // Neighbours mostly share a colour: the last one found is tried first.
    std::size_t last = 0;
    for (int x = 0; x < width_; ++x, rgb += 3) {
        const Rgb& guess = palette_[last];
        if (guess.r != rgb[0] || guess.g != rgb[1] || guess.b != rgb[2]) {
            // With colours A, B, C, a row B B A searches to 1, reuses 1, then searches again from
            // 0.
            last = 0;
            while (last < palette_.size() && (palette_[last].r != rgb[0] || palette_[last].g != rgb[1] ||
                                              palette_[last].b != rgb[2])) {
                ++last;
            }
            if (last == palette_.size()) throw std::logic_error("a pixel outside the picture's palette");
        }
        indexRow_[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(last);
    }
}

void PngRowWriter::finish() {
    if (rowsWritten_ != height_) throw std::logic_error("a picture finished before its last row");
    if (!endPicture(png_->writer, png_->info)) fail(png_->message);
    // Buffered bytes may fail to reach the file only now; ferror also catches an earlier failed
    // write.
    if (std::fflush(png_->file) != 0 || std::ferror(png_->file)) {
        fail(std::generic_category().message(errno));
    }
    finished_ = true;
}

}  // namespace codon
