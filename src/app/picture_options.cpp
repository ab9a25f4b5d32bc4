// Reading the options of the picture commands.
#include "app/picture_options.h"

#include <limits>

#include <CLI/CLI.hpp>

#include "app/command_arguments.h"
#include "pictures/creature_icon.h"
#include "pictures/explain_overlay.h"

namespace codon {

namespace {

constexpr int maxCreatureScale = 16;
constexpr int maxSheetScale = 8;
constexpr int maxColumns = 1000;
constexpr int maxFilmScale = 8;
// A GIF's delays are hundredths of a second, and players show nothing shorter than two.
constexpr int maxFps = 50;

const char* const renderUsageLines =
    "Usage: codon-garden render FILE -o OUT.png [--scale N]\n"
    "       codon-garden render --explain FILE -o OUT.png [--scale N]\n"
    "       codon-garden render FILE --icon SIZE -o OUT.png\n"
    "       codon-garden render --sheet LOG -o OUT.png [--scale N] [--columns C] [--every K]\n"
    "       codon-garden render --animate LOG -o OUT.gif|OUT.webp [--scale N]\n"
    "                           [--every K | --frames N] [--fps F]\n";

const char* const renderDescription =
    "The first form draws the creature of the gene in FILE: its 201 x 201 viewport in\n"
    "the window's colours, scaled by N (1 to 16, default 2).\n"
    "\n"
    "With --explain the creature of FILE is drawn with what its life value is made of:\n"
    "the 256 sample points in their colours, the 16 overlapping blocks each with its\n"
    "share of blockTerm, the samples whose colour repeats in their mirror group, and for\n"
    "a creature that reaches the border the rectangle that first does; a legend beside\n"
    "it gives the life value and both terms. Scale 1 to 16, default 3.\n"
    "\n"
    "With --icon the creature of FILE is drawn alone, without the black viewport, centred\n"
    "on a transparent SIZE x SIZE square (16 to 1024) that it fills: a desktop icon.\n"
    "\n"
    "The --sheet form draws a contact sheet of every individual in a record log, in order,\n"
    "each with its birth generation and life value under it, scaled by N (1 to 8,\n"
    "default 1), in C columns (default: about square). Without --every, K is chosen\n"
    "so that the sheet holds at most 64 pictures spread over the whole log.\n"
    "\n"
    "With --animate the record log becomes a film, an animated GIF or WebP as OUT's\n"
    "extension says: ten seconds of frames spread evenly over the whole log, each\n"
    "where the life value rose held longer (or the first, every K-th and the last,\n"
    "or N frames spread evenly), each the creature scaled by N (1 to 8, default 2)\n"
    "with its birth generation and life value under it, F frames a second (1 to 50,\n"
    "default 12), the last frame held for a second. The log is read as a stream, so\n"
    "a log of any size takes little memory.\n";

const char* const renderFooter =
    "A sheet is kept below 32 million pixels: when a log holds more individuals than\n"
    "that allows, K is raised as far as needed and a note says so.\n"
    "OUT.png may be - for standard output; a film of - is a GIF.\n";

const char* const plotUsageLines = "Usage: codon-garden plot LOG -o OUT.svg|OUT.png\n";

const char* const plotDescription =
    "Plots the life value and the DNA length against the birth generation from a\n"
    "record log, in two panels. The name's extension chooses SVG or PNG.\n";

const char* const plotFooter =
    "With -o - the plot goes to standard output, as SVG unless --format png is given.\n";

struct RenderCommandLine {
    CLI::App command{"", "codon-garden render"};
    std::vector<std::string> inputs;
    std::string output, sheet, explain, scale, columns, every, icon, animate, frames, fps;
    CLI::Option* sheetOption = nullptr;
    CLI::Option* animateOption = nullptr;
    CLI::Option* framesOption = nullptr;
    CLI::Option* fpsOption = nullptr;
    CLI::Option* explainOption = nullptr;
    CLI::Option* scaleOption = nullptr;
    CLI::Option* columnsOption = nullptr;
    CLI::Option* everyOption = nullptr;
    CLI::Option* iconOption = nullptr;

    RenderCommandLine() {
        describeCommand(command, renderUsageLines, renderDescription, renderFooter);
        command.add_option("FILE", inputs, "the DNA file of the creature");
        command.add_option("-o,--output", output, "the PNG to write, - for standard output")
            ->type_name("OUT.png");
        sheetOption = command.add_option("--sheet", sheet, "draw a contact sheet of the record log")
                          ->type_name("LOG");
        animateOption = command.add_option("--animate", animate,
                                           "play the record log as a film (GIF or WebP)")
                            ->type_name("LOG");
        framesOption = command.add_option("--frames", frames,
                                          "a film of N frames spread evenly over the log")
                           ->type_name("N");
        fpsOption = command.add_option("--fps", fps, "a film's frames per second (default 12)")
                        ->type_name("F");
        explainOption = command.add_option("--explain", explain,
                                           "draw the creature of FILE with what its life value "
                                           "is made of")
                            ->type_name("FILE");
        iconOption = command.add_option("--icon", icon,
                                        "draw the creature alone on a transparent square of SIZE "
                                        "pixels")
                         ->type_name("SIZE");
        scaleOption = command.add_option("--scale", scale, "the whole scale factor")->type_name("N");
        columnsOption =
            command.add_option("--columns", columns, "the sheet's columns (1 to 1000)")->type_name("C");
        everyOption = command.add_option("--every", every,
                                         "draw the first individual, every K-th after it and the last")
                          ->type_name("K");
    }
};

struct PlotCommandLine {
    CLI::App command{"", "codon-garden plot"};
    std::vector<std::string> logs;
    std::string output, format;
    CLI::Option* formatOption = nullptr;

    PlotCommandLine() {
        describeCommand(command, plotUsageLines, plotDescription, plotFooter);
        command.add_option("LOG", logs, "the record log");
        command.add_option("-o,--output", output, "the SVG or PNG to write, - for standard output")
            ->type_name("OUT");
        formatOption = command.add_option("--format", format, "svg or png (default: from OUT's extension)")
                           ->type_name("FORMAT");
    }
};

}  // namespace

RenderOptions parseRenderOptions(const std::vector<std::string>& arguments) {
    RenderCommandLine line;
    RenderOptions options;
    const ParseOutcome outcome = parseArguments(line.command, arguments);
    if (outcome != ParseOutcome::run) {
        options.help = outcome == ParseOutcome::help;
        options.version = outcome == ParseOutcome::version;
        return options;
    }
    options.sheet = line.sheetOption->count() > 0;
    options.explain = line.explainOption->count() > 0;
    options.animate = line.animateOption->count() > 0;
    // One input, whichever way it is given: FILE, --explain FILE, --sheet LOG or --animate LOG.
    std::vector<std::string> inputs = line.inputs;
    if (options.explain) inputs.push_back(line.explain);
    if (options.sheet) inputs.push_back(line.sheet);
    if (options.animate) inputs.push_back(line.animate);
    if (inputs.size() > 1) throw UsageError("only one input can be drawn: '" + inputs[1] + "'");
    options.input = inputs.empty() ? "" : inputs.front();
    if (options.input.empty()) throw UsageError("render needs a gene file, or --sheet and a record log");
    if (options.animate) {
        if (line.output.empty()) throw UsageError("render --animate needs -o OUT.gif or -o OUT.webp");
        requireExtension(line.output, "render --animate", {".gif", ".webp"});
    } else {
        if (line.output.empty()) throw UsageError("render needs -o OUT.png");
        requireExtension(line.output, "render", {".png"});
    }
    options.output = line.output;
    if (!options.animate && (line.framesOption->count() > 0 || line.fpsOption->count() > 0)) {
        throw UsageError("--frames and --fps belong to --animate");
    }
    if (options.animate && line.columnsOption->count() > 0) {
        throw UsageError("--columns belongs to --sheet");
    }
    if (!options.sheet && !options.animate &&
        (line.columnsOption->count() > 0 || line.everyOption->count() > 0)) {
        throw UsageError("--columns and --every belong to --sheet");
    }
    if (line.framesOption->count() > 0 && line.everyOption->count() > 0) {
        throw UsageError("--every and --frames choose the frames two ways: give one of them");
    }
    if (line.framesOption->count() > 0) {
        options.frames = parseCount(line.frames, "--frames", 1, std::numeric_limits<std::int64_t>::max());
    }
    if (line.fpsOption->count() > 0) {
        options.fps = static_cast<int>(parseCount(line.fps, "--fps", 1, maxFps));
    }
    if (line.columnsOption->count() > 0) {
        options.columns = static_cast<int>(parseCount(line.columns, "--columns", 1, maxColumns));
    }
    if (line.everyOption->count() > 0) {
        options.every = parseCount(line.every, "--every", 1, std::numeric_limits<std::int64_t>::max());
    }
    if (line.iconOption->count() > 0) {
        if (options.sheet || options.explain) {
            throw UsageError("--icon draws one creature, without --sheet or --explain");
        }
        if (line.scaleOption->count() > 0) {
            throw UsageError("--icon gives the picture's size: no --scale with it");
        }
        options.icon = static_cast<int>(parseCount(line.icon, "--icon", smallestIconSide, largestIconSide));
        return options;
    }
    const int maxScale = options.sheet ? maxSheetScale : options.animate ? maxFilmScale : maxCreatureScale;
    options.scale = options.sheet ? 1 : options.explain ? defaultExplainScale : 2;
    if (line.scaleOption->count() > 0) {
        options.scale = static_cast<int>(parseCount(line.scale, "--scale", 1, maxScale));
    }
    return options;
}

PlotOptions parsePlotOptions(const std::vector<std::string>& arguments) {
    PlotCommandLine line;
    PlotOptions options;
    const ParseOutcome outcome = parseArguments(line.command, arguments);
    if (outcome != ParseOutcome::run) {
        options.help = outcome == ParseOutcome::help;
        options.version = outcome == ParseOutcome::version;
        return options;
    }
    if (line.logs.size() > 1) {
        throw UsageError("only one record log can be plotted: '" + line.logs[1] + "'");
    }
    if (line.logs.empty() || line.logs.front().empty()) throw UsageError("plot needs a record log");
    options.log = line.logs.front();
    if (line.output.empty()) throw UsageError("plot needs -o OUT.svg or -o OUT.png");
    options.output = line.output;
    std::string format = line.format;
    if (line.formatOption->count() > 0 && format != "svg" && format != "png") {
        throw UsageError("--format is svg or png, not '" + format + "'");
    }
    if (options.output == standardStream) {
        if (format.empty()) format = "svg";
    } else {
        const std::string extension = lowerCaseExtension(options.output);
        if (extension != ".svg" && extension != ".png") {
            throw UsageError("the plot's name must end in .svg or .png: '" + options.output + "'");
        }
        if (!format.empty() && "." + format != extension) {
            throw UsageError("--format " + format + " does not match '" + options.output + "'");
        }
        format = extension.substr(1);
    }
    options.format = format == "png" ? PlotFormat::png : PlotFormat::svg;
    return options;
}

std::string renderHelp() { return helpText(RenderCommandLine().command); }
std::string renderUsageHint() { return usageHint(RenderCommandLine().command); }
std::string plotHelp() { return helpText(PlotCommandLine().command); }
std::string plotUsageHint() { return usageHint(PlotCommandLine().command); }

}  // namespace codon
