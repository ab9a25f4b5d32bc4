// Laying out the lineage plot and drawing it as SVG and as a picture.
#include "pictures/lineage_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <stdexcept>

#include "pictures/image_drawing.h"
#include "machine/charset.h"

namespace codon {

namespace {

// Turns a log's records into two stacked staircase plots, life value over DNA length, on one
// generation axis. The log is gone through twice: LineageExtent measures it and lineagePlotFrame
// fixes the axes, then LineagePlotter feeds each record to one StaircaseBuilder per panel. The
// axes must be final before the second pass, because the builders thin corners by the pixel column
// they fall in. The finished PlotLayout is all that the SVG and the picture drawing need, so both
// show the same corners.
constexpr int plotWidthPixels = 960;
constexpr int plotHeightPixels = 640;
constexpr int leftMargin = 80;
constexpr int rightMargin = 32;
constexpr int topMargin = 64;
constexpr int panelGap = 64;
constexpr int bottomMargin = 64;
constexpr int maxXTicks = 8;
constexpr int maxYTicks = 5;
constexpr int tickLength = 5;

constexpr Rgb white{255, 255, 255};
constexpr Rgb black{0, 0, 0};
constexpr Rgb gridGrey{221, 221, 221};
constexpr Rgb lifeColour{0, 114, 178};
constexpr Rgb lengthColour{213, 94, 0};

std::string tickText(double value) { return std::to_string(std::llround(value)); }

// Escapes after the change to UTF-8, whose multi-byte characters use only bytes from 0x80 up and
// so pass through whole. The cast to unsigned matters where char is signed: without it those bytes
// would be negative and turn into '?'.
std::string svgText(std::string_view shiftJis) {
    std::string escaped;
    for (char c : shiftJisToUtf8(shiftJis)) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        default:
            // XML cannot hold most control characters, even escaped.
            escaped += (static_cast<unsigned char>(c) < 0x20 && c != '\t') ? '?' : c;
        }
    }
    return escaped;
}

// Two decimals keep SVG positions to a hundredth of a pixel without long digit strings for every
// corner.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string colourText(Rgb colour) {
    // Exactly '#', six hex digits and the closing zero, so each colour component has to fit two
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

}  // namespace

// A linear map from x.low at the left edge to x.high at the right, so the two must differ. With
// left 80 and plotWidth 848, a generation halfway along lands at 504. Nothing is clamped here:
// lineagePlotFrame widens the range to hold every measured generation.
double PlotLayout::columnOf(double generation) const {
    return left + (generation - x.low) / (x.high - x.low) * plotWidth;
}

double PlotLayout::rowOf(const PlotPanel& panel, double value) const {
    // A log written by the program never leaves the panel's range; a crafted one (a life value
    // of -10^9) is drawn at the panel's edge rather than as a line millions of pixels long.
    const double shown = std::clamp(value, panel.y.low, panel.y.high);
    // Rows count downwards, so the value's share of the height is taken off the panel's bottom
    // edge: y.low lies on the bottom and y.high on the top.
    return panel.top + panel.height - (shown - panel.y.low) / (panel.y.high - panel.y.low) * panel.height;
}

void LineageExtent::take(const LoggedIndividual& individual) {
    const std::int32_t generation = individual.birthGeneration;
    if (count == 0) {
        firstGeneration = lowestGeneration = highestGeneration = generation;
    }
    // Compared before lastGeneration is overwritten. Only a strictly lower generation counts as
    // going back; an equal one is a plain vertical step.
    if (count > 0 && generation < lastGeneration) wentBack = true;
    lastGeneration = generation;
    lowestGeneration = std::min(lowestGeneration, generation);
    highestGeneration = std::max(highestGeneration, generation);
    highestLife = std::max(highestLife, static_cast<double>(individual.lifeValue));
    longestDna = std::max(longestDna, static_cast<double>(individual.dna.size()));
    ++count;
}

// Fixes everything but the corners, which LineagePlotter::finish fills in later. An empty extent
// is refused, as it has no generations to span.
PlotLayout lineagePlotFrame(const RecordLogHeader& header, const LineageExtent& extent) {
    if (extent.count == 0) throw std::invalid_argument("the log holds no records to plot");
    PlotLayout layout;
    layout.width = plotWidthPixels;
    layout.height = plotHeightPixels;
    layout.left = leftMargin;
    layout.plotWidth = plotWidthPixels - leftMargin - rightMargin;
    layout.x = dataRange(extent.firstGeneration, extent.lastGeneration);
    // In a log that went back, the ends of the axis need not be the first and last records:
    // generations 0, 50, 20 end at 20 but reach 50, and without this the 50 would be drawn outside
    // the panel.
    layout.x.low = std::min<double>(layout.x.low, extent.lowestGeneration);
    layout.x.high = std::max<double>(layout.x.high, extent.highestGeneration);
    layout.title = sjis("遺伝子名=") + header.geneName + "  " + sjis("親遺伝子=") + header.parentName +
                   "  (" + std::to_string(extent.count) + " records)";
    layout.xLabel = "birth generation " + sjis("誕生世代");

    // Both panels share what the margins and the gap leave: (640 - 64 - 64 - 64) / 2 = 224 pixels.
    // They span rows 64 to 288 and 352 to 576.
    const int panelHeight = (plotHeightPixels - topMargin - panelGap - bottomMargin) / 2;
    PlotPanel life{"life value " + sjis("生命値"), lifeColour, {}, topMargin, panelHeight, {}};
    PlotPanel length{"DNA length " + sjis("遺伝子長"),   lengthColour, {},
                     topMargin + panelHeight + panelGap, panelHeight,  {}};
    // Headroom keeps the highest step off the panel's frame.
    life.y = dataRange(0.0, std::max(1.0, std::ceil(std::max(0.0, extent.highestLife) * 1.05)));
    // A longest DNA of 90 asks for a range up to ceil(94.5) = 95. The floor of 1 keeps the range
    // from being empty when every DNA is.
    length.y = dataRange(0.0, std::max(1.0, std::ceil(extent.longestDna * 1.05)));
    layout.panels = {std::move(life), std::move(length)};
    return layout;
}

StaircaseBuilder::StaircaseBuilder(const PlotLayout& layout) : layout_(layout) {}

// Gathers neighbouring corners that round to the same pixel column into a run. The first corner in
// another column flushes the run, so memory grows with the columns crossed rather than with the
// records.
void StaircaseBuilder::add(double generation, double value) {
    const long column = std::lround(layout_.columnOf(generation));
    if (runLength_ > 0 && column != column_) flush();
    column_ = column;
    const Corner corner{generation, value};
    // Only the start of a run is stored. Lowest, highest and last are tracked beside it, which is
    // enough for flush however long the run grows.
    if (runLength_ < run_.size()) run_[runLength_] = corner;
    // The strict comparison keeps the earliest of equal values, and an empty run takes its first
    // corner whatever lowest_ still holds from the run before.
    if (runLength_ == 0 || value < lowest_.second) {
        lowest_ = corner;
        lowestAt_ = runLength_;
    }
    if (runLength_ == 0 || value > highest_.second) {
        highest_ = corner;
        highestAt_ = runLength_;
    }
    last_ = corner;
    ++runLength_;
}

// A run that fits run_ goes out unchanged; a longer one shrinks to at most four corners. Values 5,
// 3, 9, 4, 6 in a run too long for run_ leave 5, 3, 9, 6.
void StaircaseBuilder::flush() {
    if (runLength_ <= run_.size()) {
        corners_.insert(corners_.end(), run_.begin(), run_.begin() + static_cast<long>(runLength_));
    } else {
        // In one pixel column the path covers every row from its lowest to its highest corner,
        // entering at the first and leaving at the last: those four draw the same pixels.
        corners_.push_back(run_[0]);
        // The extremes go out in the order they came, so that the path still runs forward.
        const bool lowestFirst = lowestAt_ < highestAt_;
        std::size_t previousAt = 0;
        for (const auto& [corner, at] :
             {std::pair{lowestFirst ? lowest_ : highest_, lowestFirst ? lowestAt_ : highestAt_},
              std::pair{lowestFirst ? highest_ : lowest_, lowestFirst ? highestAt_ : lowestAt_}}) {
            // An extreme that is also the run's first or last corner is not written twice.
            // previousAt starts at 0 because run_[0] is already out, and last_ follows the loop.
            if (at != previousAt && at != runLength_ - 1) corners_.push_back(corner);
            previousAt = std::max(previousAt, at);
        }
        corners_.push_back(last_);
    }
    runLength_ = 0;
}

// Ends the current line, so that the next corner is not joined to the last one. The flush has to
// come first: lineStarts_ takes the index of the next corner to be written, and pending ones would
// otherwise land behind the break. The first line needs no entry, since it starts at 0.
void StaircaseBuilder::breakLine() {
    if (runLength_ > 0) flush();
    if (!corners_.empty()) lineStarts_.push_back(corners_.size());
}

// Writes out the last run, which no later column has flushed, and moves the corners away, so it is
// called once, at the end.
std::vector<StaircaseBuilder::Corner> StaircaseBuilder::finish() {
    if (runLength_ > 0) flush();
    return std::move(corners_);
}

// Members are initialised in the order of their declaration, so layout_ has to be declared before
// the two builders that are given it.
LineagePlotter::LineagePlotter(PlotLayout layout, bool branches)
    : layout_(std::move(layout)), life_(layout_), length_(layout_), branches_(branches) {}

// Adds up to two corners for a step: along at the old value, then up or down to the new one. Life
// 3 at generation 10 and 5 at 20 give (10,3), (20,3), (20,5). A record born before its predecessor
// starts a new line at its ancestor instead.
void LineagePlotter::take(const LoggedIndividual& individual) {
    const double generation = individual.birthGeneration;
    const double life = individual.lifeValue;
    const double length = static_cast<double>(individual.dna.size());
    // A record that could be nobody's ancestor any more is let go: one born no earlier than a
    // later record is never the latest earlier-born before anything that follows.
    std::optional<Point> ancestor;
    // The stack keeps strictly rising generations, so its top after popping is the latest earlier
    // record born before this one. After 10, 20, 30 a record at 25 drops 30 and finds 20. Logs
    // that never go back skip this and store nothing.
    if (branches_) {
        while (!ancestors_.empty() && ancestors_.back().generation >= generation) ancestors_.pop_back();
        if (!ancestors_.empty()) ancestor = ancestors_.back();
    }
    if (any_ && generation < previousGeneration_) {
        life_.breakLine();
        length_.breakLine();
        // Without an ancestor, when nothing earlier was born before this record, the new line
        // starts at the record's own point.
        if (ancestor) {
            life_.add(ancestor->generation, ancestor->life);
            length_.add(ancestor->generation, ancestor->length);
            life_.add(generation, ancestor->life);
            length_.add(generation, ancestor->length);
        }
    } else if (any_) {
        // The reference keeps its value until the next acceptance.
        life_.add(generation, previousLife_);
        length_.add(generation, previousLength_);
    }
    life_.add(generation, life);
    length_.add(generation, length);
    if (branches_) ancestors_.push_back(Point{generation, life, length});
    previousGeneration_ = generation;
    previousLife_ = life;
    previousLength_ = length;
    any_ = true;
}

PlotLayout LineagePlotter::finish() {
    // Panel 0 is life and panel 1 length, the order lineagePlotFrame gave them. The layout is
    // moved out, so the plotter is spent afterwards.
    layout_.panels[0].corners = life_.finish();
    layout_.panels[0].lineStarts = life_.lineStarts();
    layout_.panels[1].corners = length_.finish();
    layout_.panels[1].lineStarts = length_.lineStarts();
    return std::move(layout_);
}

PlotLayout lineagePlotLayout(const RecordLogContents& log) {
    LineageExtent extent;
    for (const auto& individual : log.individuals) extent.take(individual);
    LineagePlotter plotter(lineagePlotFrame({log.geneName, log.parentName}, extent), extent.wentBack);
    for (const auto& individual : log.individuals) plotter.take(individual);
    return plotter.finish();
}

// Holds one record at a time and reads the log twice, in place of the list the other overload
// walks.
PlotLayout lineagePlotLayout(RecordLogReader& reader) {
    LineageExtent extent;
    LoggedIndividual individual;
    while (reader.next(individual)) extent.take(individual);
    LineagePlotter plotter(lineagePlotFrame(reader.header(), extent), extent.wentBack);
    // The log may have grown since (a run still recording): what was measured is drawn.
    reader.rewind();
    // Stopping at the measured count also keeps later records out of axes that were not fitted to
    // them.
    for (std::uint64_t n = 0; n < extent.count && reader.next(individual); ++n) {
        plotter.take(individual);
    }
    return plotter.finish();
}

// Later elements paint over earlier ones, so each panel goes grid, frame, then series.
std::string lineagePlotSvg(const PlotLayout& layout) {
    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(layout.width) +
           "\" height=\"" + std::to_string(layout.height) + "\" viewBox=\"0 0 " +
           std::to_string(layout.width) + " " + std::to_string(layout.height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text class=\"title\" x=\"" + std::to_string(layout.left) + "\" y=\"28\" font-size=\"16\">" +
           svgText(layout.title) + "</text>\n";

    const int right = layout.left + layout.plotWidth;
    // Worked out once, since both panels share the generation axis.
    const auto xTicks = wholeNumberTicks(layout.x, maxXTicks);
    for (const PlotPanel& panel : layout.panels) {
        const int bottom = panel.top + panel.height;
        svg += "<g class=\"panel\">\n";
        for (double tick : wholeNumberTicks(panel.y, maxYTicks)) {
            const std::string row = number(layout.rowOf(panel, tick));
            svg += "<line x1=\"" + std::to_string(layout.left) + "\" y1=\"" + row + "\" x2=\"" +
                   std::to_string(right) + "\" y2=\"" + row + "\" stroke=\"" + colourText(gridGrey) +
                   "\"/>\n";
            svg += "<text x=\"" + std::to_string(layout.left - tickLength - 3) + "\" y=\"" + row +
                   "\" text-anchor=\"end\" dominant-baseline=\"middle\">" + tickText(tick) + "</text>\n";
        }
        for (double tick : xTicks) {
            const std::string column = number(layout.columnOf(tick));
            svg += "<line x1=\"" + column + "\" y1=\"" + std::to_string(bottom) + "\" x2=\"" + column +
                   "\" y2=\"" + std::to_string(bottom + tickLength) + "\" stroke=\"black\"/>\n";
            svg += "<text x=\"" + column + "\" y=\"" + std::to_string(bottom + tickLength + 14) +
                   "\" text-anchor=\"middle\">" + tickText(tick) + "</text>\n";
        }
        svg += "<rect x=\"" + std::to_string(layout.left) + "\" y=\"" + std::to_string(panel.top) +
               "\" width=\"" + std::to_string(layout.plotWidth) + "\" height=\"" +
               std::to_string(panel.height) + "\" fill=\"none\" stroke=\"black\"/>\n";
        svg += "<text class=\"axis-label\" x=\"" + std::to_string(layout.left) + "\" y=\"" +
               std::to_string(panel.top - 8) + "\" font-size=\"14\" fill=\"" + colourText(panel.colour) +
               "\">" + svgText(panel.label) + "</text>\n";
        // Leaves the points attribute open, so that a break can close one polyline and start the
        // next with the same text.
        const std::string polylineStart = "<polyline class=\"series\" fill=\"none\" stroke=\"" +
                                          colourText(panel.colour) + "\" stroke-width=\"1.5\" points=\"";
        svg += polylineStart;
        std::size_t nextStart = 0;
        for (std::size_t i = 0; i < panel.corners.size(); ++i) {
            // With corners 0 to 4 and a start at 3, the first polyline gets 0 to 2 and the second
            // 3 and 4. One entry is used up per match, so the starts have to rise strictly; they
            // do, because LineagePlotter adds corners after every break.
            if (nextStart < panel.lineStarts.size() && panel.lineStarts[nextStart] == i) {
                svg += "\"/>\n" + polylineStart;
                ++nextStart;
            } else if (i > 0) {
                svg += ' ';
            }
            svg += number(layout.columnOf(panel.corners[i].first)) + "," +
                   number(layout.rowOf(panel, panel.corners[i].second));
        }
        svg += "\"/>\n";
        // A polyline of one point has no length to stroke, so a log of one record gets a dot.
        if (panel.corners.size() == 1) {
            svg += "<circle cx=\"" + number(layout.columnOf(panel.corners[0].first)) + "\" cy=\"" +
                   number(layout.rowOf(panel, panel.corners[0].second)) + "\" r=\"3\" fill=\"" +
                   colourText(panel.colour) + "\"/>\n";
        }
        svg += "</g>\n";
    }
    // The x label hangs below the last panel, so the layout needs at least one.
    const int lastBottom = layout.panels.back().top + layout.panels.back().height;
    svg += "<text class=\"axis-label\" x=\"" + std::to_string(layout.left + layout.plotWidth / 2) +
           "\" y=\"" + std::to_string(lastBottom + 44) + "\" text-anchor=\"middle\" font-size=\"14\">" +
           svgText(layout.xLabel) + "</text>\n";
    svg += "</svg>\n";
    return svg;
}

// Draws the same layout as the SVG, with positions rounded to whole pixels and text placed by
// textWidth, as there are no anchors to align it.
RgbImage lineagePlotPicture(const PlotLayout& layout) {
    RgbImage image(layout.width, layout.height, white);
    const int right = layout.left + layout.plotWidth;
    // The title has 960 - 80 = 880 pixels, or 110 bytes; a longer one is cut and ends in dots.
    drawText(image, layout.left, 16, fitText(layout.title, layout.width - layout.left), black);
    const auto xTicks = wholeNumberTicks(layout.x, maxXTicks);
    for (const PlotPanel& panel : layout.panels) {
        const int bottom = panel.top + panel.height;
        for (double tick : wholeNumberTicks(panel.y, maxYTicks)) {
            const int row = static_cast<int>(std::lround(layout.rowOf(panel, tick)));
            drawLine(image, layout.left, row, right, row, gridGrey);
            const std::string text = tickText(tick);
            // Right-aligned by hand: a three-digit label is 24 pixels wide and starts at 80 - 8 -
            // 24 = 48.
            drawText(image, layout.left - tickLength - 3 - textWidth(text), row - fontHeight / 2, text,
                     black);
        }
        for (double tick : xTicks) {
            const int column = static_cast<int>(std::lround(layout.columnOf(tick)));
            drawLine(image, column, bottom, column, bottom + tickLength, black);
            const std::string text = tickText(tick);
            drawText(image, column - textWidth(text) / 2, bottom + tickLength + 2, text, black);
        }
        drawLine(image, layout.left, panel.top, right, panel.top, black);
        drawLine(image, layout.left, bottom, right, bottom, black);
        drawLine(image, layout.left, panel.top, layout.left, bottom, black);
        drawLine(image, right, panel.top, right, bottom, black);
        drawText(image, layout.left, panel.top - fontHeight - 4, panel.label, panel.colour);
        std::size_t nextStart = 0;
        for (std::size_t i = 1; i < panel.corners.size(); ++i) {
            while (nextStart < panel.lineStarts.size() && panel.lineStarts[nextStart] < i) ++nextStart;
            // Segment i joins corners i - 1 and i, so it is left out where i begins a new line.
            if (nextStart < panel.lineStarts.size() && panel.lineStarts[nextStart] == i) continue;
            drawLine(image, static_cast<int>(std::lround(layout.columnOf(panel.corners[i - 1].first))),
                     static_cast<int>(std::lround(layout.rowOf(panel, panel.corners[i - 1].second))),
                     static_cast<int>(std::lround(layout.columnOf(panel.corners[i].first))),
                     static_cast<int>(std::lround(layout.rowOf(panel, panel.corners[i].second))),
                     panel.colour);
        }
        if (panel.corners.size() == 1) {
            const int column = static_cast<int>(std::lround(layout.columnOf(panel.corners[0].first)));
            const int row = static_cast<int>(std::lround(layout.rowOf(panel, panel.corners[0].second)));
            // Starting two pixels up and left centres the 5 by 5 dot on the lone corner.
            fillRect(image, column - 2, row - 2, 5, 5, panel.colour);
        }
    }
    const int lastBottom = layout.panels.back().top + layout.panels.back().height;
    drawText(image, layout.left + layout.plotWidth / 2 - textWidth(layout.xLabel) / 2, lastBottom + 30,
             layout.xLabel, black);
    return image;
}

}  // namespace codon
