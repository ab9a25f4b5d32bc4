// Tests of the lineage plot: the layout's ranges, the SVG text with both series and their axis
// labels, and the picture.
#include "pictures/lineage_plot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

#include "machine/charset.h"

namespace codon {
namespace {

RecordLogContents threeRecords() {
    RecordLogContents log;
    log.geneName = sjis("名前<&>");
    log.parentName = "GOD";
    log.individuals = {{10, 1000.0f, std::string(300, 'A')},
                       {25, 2500.0f, std::string(320, 'A')},
                       {70, 2500.0f, std::string(290, 'A')}};
    return log;
}

std::size_t count(const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (auto at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
}

TEST(PlotAxes, TicksAreRoundAndInsideTheRange) {
    const struct {
        AxisRange range;
        int maxTicks;
        std::vector<double> ticks;
    } cases[] = {
        {{0, 100}, 5, {0, 20, 40, 60, 80, 100}},
        {{0, 7584}, 5, {0, 2000, 4000, 6000}},
        {{3, 2997}, 8, {500, 1000, 1500, 2000, 2500}},
        {{-50, 50}, 4, {-50, 0, 50}},  // 25 apart would not be 1, 2 or 5 times a power of ten
        {{9, 11}, 8, {9, 10, 11}},  // never closer than one generation
        {{5, 5}, 5, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wholeNumberTicks(c.range, c.maxTicks), c.ticks) << c.range.low << ".." << c.range.high;
    }
    EXPECT_EQ(dataRange(4, 4).low, 3);
    EXPECT_EQ(dataRange(4, 4).high, 5);
}

TEST(LineagePlot, LayoutSpansTheGenerationsWithTwoPanels) {
    const PlotLayout layout = lineagePlotLayout(threeRecords());
    EXPECT_EQ(layout.x.low, 10);
    EXPECT_EQ(layout.x.high, 70);
    ASSERT_EQ(layout.panels.size(), 2u);
    const PlotPanel& life = layout.panels[0];
    const PlotPanel& length = layout.panels[1];
    EXPECT_EQ(life.y.low, 0);
    EXPECT_GE(life.y.high, 2500);
    EXPECT_GE(length.y.high, 320);
    EXPECT_LE(life.top + life.height, length.top) << "panels do not overlap";
    // The reference holds its value until the next acceptance: a staircase.
    const std::vector<std::pair<double, double>> steps = {
        {10, 300}, {25, 300}, {25, 320}, {70, 320}, {70, 290}};
    EXPECT_EQ(length.corners, steps);
    EXPECT_EQ(layout.columnOf(10), layout.left);
    EXPECT_EQ(layout.columnOf(70), layout.left + layout.plotWidth);
    EXPECT_EQ(layout.rowOf(life, 0), life.top + life.height);
}

TEST(LineagePlot, SvgHoldsBothSeriesAxisLabelsAndTheTitle) {
    const std::string svg = lineagePlotSvg(lineagePlotLayout(threeRecords()));
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_EQ(count(svg, "<polyline class=\"series\""), 2u);
    EXPECT_NE(svg.find(">life value 生命値</text>"), std::string::npos);
    EXPECT_NE(svg.find(">DNA length 遺伝子長</text>"), std::string::npos);
    EXPECT_NE(svg.find(">birth generation 誕生世代</text>"), std::string::npos);
    // The gene's name in UTF-8, its markup characters escaped.
    EXPECT_NE(svg.find("遺伝子名=名前&lt;&amp;&gt;"), std::string::npos);
    EXPECT_EQ(svg.find("名前<"), std::string::npos);
    // Each series has two corners per acceptance after the first.
    const std::regex points("points=\"([^\"]*)\"");
    std::size_t series = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), points); it != std::sregex_iterator();
         ++it, ++series) {
        const std::string list = (*it)[1];
        EXPECT_EQ(count(list, ","), 5u) << list;
    }
    EXPECT_EQ(series, 2u);
}

TEST(LineagePlot, OneRecordIsAPointAndNoRecordsIsRefused) {
    RecordLogContents log = threeRecords();
    log.individuals.resize(1);
    const PlotLayout layout = lineagePlotLayout(log);
    EXPECT_LT(layout.x.low, 10);
    EXPECT_GT(layout.x.high, 10);
    EXPECT_EQ(count(lineagePlotSvg(layout), "<circle"), 2u);
    log.individuals.clear();
    EXPECT_THROW(lineagePlotLayout(log), std::invalid_argument);
}

TEST(LineagePlot, PictureDrawsBothSeriesInTheirColours) {
    const PlotLayout layout = lineagePlotLayout(threeRecords());
    const RgbImage picture = lineagePlotPicture(layout);
    EXPECT_EQ(picture.width, layout.width);
    EXPECT_EQ(picture.height, layout.height);
    for (const PlotPanel& panel : layout.panels) {
        // The first flat step of each series, halfway along it.
        const int x = static_cast<int>(
            (layout.columnOf(panel.corners[0].first) + layout.columnOf(panel.corners[1].first)) / 2);
        const int y = static_cast<int>(std::lround(layout.rowOf(panel, panel.corners[0].second)));
        const Rgb pixel = picture.at(x, y);
        EXPECT_EQ(pixel.r, panel.colour.r);
        EXPECT_EQ(pixel.g, panel.colour.g);
        EXPECT_EQ(pixel.b, panel.colour.b);
    }
    const Rgb corner = picture.at(1, picture.height - 2);
    EXPECT_EQ(corner.r + corner.g + corner.b, 3 * 255) << "white background";
}

// A run branched twice: 10, 20, 30, 40, then back to 20's line at 25, 35, then from the loaded gene
// (no record before it) at 5, 15. Lengths and life values are unrelated, so that a line drawn from
// the other series' value shows.
RecordLogContents branchedRecords() {
    RecordLogContents log{"BRANCH", "GOD", {}};
    const struct {
        std::int32_t generation;
        float life;
        std::size_t length;
    } records[] = {{10, 100, 70}, {20, 200, 64}, {30, 300, 81}, {40, 400, 90},
                   {25, 250, 77}, {35, 350, 58}, {5, 50, 33},   {15, 150, 45}};
    for (const auto& record : records) {
        log.individuals.push_back({record.generation, record.life, std::string(record.length, 'A')});
    }
    return log;
}

TEST(LineagePlot, EachStretchAfterABranchIsALineOfItsOwnFromItsAncestor) {
    const PlotLayout layout = lineagePlotLayout(branchedRecords());
    // Each panel's value of the ancestor born at 20 and of the record born at 5.
    const double ancestorValue[] = {200, 64};
    const double ownStartValue[] = {50, 33};
    for (std::size_t p = 0; p < 2; ++p) {
        const PlotPanel& panel = layout.panels[p];
        SCOPED_TRACE(panel.label);
        ASSERT_EQ(panel.lineStarts.size(), 2u);
        // No segment goes back in generation: only a new line starts further left.
        for (std::size_t i = 1; i < panel.corners.size(); ++i) {
            const bool lineStart = std::find(panel.lineStarts.begin(), panel.lineStarts.end(), i) !=
                                   panel.lineStarts.end();
            if (!lineStart) {
                EXPECT_GE(panel.corners[i].first, panel.corners[i - 1].first) << "corner " << i;
            }
        }
        // The stretch from 25 starts at its ancestor, the record born at 20, and keeps the
        // ancestor's value up to 25.
        ASSERT_GT(panel.corners.size(), panel.lineStarts[0] + 1);
        const auto& first = panel.corners[panel.lineStarts[0]];
        const auto& next = panel.corners[panel.lineStarts[0] + 1];
        EXPECT_EQ(first, std::make_pair(20.0, ancestorValue[p]));
        EXPECT_EQ(next, std::make_pair(25.0, ancestorValue[p]));
        // The stretch from 5 has no earlier-born record before it: it starts at itself.
        EXPECT_EQ(panel.corners[panel.lineStarts[1]], std::make_pair(5.0, ownStartValue[p]));
    }
    EXPECT_EQ(layout.x.low, 5.0);
    EXPECT_EQ(layout.x.high, 40.0);
    const std::string svg = lineagePlotSvg(layout);
    EXPECT_EQ(count(svg, "<polyline"), 6u);  // three lines in each of two panels
}

TEST(LineagePlot, UnbranchedLogIsOneLine) {
    const PlotLayout layout = lineagePlotLayout(threeRecords());
    EXPECT_TRUE(layout.panels[0].lineStarts.empty());
    EXPECT_EQ(count(lineagePlotSvg(layout), "<polyline"), 2u);
}

}  // namespace
}  // namespace codon
