// The creature as a list of device rectangles clipped to its viewport, for scoring without
// painting a page.
#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>
#include <vector>

#include "expression/expression.h"
#include "expression/gene_reader.h"

namespace codon {
namespace {

// The program's world window puts world (0, 0) at device (320, 130).
constexpr double deviceColumnOfWorldZero = 320.0;
constexpr double deviceRowOfWorldZero = 130.0;

}  // namespace

DevicePoint creatureWorldToDevice(float x, float y) {
    // Both sums are exact in double precision, so the only rounding is the final one.
    return DevicePoint{roundToDevicePixel(static_cast<double>(x) + deviceColumnOfWorldZero),
                       roundToDevicePixel(deviceRowOfWorldZero - static_cast<double>(y))};
}

namespace {

class RectSink final : public ExpressionSink {
public:
    explicit RectSink(std::vector<std::pair<DeviceRect, int>>& rects) : rects_(rects) {}

    void echoCodon(std::string_view) override {}
    void echoSkipped(std::string_view) override {}
    void fill(const PenBox& box) override {
        const DevicePoint a = creatureWorldToDevice(box.x1, box.y1);
        const DevicePoint b = creatureWorldToDevice(box.x2, box.y2);
        DeviceRect rect{std::max(std::min(a.x, b.x), creatureViewport.left),
                        std::max(std::min(a.y, b.y), creatureViewport.top),
                        std::min(std::max(a.x, b.x), creatureViewport.right),
                        std::min(std::max(a.y, b.y), creatureViewport.bottom)};
        if (rect.left > rect.right || rect.top > rect.bottom) return;  // wholly outside
        rects_.emplace_back(rect, box.colour);
    }

private:
    std::vector<std::pair<DeviceRect, int>>& rects_;
};

}  // namespace

void clippedCreatureRects(std::string_view dna, std::vector<std::pair<DeviceRect, int>>& rects) {
    rects.clear();
    RectSink sink(rects);
    readGene(dna, sink);
}

std::vector<std::pair<DeviceRect, int>> clippedCreatureRects(std::string_view dna) {
    std::vector<std::pair<DeviceRect, int>> rects;
    clippedCreatureRects(dna, rects);
    return rects;
}

}  // namespace codon
