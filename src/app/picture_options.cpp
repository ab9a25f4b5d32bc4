// Reading the options of the picture commands.
#include "app/picture_options.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "app/command_arguments.h"
#include "pictures/explain_overlay.h"

namespace codon {

namespace {

constexpr int maxCreatureScale = 16;
constexpr int maxSheetScale = 8;
constexpr int maxColumns = 1000;

std::string lowerCaseExtension(const std::string& name) {
    const auto dot = name.find_last_of('.');
    const auto slash = name.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    std::string extension = name.substr(dot);
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool isOutputOption(const std::string& name) { return name == "-o" || name == "--output"; }

}  // namespace

RenderOptions parseRenderOptions(const std::vector<std::string>& arguments) {
    RenderOptions options;
    std::optional<std::string> scaleText;
    ArgumentReader reader(arguments);
    bool haveInput = false;
    while (auto token = reader.next()) {
        if (!token->isOption) {
            if (haveInput) throw UsageError("only one input can be drawn: '" + token->name + "'");
            options.input = token->name;
            haveInput = true;
        } else if (token->name == "--help" || token->name == "-h") {
            refuseValue(*token);
            options.help = true;
        } else if (isOutputOption(token->name)) {
            options.output = reader.valueOf(*token);
        } else if (token->name == "--sheet") {
            if (haveInput) throw UsageError("only one input can be drawn: '" + options.input + "'");
            options.input = reader.valueOf(*token);
            options.sheet = true;
            haveInput = true;
        } else if (token->name == "--explain") {
            if (haveInput) throw UsageError("only one input can be drawn: '" + options.input + "'");
            options.input = reader.valueOf(*token);
            options.explain = true;
            haveInput = true;
        } else if (token->name == "--scale") {
            scaleText = reader.valueOf(*token);
        } else if (token->name == "--columns") {
            options.columns =
                static_cast<int>(parseCount(reader.valueOf(*token), "--columns", 1, maxColumns));
        } else if (token->name == "--every") {
            options.every = parseCount(reader.valueOf(*token), "--every", 1,
                                       std::numeric_limits<std::int64_t>::max());
        } else {
            throw UsageError("unknown option " + token->name);
        }
    }
    if (options.help) return options;
    if (!haveInput || options.input.empty()) {
        throw UsageError("render needs a gene file, or --sheet and a record log");
    }
    if (options.output.empty()) throw UsageError("render needs -o OUT.png");
    if (!options.sheet && (options.columns || options.every)) {
        throw UsageError("--columns and --every belong to --sheet");
    }
    const int maxScale = options.sheet ? maxSheetScale : maxCreatureScale;
    options.scale = options.sheet ? 1 : options.explain ? defaultExplainScale : 2;
    if (scaleText) options.scale = static_cast<int>(parseCount(*scaleText, "--scale", 1, maxScale));
    return options;
}

PlotOptions parsePlotOptions(const std::vector<std::string>& arguments) {
    PlotOptions options;
    ArgumentReader reader(arguments);
    bool haveLog = false;
    while (auto token = reader.next()) {
        if (!token->isOption) {
            if (haveLog) throw UsageError("only one record log can be plotted: '" + token->name + "'");
            options.log = token->name;
            haveLog = true;
        } else if (token->name == "--help" || token->name == "-h") {
            refuseValue(*token);
            options.help = true;
        } else if (isOutputOption(token->name)) {
            options.output = reader.valueOf(*token);
        } else {
            throw UsageError("unknown option " + token->name);
        }
    }
    if (options.help) return options;
    if (!haveLog || options.log.empty()) throw UsageError("plot needs a record log");
    if (options.output.empty()) throw UsageError("plot needs -o OUT.svg or -o OUT.png");
    const std::string extension = lowerCaseExtension(options.output);
    if (extension == ".svg") {
        options.format = PlotFormat::svg;
    } else if (extension == ".png") {
        options.format = PlotFormat::png;
    } else {
        throw UsageError("the plot's name must end in .svg or .png: '" + options.output + "'");
    }
    return options;
}

const char* renderUsage() {
    return "Usage: codon-garden render FILE -o OUT.png [--scale N]\n"
           "       codon-garden render --explain FILE -o OUT.png [--scale N]\n"
           "       codon-garden render --sheet LOG -o OUT.png [--scale N] [--columns C] [--every K]\n"
           "\n"
           "The first form draws the creature of the gene in FILE: its 201 x 201 viewport in\n"
           "the window's colours, scaled by N (1 to 16, default 2).\n"
           "\n"
           "With --explain the creature of FILE is drawn with what its life value is made of:\n"
           "the 256 sample points in their colours, the 16 overlapping blocks each with its\n"
           "share of blockTerm, the samples whose colour repeats in their mirror group, and for\n"
           "a creature that reaches the border the rectangle that first does; a legend beside\n"
           "it gives the life value and both terms. Scale 1 to 16, default 3.\n"
           "\n"
           "The last form draws a contact sheet of every individual in a record log, in order,\n"
           "each with its birth generation and life value under it, scaled by N (1 to 8,\n"
           "default 1), in C columns (default: about square).\n"
           "  --every K   draw the first individual, every K-th after it and the last.\n"
           "A sheet is kept below 32 million pixels: when a log holds more individuals than\n"
           "that allows, K is raised as far as needed and a note says so.\n";
}

const char* plotUsage() {
    return "Usage: codon-garden plot LOG -o OUT.svg|OUT.png\n"
           "\n"
           "Plots the life value and the DNA length against the birth generation from a\n"
           "record log, in two panels. The name's extension chooses SVG or PNG.\n";
}

}  // namespace codon
