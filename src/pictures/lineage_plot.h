// The plot of a lineage from its record log: life value and DNA length against birth
// generation, in two panels over one generation axis, as SVG text or as a picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "pictures/plot_axes.h"
#include "genefile/record_log_reader.h"
#include "display/screen_image.h"

namespace codon {

struct PlotPanel {
    std::string label;  // Shift-JIS
    Rgb colour;
    AxisRange y;
    int top = 0;
    int height = 0;
    // The reference keeps its value until the next acceptance, so the series is a staircase:
    // (generation, value) corners in order.
    std::vector<std::pair<double, double>> corners;
    // Where a line of its own begins, after the first: the index of its first corner. A run that
    // branched goes on from an earlier individual, and the stretch after the branch is drawn
    // from that ancestor's corner rather than joined to the line it left.
    std::vector<std::size_t> lineStarts;
};

struct PlotLayout {
    int width = 0;
    int height = 0;
    int left = 0;
    int plotWidth = 0;
    AxisRange x;
    std::string title;  // Shift-JIS
    std::string xLabel;  // Shift-JIS
    std::vector<PlotPanel> panels;

    double columnOf(double generation) const;
    // The row of a value, which is first clipped to the panel's range: whatever a log holds,
    // every line drawn stays within the panel.
    double rowOf(const PlotPanel& panel, double value) const;
};

// What the frame of a plot needs to know of the whole log, gathered one record at a time.
struct LineageExtent {
    std::uint64_t count = 0;
    std::int32_t firstGeneration = 0;
    std::int32_t lastGeneration = 0;
    std::int32_t lowestGeneration = 0;
    std::int32_t highestGeneration = 0;
    double highestLife = 0.0;
    double longestDna = 0.0;
    bool wentBack = false;  // a record born before the one before it: the run branched
    void take(const LoggedIndividual& individual);
};

// The plot's size, ranges, title and panels, without their series. Throws
// std::invalid_argument for a log without records: there is nothing to plot.
PlotLayout lineagePlotFrame(const RecordLogHeader& header, const LineageExtent& extent);

// A panel's staircase of corners, keeping only what can be seen: of a run of corners that fall
// in one pixel column, the first, the lowest, the highest and the last, which draw the very same
// pixels. A log of any length thus gives a few corners per column.
class StaircaseBuilder {
public:
    using Corner = std::pair<double, double>;
    explicit StaircaseBuilder(const PlotLayout& layout);
    void add(double generation, double value);
    // Ends the line so far; the next corner starts a line of its own.
    void breakLine();
    std::vector<Corner> finish();
    std::vector<std::size_t> lineStarts() const { return lineStarts_; }

private:
    void flush();

    const PlotLayout& layout_;
    std::vector<Corner> corners_;
    std::vector<std::size_t> lineStarts_;
    long column_ = 0;
    std::size_t runLength_ = 0;
    std::array<Corner, 4> run_{};
    Corner lowest_{}, highest_{}, last_{};
    std::size_t lowestAt_ = 0, highestAt_ = 0;
};

// Both series of a plot, fed the log's records in order. A record born before the one before
// it follows a branch: its line starts from its ancestor, taken to be the latest record before
// it that was born earlier than it (the log says no more), or from itself when there is none.
// Finding that ancestor keeps, only for a log that branches (branches), the records that could
// still be one: each born before every record after it.
class LineagePlotter {
public:
    explicit LineagePlotter(PlotLayout frame, bool branches = false);
    void take(const LoggedIndividual& individual);
    PlotLayout finish();

private:
    struct Point {
        double generation, life, length;
    };
    PlotLayout layout_;
    StaircaseBuilder life_;
    StaircaseBuilder length_;
    bool any_ = false;
    bool branches_;
    double previousGeneration_ = 0.0;
    double previousLife_ = 0.0;
    double previousLength_ = 0.0;
    std::vector<Point> ancestors_;
};

// The whole layout. Throws std::invalid_argument for a log without records.
PlotLayout lineagePlotLayout(const RecordLogContents& log);
// The same from a log read twice as a stream, once to measure it and once to draw it, so that
// only the frame and the visible corners are kept. Throws as the reader does, and
// std::invalid_argument for a log without records.
PlotLayout lineagePlotLayout(RecordLogReader& reader);

std::string lineagePlotSvg(const PlotLayout& layout);
RgbImage lineagePlotPicture(const PlotLayout& layout);

}  // namespace codon
