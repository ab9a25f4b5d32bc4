// Writing a PNG a band of rows at a time, so that a picture far larger than memory should hold
// is never held whole.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "display/screen_image.h"

namespace codon {

class PngRowWriter {
public:
    // Writes an RGB picture of this size to a stream left open: standard output, or the stream of
    // writeFileWhole, which keeps an unfinished picture from ever taking a file's place. name is
    // for messages.
    PngRowWriter(std::FILE* stream, const std::string& name, int width, int height);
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
    [[noreturn]] void fail(const std::string& reason);

    std::unique_ptr<Png> png_;
    std::string name_;
    int width_;
    int height_;
    int rowsWritten_ = 0;
    bool finished_ = false;
};

}  // namespace codon
