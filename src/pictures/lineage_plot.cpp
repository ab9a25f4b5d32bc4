// Laying out the lineage plot and drawing it as SVG and as a picture.
#include "pictures/lineage_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "pictures/image_drawing.h"
#include "platform/charset.h"

namespace codon {

namespace {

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

std::vector<std::pair<double, double>> staircase(const RecordLogContents& log, bool life) {
    std::vector<std::pair<double, double>> corners;
    corners.reserve(log.individuals.size() * 2);
    for (std::size_t i = 0; i < log.individuals.size(); ++i) {
        const LoggedIndividual& individual = log.individuals[i];
        const double value = life ? individual.lifeValue : static_cast<double>(individual.dna.size());
        const double generation = individual.birthGeneration;
        if (i > 0) corners.emplace_back(generation, corners.back().second);
        corners.emplace_back(generation, value);
    }
    return corners;
}

double maxOf(const std::vector<std::pair<double, double>>& corners) {
    double highest = 0.0;
    for (const auto& corner : corners) highest = std::max(highest, corner.second);
    return highest;
}

std::string svgText(std::string_view shiftJis) {
    std::string escaped;
    for (char c : shiftJisToUtf8(shiftJis)) {
        switch (c) {
            case '&': escaped += "&amp;"; break;
            case '<': escaped += "&lt;"; break;
            case '>': escaped += "&gt;"; break;
            case '"': escaped += "&quot;"; break;
            default:
                // XML cannot hold most control characters, even escaped.
                escaped += (static_cast<unsigned char>(c) < 0x20 && c != '\t') ? '?' : c;
        }
    }
    return escaped;
}

std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string colourText(Rgb colour) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.r, colour.g, colour.b);
    return text;
}

}  // namespace

double PlotLayout::columnOf(double generation) const {
    return left + (generation - x.low) / (x.high - x.low) * plotWidth;
}

double PlotLayout::rowOf(const PlotPanel& panel, double value) const {
    return panel.top + panel.height - (value - panel.y.low) / (panel.y.high - panel.y.low) * panel.height;
}

PlotLayout lineagePlotLayout(const RecordLogContents& log) {
    if (log.individuals.empty()) throw std::invalid_argument("the log holds no records to plot");
    PlotLayout layout;
    layout.width = plotWidthPixels;
    layout.height = plotHeightPixels;
    layout.left = leftMargin;
    layout.plotWidth = plotWidthPixels - leftMargin - rightMargin;
    layout.x = dataRange(log.individuals.front().birthGeneration,
                         log.individuals.back().birthGeneration);
    for (const auto& individual : log.individuals) {
        layout.x.low = std::min<double>(layout.x.low, individual.birthGeneration);
        layout.x.high = std::max<double>(layout.x.high, individual.birthGeneration);
    }
    layout.title = sjis("遺伝子名=") + log.geneName + "  " + sjis("親遺伝子=") + log.parentName +
                   "  (" + std::to_string(log.individuals.size()) + " records)";
    layout.xLabel = "birth generation " + sjis("誕生世代");

    const int panelHeight = (plotHeightPixels - topMargin - panelGap - bottomMargin) / 2;
    PlotPanel life{"life value " + sjis("生命値"), lifeColour, {}, topMargin, panelHeight,
                   staircase(log, true)};
    PlotPanel length{"DNA length " + sjis("遺伝子長"), lengthColour, {},
                     topMargin + panelHeight + panelGap, panelHeight, staircase(log, false)};
    for (PlotPanel* panel : {&life, &length}) {
        // Headroom keeps the highest step off the panel's frame.
        panel->y = dataRange(0.0, std::max(1.0, std::ceil(maxOf(panel->corners) * 1.05)));
    }
    layout.panels = {std::move(life), std::move(length)};
    return layout;
}

std::string lineagePlotSvg(const PlotLayout& layout) {
    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(layout.width) +
           "\" height=\"" + std::to_string(layout.height) + "\" viewBox=\"0 0 " +
           std::to_string(layout.width) + " " + std::to_string(layout.height) +
           "\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    svg += "<text class=\"title\" x=\"" + std::to_string(layout.left) +
           "\" y=\"28\" font-size=\"16\">" + svgText(layout.title) + "</text>\n";

    const int right = layout.left + layout.plotWidth;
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
                   "\" text-anchor=\"end\" dominant-baseline=\"middle\">" + tickText(tick) +
                   "</text>\n";
        }
        for (double tick : xTicks) {
            const std::string column = number(layout.columnOf(tick));
            svg += "<line x1=\"" + column + "\" y1=\"" + std::to_string(bottom) + "\" x2=\"" +
                   column + "\" y2=\"" + std::to_string(bottom + tickLength) +
                   "\" stroke=\"black\"/>\n";
            svg += "<text x=\"" + column + "\" y=\"" + std::to_string(bottom + tickLength + 14) +
                   "\" text-anchor=\"middle\">" + tickText(tick) + "</text>\n";
        }
        svg += "<rect x=\"" + std::to_string(layout.left) + "\" y=\"" + std::to_string(panel.top) +
               "\" width=\"" + std::to_string(layout.plotWidth) + "\" height=\"" +
               std::to_string(panel.height) + "\" fill=\"none\" stroke=\"black\"/>\n";
        svg += "<text class=\"axis-label\" x=\"" + std::to_string(layout.left) + "\" y=\"" +
               std::to_string(panel.top - 8) + "\" font-size=\"14\" fill=\"" +
               colourText(panel.colour) + "\">" + svgText(panel.label) + "</text>\n";
        svg += "<polyline class=\"series\" fill=\"none\" stroke=\"" + colourText(panel.colour) +
               "\" stroke-width=\"1.5\" points=\"";
        for (std::size_t i = 0; i < panel.corners.size(); ++i) {
            if (i > 0) svg += ' ';
            svg += number(layout.columnOf(panel.corners[i].first)) + "," +
                   number(layout.rowOf(panel, panel.corners[i].second));
        }
        svg += "\"/>\n";
        if (panel.corners.size() == 1) {
            svg += "<circle cx=\"" + number(layout.columnOf(panel.corners[0].first)) + "\" cy=\"" +
                   number(layout.rowOf(panel, panel.corners[0].second)) + "\" r=\"3\" fill=\"" +
                   colourText(panel.colour) + "\"/>\n";
        }
        svg += "</g>\n";
    }
    const int lastBottom = layout.panels.back().top + layout.panels.back().height;
    svg += "<text class=\"axis-label\" x=\"" + std::to_string(layout.left + layout.plotWidth / 2) +
           "\" y=\"" + std::to_string(lastBottom + 44) + "\" text-anchor=\"middle\" font-size=\"14\">" +
           svgText(layout.xLabel) + "</text>\n";
    svg += "</svg>\n";
    return svg;
}

RgbImage lineagePlotPicture(const PlotLayout& layout) {
    RgbImage image(layout.width, layout.height, white);
    const int right = layout.left + layout.plotWidth;
    drawText(image, layout.left, 16, fitText(layout.title, layout.width - layout.left), black);
    const auto xTicks = wholeNumberTicks(layout.x, maxXTicks);
    for (const PlotPanel& panel : layout.panels) {
        const int bottom = panel.top + panel.height;
        for (double tick : wholeNumberTicks(panel.y, maxYTicks)) {
            const int row = static_cast<int>(std::lround(layout.rowOf(panel, tick)));
            drawLine(image, layout.left, row, right, row, gridGrey);
            const std::string text = tickText(tick);
            drawText(image, layout.left - tickLength - 3 - textWidth(text), row - fontHeight / 2,
                     text, black);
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
        for (std::size_t i = 1; i < panel.corners.size(); ++i) {
            drawLine(image, static_cast<int>(std::lround(layout.columnOf(panel.corners[i - 1].first))),
                     static_cast<int>(std::lround(layout.rowOf(panel, panel.corners[i - 1].second))),
                     static_cast<int>(std::lround(layout.columnOf(panel.corners[i].first))),
                     static_cast<int>(std::lround(layout.rowOf(panel, panel.corners[i].second))),
                     panel.colour);
        }
        if (panel.corners.size() == 1) {
            const int column = static_cast<int>(std::lround(layout.columnOf(panel.corners[0].first)));
            const int row = static_cast<int>(std::lround(layout.rowOf(panel, panel.corners[0].second)));
            fillRect(image, column - 2, row - 2, 5, 5, panel.colour);
        }
    }
    const int lastBottom = layout.panels.back().top + layout.panels.back().height;
    drawText(image, layout.left + layout.plotWidth / 2 - textWidth(layout.xLabel) / 2,
             lastBottom + 30, layout.xLabel, black);
    return image;
}

}  // namespace codon
