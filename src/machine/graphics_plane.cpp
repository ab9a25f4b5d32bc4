// The graphics plane model: world-to-pixel mapping, the view, boxes filled in row spans, pixel reads.
#include "machine/graphics_plane.h"

#include <algorithm>
#include <cstring>
#include <cmath>

namespace codon {
namespace {

// Spans shorter than this are filled by stores in the browser build (see fillDeviceRect).
[[maybe_unused]] constexpr std::size_t shortSpan = 128;

DeviceRect normalised(int x1, int y1, int x2, int y2) {
    return DeviceRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

}  // namespace

GraphicsPlane::GraphicsPlane() {
    for (auto& page : pages_) page.assign(static_cast<std::size_t>(width) * height, 0);
}

void GraphicsPlane::selectPages(int activePage, int visiblePage) {
    active_ = std::clamp(activePage, 0, pageCount - 1);
    visible_ = std::clamp(visiblePage, 0, pageCount - 1);
}

void GraphicsPlane::setWorldWindow(float x1, float y1, float x2, float y2) {
    worldSet_ = true;
    worldLeft_ = std::min(static_cast<double>(x1), static_cast<double>(x2));
    worldTop_ = std::max(static_cast<double>(y1), static_cast<double>(y2));
}

DevicePoint GraphicsPlane::worldToDevice(float x, float y) const {
    const double wx = x;
    const double wy = y;
    if (!worldSet_) return DevicePoint{roundToDevicePixel(wx), roundToDevicePixel(wy)};
    // The difference of two floats is exact in double wherever it can decide a pixel, so only
    // the final rounding does.
    return DevicePoint{roundToDevicePixel(wx - worldLeft_), roundToDevicePixel(worldTop_ - wy)};
}

void GraphicsPlane::setView(int x1, int y1, int x2, int y2) {
    const DeviceRect wanted = normalised(x1, y1, x2, y2);
    // Kept inside the plane, so that drawing never needs a bounds check of its own; a view
    // wholly off the plane is empty (left > right).
    view_ = DeviceRect{std::max(wanted.left, 0), std::max(wanted.top, 0), std::min(wanted.right, width - 1),
                       std::min(wanted.bottom, height - 1)};
}

void GraphicsPlane::resetView() { view_ = DeviceRect{0, 0, width - 1, height - 1}; }

void GraphicsPlane::drawBox(float x1, float y1, float x2, float y2, int colour) {
    const DevicePoint a = worldToDevice(x1, y1);
    const DevicePoint b = worldToDevice(x2, y2);
    const DeviceRect box = normalised(a.x, a.y, b.x, b.y);
    fillDeviceRect(DeviceRect{box.left, box.top, box.right, box.top}, colour);
    fillDeviceRect(DeviceRect{box.left, box.bottom, box.right, box.bottom}, colour);
    fillDeviceRect(DeviceRect{box.left, box.top, box.left, box.bottom}, colour);
    fillDeviceRect(DeviceRect{box.right, box.top, box.right, box.bottom}, colour);
}

void GraphicsPlane::fillBox(float x1, float y1, float x2, float y2, int colour) {
    const DevicePoint a = worldToDevice(x1, y1);
    const DevicePoint b = worldToDevice(x2, y2);
    fillDeviceRect(normalised(a.x, a.y, b.x, b.y), colour);
}

void GraphicsPlane::fillDeviceRect(DeviceRect rect, int colour) {
    rect = normalised(rect.left, rect.top, rect.right, rect.bottom);
    const int left = std::max(rect.left, view_.left);
    const int right = std::min(rect.right, view_.right);
    const int top = std::max(rect.top, view_.top);
    const int bottom = std::min(rect.bottom, view_.bottom);
    if (left > right || top > bottom) return;
    const auto value = static_cast<std::uint8_t>(colour);
    std::uint8_t* page = pages_[active_].data();
    const auto spanLength = static_cast<std::size_t>(right - left + 1);
#if defined(__wasm__)
    // In WebAssembly a fill is a call out of the module, which costs a short span more than
    // storing its bytes; eight bytes at a time keep the compiler from making it a fill.
    if (spanLength < shortSpan) {
        const std::uint64_t pattern = 0x0101010101010101ull * value;
        for (int y = top; y <= bottom; ++y) {
            std::uint8_t* p = page + static_cast<std::size_t>(y) * width + left;
            std::size_t i = 0;
            for (; i + 8 <= spanLength; i += 8) std::memcpy(p + i, &pattern, 8);
            if (spanLength & 4) {
                std::memcpy(p + i, &pattern, 4);
                i += 4;
            }
            if (spanLength & 2) {
                std::memcpy(p + i, &pattern, 2);
                i += 2;
            }
            if (spanLength & 1) p[i] = value;
        }
        return;
    }
#endif
    for (int y = top; y <= bottom; ++y) {
        std::fill_n(page + static_cast<std::size_t>(y) * width + left, spanLength, value);
    }
}

void GraphicsPlane::clearView() { fillDeviceRect(view_, 0); }

void GraphicsPlane::copyPageRect(int fromPage, int toPage, DeviceRect rect) {
    rect = normalised(rect.left, rect.top, rect.right, rect.bottom);
    const int left = std::max(rect.left, 0);
    const int right = std::min(rect.right, width - 1);
    const int top = std::max(rect.top, 0);
    const int bottom = std::min(rect.bottom, height - 1);
    if (left > right || top > bottom) return;
    const std::uint8_t* from = pages_[std::clamp(fromPage, 0, pageCount - 1)].data();
    std::uint8_t* to = pages_[std::clamp(toPage, 0, pageCount - 1)].data();
    if (from == to) return;
    const auto spanLength = static_cast<std::size_t>(right - left + 1);
    for (int y = top; y <= bottom; ++y) {
        const std::size_t start = static_cast<std::size_t>(y) * width + static_cast<std::size_t>(left);
        std::copy_n(from + start, spanLength, to + start);
    }
}

void GraphicsPlane::copyVisiblePageFrom(const GraphicsPlane& other) {
    if (&other == this) return;
    // Whatever was put off on this plane belongs to the pages about to be written over.
    link_.settle();
    const int page = other.visible_;
    // Read first: painting puts the selection and view back as they were, but only after it.
    const std::uint8_t* from = other.pagePixels(page);
    std::copy_n(from, pages_[page].size(), pages_[page].data());
    active_ = other.active_;
    visible_ = page;
    worldSet_ = other.worldSet_;
    worldLeft_ = other.worldLeft_;
    worldTop_ = other.worldTop_;
    view_ = other.view_;
}

int GraphicsPlane::readPixel(float x, float y) const {
    link_.settle();
    const DevicePoint p = worldToDevice(x, y);
    if (!view_.contains(p.x, p.y)) return -1;
    return pages_[active_][static_cast<std::size_t>(p.y) * width + p.x];
}

}  // namespace codon
