// The options of `codon-garden render` and `codon-garden plot`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace codon {

struct RenderOptions {
    std::string input;  // a DNA file, or with sheet a record log
    std::string output;  // the PNG to write, or - for standard output
    bool sheet = false;
    bool animate = false;  // a film of the record log, GIF or WebP by OUT's extension
    bool explain = false;  // the creature with the explanation of its life value
    std::optional<int> icon;  // the side of a transparent icon of the creature
    int scale = 2;  // 2 for one creature, 1 on a sheet unless given
    std::optional<int> columns;
    std::optional<std::int64_t> every;
    std::optional<std::int64_t> frames;  // a film: so many frames spread over the log
    int fps = 12;  // a film's frames per second
};

// render FILE -o OUT.png [--scale N] | render --explain FILE -o OUT.png [--scale N]
// | render FILE --icon SIZE -o OUT.png
// | render --sheet LOG -o OUT.png [--scale N] [--columns C] [--every K]
// | render --animate LOG -o OUT.gif|OUT.webp [--scale N] [--every K | --frames N] [--fps F].
// Throws UsageError; -h and -V are left to readRenderCommandLine.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments);

enum class PlotFormat { svg, png };

struct PlotOptions {
    std::string log;
    std::string output;
    PlotFormat format = PlotFormat::svg;
};

// plot LOG -o OUT.svg|OUT.png, the format taken from the extension; with -o - (standard
// output) from --format, SVG by default. Throws UsageError; -h and -V are left to
// readPlotCommandLine.
PlotOptions parsePlotOptions(const std::vector<std::string>& arguments);

// Each command's line as readCommandLine reads it: none when the command is to run with options,
// else the status it ends with (help or version printed, or the mistake said).
std::optional<int> readRenderCommandLine(const std::vector<std::string>& arguments, RenderOptions& options);
std::optional<int> readPlotCommandLine(const std::vector<std::string>& arguments, PlotOptions& options);

}  // namespace codon
