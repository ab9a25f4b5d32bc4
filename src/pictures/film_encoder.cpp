// Animated GIF through giflib with the screen's eight colours as its palette, and animated
// WebP, lossless, through WebPAnimEncoder.
#include "pictures/film_encoder.h"

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace codon {

namespace {

// Turns a run of equally sized RGB frames into one looping animation on an open stream, behind an
// interface whose format a file name's extension selects. The caller makes an encoder, adds frames
// in showing order and calls finish once, which refuses an empty film. The GIF side reduces each
// frame to palette indices and writes just the area that changed; the WebP side hands whole frames
// to its library and touches the stream at the end. Both add up the frame lengths so far to place
// the next frame in time.
std::string lowerExtension(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// giflib's output callback: UserData is the FILE handed to EGifOpen. Returning the count fwrite
// managed lets giflib turn a short write into an error of the call that caused it.
int writeToStream(GifFileType* gif, const GifByteType* bytes, int length) {
    auto* out = static_cast<std::FILE*>(gif->UserData);
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), out));
}

class GifEncoder : public FilmEncoder {
public:
    GifEncoder(std::FILE* out, int width, int height) : width_(width), height_(height) {
        int error = 0;
        gif_ = EGifOpen(out, writeToStream, &error);
        if (!gif_) fail(error);
        EGifSetGifVersion(gif_, true);
        const auto& palette = screenPalette();
        std::array<GifColorType, 8> colours{};
        for (std::size_t i = 0; i < palette.size(); ++i) {
            colours[i] = GifColorType{palette[i].r, palette[i].g, palette[i].b};
        }
        ColorMapObject* map = GifMakeMapObject(8, colours.data());
        const int put = EGifPutScreenDesc(gif_, width, height, 8, 0, map);
        GifFreeMapObject(map);
        if (put != GIF_OK) fail(gif_->Error);
        // A frame whose changes use all eight colours takes a table of sixteen for itself, the
        // ninth its transparent index.
        std::array<GifColorType, 16> wide{};
        std::copy(colours.begin(), colours.end(), wide.begin());
        wideMap_ = GifMakeMapObject(16, wide.data());
        if (!wideMap_) fail(E_GIF_ERR_NOT_ENOUGH_MEM);
        // Played round and round, as a film shown on a page is expected to be.
        static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        static const GifByteType loopForever[] = {1, 0, 0};
        if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
            EGifPutExtensionBlock(gif_, sizeof application, application) != GIF_OK ||
            EGifPutExtensionBlock(gif_, sizeof loopForever, loopForever) != GIF_OK ||
            EGifPutExtensionTrailer(gif_) != GIF_OK) {
            fail(gif_->Error);
        }
        current_.resize(static_cast<std::size_t>(width) * height);
        previous_.resize(current_.size());
    }
    ~GifEncoder() override {
        if (gif_) {
            int error = 0;
            EGifCloseFile(gif_, &error);
        }
        if (wideMap_) GifFreeMapObject(wideMap_);
    }

    void addFrame(const RgbImage& frame, int durationMs) override {
        if (frame.width != width_ || frame.height != height_) {
            throw std::invalid_argument("a film's frames must all be of one size");
        }
        // Delays are in hundredths of a second: rounding the running total keeps the film's
        // length true however the frames' lengths divide.
        const long end = std::lround((elapsedMs_ + durationMs) / 10.0);
        const int delay = static_cast<int>(end - std::lround(elapsedMs_ / 10.0));
        elapsedMs_ += durationMs;
        // Only the rectangle that changed since the last frame is written over it, and in it
        // every pixel that stayed as it was is transparent, in an index the changed pixels do not
        // use: a lineage changes a little at a time, and long runs of one index pack tightly.
        indexFrame(frame);
        int left = 0, top = 0, right = width_ - 1, bottom = height_ - 1;
        int transparent = NO_TRANSPARENT_COLOR;
        bool wideTable = false;
        if (frames_ > 0) {
            changedRectangle(left, top, right, bottom);
            transparent = unusedIndex(left, top, right, bottom);
            if (transparent == NO_TRANSPARENT_COLOR) {
                transparent = 8;
                wideTable = true;
            }
        }
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSE_DO_NOT;
        control.DelayTime = std::max(delay, 1);
        control.TransparentColor = transparent;
        GifByteType extension[4];
        const std::size_t length = EGifGCBToExtension(&control, extension);
        const int width = right - left + 1;
        // giflib forgets, without freeing it, the table a frame before took for itself when a
        // frame takes none.
        if (!wideTable && gif_->Image.ColorMap) {
            GifFreeMapObject(gif_->Image.ColorMap);
            gif_->Image.ColorMap = nullptr;
        }
        if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_OK ||
            EGifPutImageDesc(gif_, left, top, width, bottom - top + 1, false,
                             wideTable ? wideMap_ : nullptr) != GIF_OK) {
            fail(gif_->Error);
        }
        row_.resize(static_cast<std::size_t>(width));
        for (int y = top; y <= bottom; ++y) {
            const std::size_t start = static_cast<std::size_t>(y) * width_ + left;
            const GifPixelType* now = current_.data() + start;
            const GifPixelType* before = previous_.data() + start;
            for (int x = 0; x < width; ++x) {
                row_[x] = transparent != NO_TRANSPARENT_COLOR && now[x] == before[x]
                              ? static_cast<GifPixelType>(transparent)
                              : now[x];
            }
            if (EGifPutLine(gif_, row_.data(), width) != GIF_OK) fail(gif_->Error);
        }
        previous_.swap(current_);
        ++frames_;
    }

    void finish() override {
        if (frames_ == 0) throw std::runtime_error("a film needs at least one frame");
        int error = 0;
        GifFileType* gif = gif_;
        // Cleared before closing, so that the destructor does not close it a second time when fail
        // throws.
        gif_ = nullptr;
        if (EGifCloseFile(gif, &error) != GIF_OK) fail(error);
    }

private:
    void indexFrame(const RgbImage& frame) {
        const std::size_t rowBytes = static_cast<std::size_t>(width_) * 3;
        const bool havePrevious = previousRgb_.size() == frame.rgb.size();
        for (int y = 0; y < height_; ++y) {
            const std::uint8_t* pixel = frame.rgb.data() + y * rowBytes;
            GifPixelType* index = current_.data() + static_cast<std::size_t>(y) * width_;
            // A row as it was in the last frame keeps its indices.
            if (havePrevious && std::memcmp(pixel, previousRgb_.data() + y * rowBytes, rowBytes) == 0) {
                std::memcpy(index, previous_.data() + static_cast<std::size_t>(y) * width_,
                            static_cast<std::size_t>(width_));
                continue;
            }
            for (int x = 0; x < width_; ++x, pixel += 3) {
                // The palette's colour code is its bits, red 4, green 2, blue 1, each channel full
                // or off; a colour outside it (a channel neither 0 nor 255) is black. Without
                // branches, as this runs for every pixel that changed.
                const unsigned r = pixel[0], g = pixel[1], b = pixel[2];
                const unsigned outside = (((r + 1) & 0xFF) > 1) | (((g + 1) & 0xFF) > 1) |
                                         (((b + 1) & 0xFF) > 1);
                index[x] = static_cast<GifPixelType>(((r & 4) | (g & 2) | (b & 1)) & (outside - 1));
            }
        }
        previousRgb_ = frame.rgb;
    }

    // An index of the eight that no changed pixel inside the rectangle takes, to stand for "as
    // before"; none when the changes use all eight.
    int unusedIndex(int left, int top, int right, int bottom) const {
        bool used[8] = {};
        for (int y = top; y <= bottom; ++y) {
            const std::size_t start = static_cast<std::size_t>(y) * width_;
            for (int x = left; x <= right; ++x) {
                if (current_[start + x] != previous_[start + x]) used[current_[start + x]] = true;
            }
        }
        for (int index = 0; index < 8; ++index) {
            if (!used[index]) return index;
        }
        return NO_TRANSPARENT_COLOR;
    }

    // The smallest rectangle holding every pixel that differs from the last frame; one pixel
    // when none does, as a frame must cover something.
    void changedRectangle(int& left, int& top, int& right, int& bottom) const {
        left = width_;
        top = height_;
        right = -1;
        bottom = -1;
        for (int y = 0; y < height_; ++y) {
            const GifPixelType* now = current_.data() + static_cast<std::size_t>(y) * width_;
            const GifPixelType* before = previous_.data() + static_cast<std::size_t>(y) * width_;
            // Most rows are as they were, and a row compared whole is quick.
            if (std::memcmp(now, before, static_cast<std::size_t>(width_)) == 0) continue;
            int first = 0;
            while (now[first] == before[first]) ++first;
            int last = width_ - 1;
            while (now[last] == before[last]) --last;
            left = std::min(left, first);
            right = std::max(right, last);
            top = std::min(top, y);
            bottom = y;
        }
        if (right < 0) left = top = right = bottom = 0;
    }

    [[noreturn]] static void fail(int error) {
        const char* reason = GifErrorString(error);
        throw std::runtime_error(std::string("cannot write the GIF: ") +
                                 (reason ? reason : "unknown error"));
    }

    GifFileType* gif_ = nullptr;
    int width_;
    int height_;
    long elapsedMs_ = 0;
    std::uint64_t frames_ = 0;
    // The frame being written and the one before it, as palette indices.
    std::vector<GifPixelType> current_;
    std::vector<GifPixelType> previous_;
    std::vector<GifPixelType> row_;
    std::vector<std::uint8_t> previousRgb_;
    ColorMapObject* wideMap_ = nullptr;
};

class WebpEncoder : public FilmEncoder {
public:
    WebpEncoder(std::FILE* out, int width, int height) : out_(out), width_(width), height_(height) {
        WebPAnimEncoderOptions options;
        if (!WebPAnimEncoderOptionsInit(&options)) fail("the WebP library does not match its headers");
        options.anim_params.loop_count = 0;
        // Every frame is a key frame's worth of change at most: the creature is redrawn whole.
        options.allow_mixed = 0;
        encoder_ = WebPAnimEncoderNew(width, height, &options);
        if (!encoder_) fail("out of memory");
        if (!WebPConfigInit(&config_)) fail("the WebP library does not match its headers");
        // Lossless keeps the palette's colours exact. Method 4 at quality 75 is the encoder's
        // usual effort: the quickest, method 0, writes films two to three times as large.
        config_.lossless = 1;
        config_.method = 4;
        config_.quality = 75;
        if (!WebPPictureInit(&picture_)) fail("the WebP library does not match its headers");
        picture_.use_argb = 1;
        picture_.width = width;
        picture_.height = height;
        if (!WebPPictureAlloc(&picture_)) fail("out of memory");
    }
    ~WebpEncoder() override {
        WebPPictureFree(&picture_);
        if (encoder_) WebPAnimEncoderDelete(encoder_);
    }

    void addFrame(const RgbImage& frame, int durationMs) override {
        if (frame.width != width_ || frame.height != height_) {
            throw std::invalid_argument("a film's frames must all be of one size");
        }
        // One picture serves every frame: allocated once, its pixels written over each time.
        const std::uint8_t* rgb = frame.rgb.data();
        for (int y = 0; y < height_; ++y) {
            std::uint32_t* argb = picture_.argb + static_cast<std::size_t>(y) * picture_.argb_stride;
            for (int x = 0; x < width_; ++x, rgb += 3) {
                argb[x] = 0xFF000000u | static_cast<std::uint32_t>(rgb[0]) << 16 |
                          static_cast<std::uint32_t>(rgb[1]) << 8 | rgb[2];
            }
        }
        if (!WebPAnimEncoderAdd(encoder_, &picture_, elapsedMs_, &config_))
            fail(WebPAnimEncoderGetError(encoder_));
        elapsedMs_ += durationMs;
        ++frames_;
    }

    void finish() override {
        if (frames_ == 0) throw std::runtime_error("a film needs at least one frame");
        // The end time gives the last frame its length.
        if (!WebPAnimEncoderAdd(encoder_, nullptr, elapsedMs_, nullptr))
            fail(WebPAnimEncoderGetError(encoder_));
        WebPData data;
        WebPDataInit(&data);
        if (!WebPAnimEncoderAssemble(encoder_, &data)) fail(WebPAnimEncoderGetError(encoder_));
        const bool written = std::fwrite(data.bytes, 1, data.size, out_) == data.size;
        WebPDataClear(&data);
        if (!written) throw std::runtime_error("cannot write the WebP");
    }

private:
    [[noreturn]] static void fail(const char* reason) {
        throw std::runtime_error(std::string("cannot make the WebP: ") +
                                 (reason ? reason : "unknown error"));
    }

    std::FILE* out_;
    int width_;
    int height_;
    WebPAnimEncoder* encoder_ = nullptr;
    WebPConfig config_{};
    WebPPicture picture_{};
    int elapsedMs_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace

std::optional<FilmFormat> filmFormatOf(const std::filesystem::path& path) {
    const std::string extension = lowerExtension(path);
    if (extension == ".gif") return FilmFormat::gif;
    if (extension == ".webp") return FilmFormat::webp;
    return std::nullopt;
}

// Any format but gif gets the WebP encoder, so a new FilmFormat needs its own branch here.
std::unique_ptr<FilmEncoder> makeFilmEncoder(FilmFormat format, std::FILE* out, int width, int height) {
    if (format == FilmFormat::gif) return std::make_unique<GifEncoder>(out, width, height);
    return std::make_unique<WebpEncoder>(out, width, height);
}

}  // namespace codon
