// Writing a PNG a band of rows at a time, so that a picture far larger than memory should hold
// is never held whole.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "display/screen_image.h"

namespace codon {

class PngRowWriter {
public:
    // Writes an RGB picture of this size to a stream left open: standard output, or the stream of
    // writeFileWhole, which keeps an unfinished picture from ever taking a file's place. name is
    // for messages.
    PngRowWriter(std::FILE* stream, const std::string& name, int width, int height);
    // The same picture as a palette PNG of these colours (at most 16), four bits a pixel: a third
    // of the bytes to filter and pack, so written several times as fast, and read back as the
    // same RGB pixels. Every pixel must be one of the colours (std::logic_error otherwise).
    PngRowWriter(std::FILE* stream, const std::string& name, int width, int height,
                 std::vector<Rgb> palette);
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;

    // The next rows, top to bottom: every row of band, whose width must be the picture's.
    void writeRows(const RgbImage& band);
    void writeRows(const RgbImage& band, int rowCount);
    // Ends the picture once all its rows are written. Throws std::runtime_error.
    void finish();

    int rowsWritten() const { return rowsWritten_; }

private:
    struct Png;
    void start();
    void toPaletteIndices(const std::uint8_t* rgb);
    [[noreturn]] void fail(const std::string& reason);

    std::unique_ptr<Png> png_;
    std::string name_;
    int width_;
    int height_;
    std::vector<Rgb> palette_;
    std::vector<std::uint8_t> indexRow_;
    int rowsWritten_ = 0;
    bool finished_ = false;
};

}  // namespace codon
