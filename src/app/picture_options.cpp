// Reading the options of the picture commands.
#include "app/picture_options.h"

#include <limits>

#include <CLI/CLI.hpp>

#include "app/command_arguments.h"
#include "pictures/creature_icon.h"
#include "pictures/explain_overlay.h"

namespace codon {

namespace {

// These upper bounds are enforced when read() passes them to parseCount. The help texts below
// repeat the same figures as plain words, so a changed limit has to be changed there too.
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
    "       codon-garden render --sheet LOG -o OUT.png [--scale N] [--columns C]\n"
    "                           [--every K]\n"
    "       codon-garden render --animate LOG -o OUT.gif|OUT.webp [--scale N]\n"
    "                           [--every K | --frames N] [--fps F]\n";

// The ranges and defaults in this text are typed by hand: the scale's come from the limits above
// and from the choices at the end of RenderCommandLine::read().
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
    "OUT.png may be - for standard output; a film of - is a GIF. A picture for - is\n"
    "refused when standard output is a terminal.\n";

const char* const plotUsageLines = "Usage: codon-garden plot LOG -o OUT.svg|OUT.png\n";

const char* const plotDescription =
    "Plots the life value and the DNA length against the birth generation from a\n"
    "record log, in two panels. The name's extension chooses SVG or PNG.\n";

const char* const plotFooter =
    "With -o - the plot goes to standard output, as SVG unless --format png is given\n"
    "(which a terminal is refused).\n";

// Holds the parser together with the variables it fills. The options are bound to the strings by
// reference and the pointers refer to options owned by command, so the object has to stay in place
// and alive from parsing until read() has finished.
struct RenderCommandLine {
    CLI::App command{"", "codon-garden render"};
    std::vector<std::string> inputs;
    // Numbers are kept as text here; read() converts them with parseCount, so range errors are
    // found there, after the checks on which options go together.
    std::string output, sheet, explain, scale, columns, every, icon, animate, frames, fps;
    // The pointers let read() ask whether an option was given at all, through count(), which an
    // empty string could not tell apart from an option given an empty value.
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
        // Bound to a vector, so that a second FILE is collected rather than turned away by the
        // parser, and read() can name it in its own message.
        command.add_option("FILE", inputs, "the DNA file of the creature");
        command.add_option("-o,--output", output, "the PNG to write, - for standard output")
            ->type_name("OUT.png");
        sheetOption = command.add_option("--sheet", sheet, "draw a contact sheet of the record log")
                          ->type_name("LOG");
        animateOption = command
                            .add_option("--animate", animate, "play the record log as a film (GIF or WebP)")
                            ->type_name("LOG");
        framesOption = command
                           .add_option("--frames", frames, "a film of N frames spread evenly over the log")
                           ->type_name("N");
        fpsOption =
            command.add_option("--fps", fps, "a film's frames per second (default 12)")->type_name("F");
        explainOption = command
                            .add_option("--explain", explain,
                                        "draw the creature of FILE with what its life value "
                                        "is made of")
                            ->type_name("FILE");
        iconOption = command
                         .add_option("--icon", icon,
                                     "draw the creature alone on a transparent square of SIZE "
                                     "pixels")
                         ->type_name("SIZE");
        scaleOption = command.add_option("--scale", scale, "the whole scale factor")->type_name("N");
        columnsOption =
            command.add_option("--columns", columns, "the sheet's columns (1 to 1000)")->type_name("C");
        everyOption = command
                          .add_option("--every", every,
                                      "draw the first individual, every K-th after it and the last")
                          ->type_name("K");
    }

    // What the options hold, once the arguments are read into them.
    RenderOptions read() const;
};

// The plot counterpart of RenderCommandLine, with the same rule: the strings are bound by
// reference, so the object must outlive both parsing and read().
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

    // What the options hold, once the arguments are read into them.
    PlotOptions read() const;
};

}  // namespace

// Turns the raw strings into checked options, throwing UsageError at the first conflict. The order
// matters: the input is settled first, then the output, then which options fit the chosen form,
// and only then are numbers converted, so a misplaced option is reported before a bad value in it.
RenderOptions RenderCommandLine::read() const {
    RenderOptions options;
    options.sheet = sheetOption->count() > 0;
    options.explain = explainOption->count() > 0;
    options.animate = animateOption->count() > 0;
    // One input, whichever way it is given: FILE, --explain FILE, --sheet LOG or --animate LOG.
    std::vector<std::string> given = inputs;
    // The order is FILE, --explain, --sheet, --animate, whatever the order on the command line.
    // With both b.dna and --sheet a.log given, the message names a.log, the second entry.
    if (options.explain) given.push_back(explain);
    if (options.sheet) given.push_back(sheet);
    if (options.animate) given.push_back(animate);
    // Past this line at most one of sheet, explain and animate is true, because each adds an entry
    // of its own. The choices of scale below depend on that.
    if (given.size() > 1) throw UsageError("only one input can be drawn: '" + given[1] + "'");
    options.input = given.empty() ? "" : given.front();
    // This also catches an input given as an empty string, such as --sheet with an empty name,
    // which adds an entry but names nothing.
    if (options.input.empty()) throw UsageError("render needs a gene file, or --sheet and a record log");
    if (options.animate) {
        // An output is required in every form; the film has its own message and its own pair of
        // extensions.
        if (output.empty()) throw UsageError("render --animate needs -o OUT.gif or -o OUT.webp");
        requireExtension(output, "render --animate", {".gif", ".webp"});
    } else {
        if (output.empty()) throw UsageError("render needs -o OUT.png");
        requireExtension(output, "render", {".png"});
    }
    options.output = output;
    if (!options.animate && (framesOption->count() > 0 || fpsOption->count() > 0)) {
        throw UsageError("--frames and --fps belong to --animate");
    }
    if (options.animate && columnsOption->count() > 0) {
        throw UsageError("--columns belongs to --sheet");
    }
    // What is left here is a drawing of a single creature, plain or explained, which has neither
    // columns nor a series of records to step through. A film may take --every, so only its
    // --columns is refused above.
    if (!options.sheet && !options.animate && (columnsOption->count() > 0 || everyOption->count() > 0)) {
        throw UsageError("--columns and --every belong to --sheet");
    }
    // Since --frames has already been refused without --animate, this can only be reached for a
    // film.
    if (framesOption->count() > 0 && everyOption->count() > 0) {
        throw UsageError("--every and --frames choose the frames two ways: give one of them");
    }
    // From here on a value is stored only when its option was given; otherwise the field keeps
    // what RenderOptions starts with. The count stays 64-bit and has no practical ceiling, unlike
    // the small values below that are narrowed to int.
    if (framesOption->count() > 0) {
        options.frames = parseCount(frames, "--frames", 1, std::numeric_limits<std::int64_t>::max());
    }
    if (fpsOption->count() > 0) {
        options.fps = static_cast<int>(parseCount(fps, "--fps", 1, maxFps));
    }
    if (columnsOption->count() > 0) {
        options.columns = static_cast<int>(parseCount(columns, "--columns", 1, maxColumns));
    }
    if (everyOption->count() > 0) {
        options.every = parseCount(every, "--every", 1, std::numeric_limits<std::int64_t>::max());
    }
    // An icon's size is set by SIZE alone, so this branch refuses --scale and returns before a
    // scale is chosen, leaving options.scale as RenderOptions sets it.
    if (iconOption->count() > 0) {
        if (options.sheet || options.explain) {
            throw UsageError("--icon draws one creature, without --sheet or --explain");
        }
        if (scaleOption->count() > 0) {
            throw UsageError("--icon gives the picture's size: no --scale with it");
        }
        options.icon = static_cast<int>(parseCount(icon, "--icon", smallestIconSide, largestIconSide));
        return options;
    }
    // The limit follows the form: 8 for a sheet or a film, 16 for one creature, explained or not.
    // With --sheet, --scale 9 is therefore out of range, while the same value is accepted for a
    // plain FILE.
    const int maxScale = options.sheet ? maxSheetScale : options.animate ? maxFilmScale : maxCreatureScale;
    // The default for the form is set first and replaced only if --scale was given: 1 for a sheet,
    // defaultExplainScale for an explained creature, 2 for a plain creature or a film.
    options.scale = options.sheet ? 1 : options.explain ? defaultExplainScale : 2;
    if (scaleOption->count() > 0) {
        options.scale = static_cast<int>(parseCount(scale, "--scale", 1, maxScale));
    }
    return options;
}

// Checks the log, then the output, then settles the format, which can come from --format, from the
// name's extension, or from both when they agree.
PlotOptions PlotCommandLine::read() const {
    PlotOptions options;
    if (logs.size() > 1) {
        throw UsageError("only one record log can be plotted: '" + logs[1] + "'");
    }
    if (logs.empty() || logs.front().empty()) throw UsageError("plot needs a record log");
    options.log = logs.front();
    if (output.empty()) throw UsageError("plot needs -o OUT.svg or -o OUT.png");
    options.output = output;
    std::string chosen = format;
    // Testing count() as well as the text means that --format with an empty value is refused here,
    // while leaving the option out lets chosen stay empty and be filled in below.
    if (formatOption->count() > 0 && chosen != "svg" && chosen != "png") {
        throw UsageError("--format is svg or png, not '" + chosen + "'");
    }
    // Standard output has no extension to go by, so --format decides alone and SVG is used without
    // it.
    if (options.output == standardStream) {
        if (chosen.empty()) chosen = "svg";
    } else {
        const std::string extension = lowerCaseExtension(options.output);
        if (extension != ".svg" && extension != ".png") {
            throw UsageError("the plot's name must end in .svg or .png: '" + options.output + "'");
        }
        // An explicit format may only confirm the extension. For example, --format png with
        // out.svg compares ".png" with ".svg" and is refused, while --format svg passes.
        if (!chosen.empty() && "." + chosen != extension) {
            throw UsageError("--format " + chosen + " does not match '" + options.output + "'");
        }
        // Drops the dot, so ".png" becomes "png". From here chosen is either "svg" or "png" on
        // both paths, which lets the test below treat everything but "png" as SVG.
        chosen = extension.substr(1);
    }
    options.format = chosen == "png" ? PlotFormat::png : PlotFormat::svg;
    return options;
}

// Parses into a local object and returns the checked options by value; a UsageError from read()
// passes straight to the caller.
RenderOptions parseRenderOptions(const std::vector<std::string>& arguments) {
    RenderCommandLine line;
    parseArguments(line.command, arguments);
    return line.read();
}

PlotOptions parsePlotOptions(const std::vector<std::string>& arguments) {
    PlotCommandLine line;
    parseArguments(line.command, arguments);
    return line.read();
}

// Unlike parseRenderOptions, this gives read() to readCommandLine as a callback. The caller's
// options are assigned only after read() returns, so a UsageError leaves them as they were. The
// callback refers to line and options, so it must not be kept beyond this call.
std::optional<int> readRenderCommandLine(const std::vector<std::string>& arguments,
                                         RenderOptions& options) {
    RenderCommandLine line;
    return readCommandLine(line.command, arguments, [&] { options = line.read(); });
}

// Works as readRenderCommandLine does, with the plot's own parser and checks.
std::optional<int> readPlotCommandLine(const std::vector<std::string>& arguments, PlotOptions& options) {
    PlotCommandLine line;
    return readCommandLine(line.command, arguments, [&] { options = line.read(); });
}

}  // namespace codon
