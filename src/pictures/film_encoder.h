// Encoding a film of eight-colour frames as an animated GIF (giflib) or an animated WebP
// (libwebp's animation encoder), written to an open stream.
#pragma once

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "display/screen_image.h"

namespace codon {

enum class FilmFormat { gif, webp };

// The format a file name's extension asks for (.gif or .webp, any case); none for another.
std::optional<FilmFormat> filmFormatOf(const std::filesystem::path& path);

class FilmEncoder {
public:
    virtual ~FilmEncoder() = default;
    // The next frame, width and height as given at the start, shown for durationMs. Colours
    // outside the screen's palette are taken as black in a GIF. Throws std::runtime_error.
    virtual void addFrame(const RgbImage& frame, int durationMs) = 0;
    // Ends the film and writes what is left; the stream is the caller's to close. Throws
    // std::runtime_error, also for a film without frames.
    virtual void finish() = 0;
};

// A GIF is written frame by frame as it comes, so that a film of any length is never held; a
// WebP keeps each frame compressed until finish, as its animation encoder must.
std::unique_ptr<FilmEncoder> makeFilmEncoder(FilmFormat format, std::FILE* out, int width, int height);

}  // namespace codon
