// codon-garden render: the picture of one creature, the contact sheet of a record log, or the
// log played as a film.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/commands.h"
#include "batch/batch_gene.h"
#include "app/command_arguments.h"
#include "pictures/contact_sheet.h"
#include "pictures/creature_icon.h"
#include "pictures/creature_picture.h"
#include "pictures/explain_overlay.h"
#include "pictures/film_encoder.h"
#include "pictures/film_file.h"
#include "pictures/lineage_film.h"
#include "app/output_file.h"
#include "app/picture_options.h"
#include "app/standard_output.h"
#include "app/status_line.h"
#include "genefile/record_log_reader.h"
#include "genefile/file_failure.h"
#include "machine/interrupt.h"
#include "display/screen_image.h"

namespace codon {

namespace {

// Draws creatures as a picture, a contact sheet or a film, according to the parsed options.
// runRenderCommand parses the command line, refuses an output that would replace the input, and
// then takes one path: renderSheet, renderFilm, or a single gene loaded and drawn as an icon, an
// explained picture or a plain one. renderSheet plans over the log before it draws, and returns 1
// ahead of any drawing when there are no records. An interruption has no handler in the log
// functions; it passes up to runRenderCommand, which turns it into the exit status.
int renderSheet(const RenderOptions& options) {
    // The log is read as a stream, twice: once to count it, once to draw what was chosen.
    RecordLogReader reader(options.input);
    SheetShape shape;
    shape.scale = options.scale;
    // 0 stands for no choice of columns on the command line.
    shape.columns = options.columns.value_or(0);
    std::optional<std::size_t> requested;
    if (options.every) requested = static_cast<std::size_t>(*options.every);
    const SheetPlan plan = planContactSheet(reader, shape, requested);
    if (plan.count == 0) {
        std::fprintf(stderr, "codon-garden render: %s: the log holds no records to draw\n",
                     options.input.c_str());
        return 1;
    }
    // The plan may settle on another step than the one asked for. The notice is for a user who
    // gave --every: with --every 1 and a planned step of 3 it appears, while without --every the
    // planned step is used silently.
    if (requested && plan.step != *requested) {
        std::fprintf(stderr,
                     "codon-garden render: %llu individuals are too many for one sheet; drawing "
                     "one in every %zu and the last (choose with --every K)\n",
                     static_cast<unsigned long long>(plan.count), plan.step);
    }
    writeOutputContactSheet(reader, plan, options.output);
    return 0;
}

int renderFilm(const RenderOptions& options) {
    RecordLogReader reader(options.input);
    FilmChoice choice;
    if (options.every) choice.every = static_cast<std::uint64_t>(*options.every);
    if (options.frames) choice.frames = static_cast<std::uint64_t>(*options.frames);
    FilmShape shape;
    shape.scale = options.scale;
    shape.fps = options.fps;
    const FilmFormat format = options.output == standardStream ? FilmFormat::gif
                                                               : *filmFormatOf(options.output);
    // A long log takes a while: a terminal is told how far it has got, a few times a second.
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    StatusLine statusLine(stderr, terminalOf(STDERR_FILENO));
    // The first frame is shown at once, so that a long film says from the start how long it is.
    std::optional<std::chrono::steady_clock::time_point> lastShown;
    const auto progress = [&](std::uint64_t frames, std::uint64_t total) {
        if (!showProgress) return;
        const auto now = std::chrono::steady_clock::now();
        if (lastShown && now - *lastShown < std::chrono::milliseconds(250)) return;
        lastShown = now;
        if (total > 0) {
            statusLine.show("codon-garden render: frame " + std::to_string(frames) + " of " +
                            std::to_string(total) + " (" + std::to_string(frames * 100 / total) + "%)");
        } else {
            statusLine.show("codon-garden render: " + std::to_string(frames) + " frames");
        }
    };
    FilmSummary summary;
    const auto write = [&](std::FILE* out) {
        const auto encoder = makeFilmEncoder(format, out, filmFrameWidth(shape), filmFrameHeight(shape));
        summary = writeLogFilm(reader, choice, shape, *encoder, progress);
    };
    try {
        if (options.output == standardStream) {
            std::fflush(stdout);
            write(stdout);
            if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
                throwIfInterrupted();
                throw std::runtime_error("standard output: cannot write");
            }
        } else {
            writeFilmFile(options.output, write);
        }
    } catch (const FileFailure& failure) {
        statusLine.keep();
        std::fprintf(stderr, "codon-garden render: %s: %s\n", options.output.c_str(), failure.what());
        return 1;
    } catch (const std::invalid_argument&) {
        statusLine.keep();
        std::fprintf(stderr, "codon-garden render: %s: the log holds no records to play\n",
                     options.input.c_str());
        return 1;
    }
    if (showProgress) {
        statusLine.show("codon-garden render: " + std::to_string(summary.frames) + " frames of " +
                        std::to_string(summary.records) + " individuals");
        statusLine.keep();
    }
    return 0;
}

}  // namespace

int runRenderCommand(const Arguments& arguments) {
    RenderOptions options;
    if (const std::optional<int> done = readRenderCommandLine(arguments, options)) return *done;
    if (const std::optional<std::string> refused = binaryToTerminal(options.output,
                                                                    options.animate ? "film" : "PNG")) {
        std::fprintf(stderr, "codon-garden render: %s\n", refused->c_str());
        return 1;
    }
    if (const std::optional<std::string> clash = outputReplacesInput(
            options.output, options.input, options.sheet || options.animate ? "record log" : "gene file")) {
        std::fprintf(stderr, "codon-garden render: %s\n", clash->c_str());
        return 1;
    }
    try {
        if (options.sheet) return renderSheet(options);
        if (options.animate) return renderFilm(options);
        const GeneRecord record = loadBatchGene(options.input);
        if (options.icon) {
            writeOutputPng(options.output, creatureIcon(record.dna, *options.icon));
            return 0;
        }
        writeOutputPng(options.output, options.explain ? explainPicture(record.dna, options.scale)
                                                       : creaturePicture(record.dna, options.scale));
        return 0;
    } catch (const FileFailure& failure) {
        std::fprintf(stderr, "codon-garden render: %s: %s\n", options.input.c_str(), failure.what());
    } catch (const RecordLogError& error) {
        std::fprintf(stderr, "codon-garden render: %s\n", error.what());
    } catch (const std::runtime_error& error) {
        // A write to a pipe that a signal cut short: the signal's status says it.
        if (interruptRequested()) return breakExitStatus();
        // A reader that has gone is said once, with the system's reason, as the command ends;
        // the encoder's own words ("disk full?") would mislead.
        if (options.output == standardStream && standardOutputFailed()) return 1;
        std::fprintf(stderr, "codon-garden render: %s\n", error.what());
    } catch (const RunInterrupted&) {
        // Stopped while the log was read: the output was not touched.
        return breakExitStatus();
    }
    return 1;
}

}  // namespace codon
