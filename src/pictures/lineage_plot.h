// The plot of a lineage from its record log: life value and DNA length against birth
// generation, in two panels over one generation axis, as SVG text or as a picture.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pictures/plot_axes.h"
#include "genefile/record_log_reader.h"
#include "platform/display/screen_image.h"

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
};

struct PlotLayout {
    int width = 0;
    int height = 0;
    int left = 0;
    int plotWidth = 0;
    AxisRange x;
    std::string title;   // Shift-JIS
    std::string xLabel;  // Shift-JIS
    std::vector<PlotPanel> panels;

    double columnOf(double generation) const;
    double rowOf(const PlotPanel& panel, double value) const;
};

// Throws std::invalid_argument for a log without records: there is nothing to plot.
PlotLayout lineagePlotLayout(const RecordLogContents& log);

std::string lineagePlotSvg(const PlotLayout& layout);
RgbImage lineagePlotPicture(const PlotLayout& layout);

}  // namespace codon
