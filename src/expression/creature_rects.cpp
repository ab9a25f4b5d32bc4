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

class RectSink final : public ExpressionSink {
public:
    explicit RectSink(std::vector<std::pair<DeviceRect, int>>& rects) : rects_(rects) {}

    void echoCodon(std::string_view) override {}
    void echoSkipped(std::string_view) override {}
    void fill(const PenBox& box) override {
        DeviceRect rect;
        if (clipToCreatureViewport(box, rect)) rects_.emplace_back(rect, box.colour);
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
