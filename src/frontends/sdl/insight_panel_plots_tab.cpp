// The insight panel's Plots tab: the life value and the DNA length of the reference's line
// against generation, each a step line in a box of its own.
#include "frontends/sdl/insight_panel.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace codon {

namespace {

// One curve of the run against generation, in a box of its own with its range written in.
void plotAgainstGeneration(const char* label, const std::vector<SeriesPoint>& series,
                           float (*valueOf)(const SeriesPoint&), ImU32 colour, float height) {
    ImGui::TextUnformatted(label);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 corner(origin.x + width, origin.y + height);
    draw->AddRectFilled(origin, corner, IM_COL32(20, 20, 28, 255));
    draw->AddRect(origin, corner, IM_COL32(90, 90, 110, 255));
    ImGui::Dummy(ImVec2(width, height));
    if (series.empty()) return;

    const double firstGeneration = series.front().generation;
    const double lastGeneration = std::max<double>(series.back().generation, firstGeneration + 1);
    float low = valueOf(series.front()), high = low;
    for (const SeriesPoint& point : series) {
        low = std::min(low, valueOf(point));
        high = std::max(high, valueOf(point));
    }
    if (high <= low) high = low + 1;
    const float inset = 4.0f;
    auto place = [&](double generation, float value) {
        const double x = (generation - firstGeneration) / (lastGeneration - firstGeneration);
        const double y = (value - low) / (high - low);
        return ImVec2(origin.x + inset + static_cast<float>(x) * (width - 2 * inset),
                      corner.y - inset - static_cast<float>(y) * (height - 2 * inset));
    };
    // A step line: a value holds from its birth generation until the next acceptance.
    std::vector<ImVec2> points;
    points.reserve(series.size() * 2);
    for (std::size_t i = 0; i < series.size(); ++i) {
        if (i > 0) points.push_back(place(series[i].generation, valueOf(series[i - 1])));
        points.push_back(place(series[i].generation, valueOf(series[i])));
    }
    draw->AddPolyline(points.data(), static_cast<int>(points.size()), colour, 0, 1.5f);

    char range[96];
    std::snprintf(range, sizeof range, "%.0f", static_cast<double>(high));
    draw->AddText(ImVec2(origin.x + inset, origin.y + 2), IM_COL32(200, 200, 200, 255), range);
    std::snprintf(range, sizeof range, "%.0f", static_cast<double>(low));
    draw->AddText(ImVec2(origin.x + inset, corner.y - ImGui::GetTextLineHeight() - 2),
                  IM_COL32(200, 200, 200, 255), range);
    std::snprintf(range, sizeof range, "generation %d .. %d", series.front().generation,
                  series.back().generation);
    const ImVec2 size = ImGui::CalcTextSize(range);
    draw->AddText(ImVec2(corner.x - size.x - inset, corner.y - size.y - 2), IM_COL32(200, 200, 200, 255),
                  range);
}

// The line that leads to the reference now: after a branch the series goes back in generation,
// and the stretch it left is no ancestor of what is shown. Walked back from the latest point,
// each point kept is born before the one kept after it.
std::vector<SeriesPoint> currentLine(const std::vector<SeriesPoint>& series) {
    std::vector<SeriesPoint> line;
    for (auto point = series.rbegin(); point != series.rend(); ++point) {
        if (line.empty() || point->generation < line.back().generation) line.push_back(*point);
    }
    return {line.rbegin(), line.rend()};
}

float lifeValueOf(const SeriesPoint& point) { return point.lifeValue; }
float lengthOf(const SeriesPoint& point) { return static_cast<float>(point.dnaLength); }

}  // namespace

void InsightPanel::drawRunPlot(const InsightSnapshot& snapshot) {
    const std::vector<SeriesPoint> line = currentLine(snapshot.series);
    // Both plots share the tab's height, two label lines taken off.
    const float room = ImGui::GetContentRegionAvail().y - 2 * ImGui::GetTextLineHeightWithSpacing() -
                       2 * ImGui::GetStyle().ItemSpacing.y;
    const float height = std::clamp(room / 2, 40.0f, 200.0f);
    plotAgainstGeneration("Life value (the reference's line)", line, lifeValueOf,
                          IM_COL32(110, 220, 110, 255), height);
    plotAgainstGeneration("DNA length", line, lengthOf, IM_COL32(110, 170, 255, 255), height);
}

}  // namespace codon
