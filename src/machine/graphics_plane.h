// The emulated 640 x 400 graphics plane: two pages of colour indices, active and visible page,
// view (clip rectangle), world window, boxes, clearing and pixel reads.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "machine/pending_painting.h"

namespace codon {

struct DeviceRect {
    int left = 0, top = 0, right = 0, bottom = 0;  // edges included
    bool contains(int x, int y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

struct DevicePoint {
    int x = 0, y = 0;
};

// The nearest whole number to an exactly computed device coordinate, ties to even, clamped to a
// range that converts to int safely (NaN goes to the low end). The mapping runs for every corner
// the pen fills, so it must not call into libm: nearbyint saves and restores the floating-point
// state each time, which made it the costliest step of drawing. SSE2's conversion rounds in the
// default mode, ties to even; elsewhere adding and removing 1.5 * 2^52 does the same.
inline int roundToDevicePixel(double exact) {
    constexpr double limit = 1.0e9;
#if defined(__SSE2__)
    const __m128d clamped = _mm_min_sd(_mm_max_sd(_mm_set_sd(exact), _mm_set_sd(-limit)),
                                       _mm_set_sd(limit));
    return _mm_cvtsd_si32(clamped);
#else
    const double aboveLow = -limit < exact ? exact : -limit;
    const double clamped = limit < aboveLow ? limit : aboveLow;
    constexpr double shifter = 6755399441055744.0;
    return static_cast<int>((clamped + shifter) - shifter);
#endif
}

class GraphicsPlane {
public:
    static constexpr int width = 640;
    static constexpr int height = 400;
    static constexpr int pageCount = 2;

    GraphicsPlane();

    void selectPages(int activePage, int visiblePage);
    int activePage() const { return active_; }
    int visiblePage() const { return visible_; }

    // The world window used here has one unit per pixel: the corners give the world x of the
    // left column and the world y of the top row, y growing upward. Before the call, world
    // coordinates are device coordinates.
    void setWorldWindow(float x1, float y1, float x2, float y2);
    // World to device: column x - left and row top - y, computed exactly and rounded to the
    // nearest whole number, ties to even.
    DevicePoint worldToDevice(float x, float y) const;

    void setView(int x1, int y1, int x2, int y2);
    void resetView();
    const DeviceRect& view() const { return view_; }

    // Both corners in world coordinates, edges included, clipped to the view.
    void drawBox(float x1, float y1, float x2, float y2, int colour);
    void fillBox(float x1, float y1, float x2, float y2, int colour);
    // Device-space fill, already mapped; clipped to the view.
    void fillDeviceRect(DeviceRect rect, int colour);
    void clearView();
    // The pixels of a device rectangle of one page copied onto the same place of the other,
    // whatever the view; the page selection is unchanged.
    void copyPageRect(int fromPage, int toPage, DeviceRect rect);
    // The colour at a world point of the active page, or -1 outside the view.
    int readPixel(float x, float y) const;

    // Reads see the painting put off on the plane done first (see PendingPainting); a read of
    // one page has that page's alone done.
    const std::uint8_t* pagePixels(int page) const {
        link_.settle(page == 0 ? PaintedPart::page0 : PaintedPart::page1);
        return pages_[page].data();
    }
    std::uint8_t pixel(int page, int x, int y) const {
        link_.settle(page == 0 ? PaintedPart::page0 : PaintedPart::page1);
        return pages_[page][y * width + x];
    }

    // Makes this plane show what other shows: other's visible page, its page selection, view
    // and world window. Only that page's put-off painting is done first, as a read of it alone
    // has done; the page behind keeps here whatever it held. A frame reads no other page, so a
    // mutant drawn behind the one on show stays put off instead of being painted for each frame.
    void copyVisiblePageFrom(const GraphicsPlane& other);

    // Links the plane to painting a program has put off (nullptr unlinks).
    void deferPaintingTo(PendingPainting* painting) { link_.attach(painting); }

private:
    // First, so that a copy has the source's put-off painting done before the pages are read.
    PaintingLink link_;
    std::array<std::vector<std::uint8_t>, pageCount> pages_;
    int active_ = 0;
    int visible_ = 0;
    bool worldSet_ = false;
    double worldLeft_ = 0;
    double worldTop_ = 0;
    DeviceRect view_{0, 0, width - 1, height - 1};
};

}  // namespace codon
