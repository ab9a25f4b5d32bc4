// codon-garden plot: life value and DNA length over the generations of a record log.
#include <cstdio>
#include <stdexcept>
#include <string>

#include "app/commands.h"
#include "app/command_arguments.h"
#include "genefile/file_bytes.h"
#include "pictures/lineage_plot.h"
#include "app/output_file.h"
#include "app/picture_options.h"
#include "app/standard_output.h"
#include "genefile/record_log_reader.h"
#include "genefile/file_failure.h"
#include "machine/interrupt.h"
#include "display/screen_image.h"

namespace codon {

int runPlotCommand(const Arguments& arguments) {
    PlotOptions options;
    if (const std::optional<int> done = readPlotCommandLine(arguments, options)) return *done;
    if (options.format == PlotFormat::png) {
        if (const std::optional<std::string> refused = binaryToTerminal(options.output, "PNG")) {
            std::fprintf(stderr, "codon-garden plot: %s\n", refused->c_str());
            return 1;
        }
    }
    if (const std::optional<std::string> clash = outputReplacesInput(options.output, options.log,
                                                                     "record log")) {
        std::fprintf(stderr, "codon-garden plot: %s\n", clash->c_str());
        return 1;
    }
    std::string failing = options.log;
    try {
        // Read as a stream, twice: once to measure the log, once to draw what can be seen.
        RecordLogReader reader(options.log);
        PlotLayout layout;
        try {
            layout = lineagePlotLayout(reader);
        } catch (const std::invalid_argument&) {
            std::fprintf(stderr, "codon-garden plot: %s: the log holds no records to plot\n",
                         options.log.c_str());
            return 1;
        }
        failing = options.output;
        if (options.format == PlotFormat::svg) {
            writeOutputBytes(options.output, lineagePlotSvg(layout));
        } else {
            writeOutputPng(options.output, lineagePlotPicture(layout));
        }
        return 0;
    } catch (const FileFailure& failure) {
        std::fprintf(stderr, "codon-garden plot: %s: %s\n", failing.c_str(), failure.what());
    } catch (const RecordLogError& error) {
        std::fprintf(stderr, "codon-garden plot: %s\n", error.what());
    } catch (const std::runtime_error& error) {
        // A write to a pipe that a signal cut short: the signal's status says it.
        if (interruptRequested()) return breakExitStatus();
        // A reader that has gone is said once, with the system's reason, as the command ends.
        if (options.output == standardStream && standardOutputFailed()) return 1;
        std::fprintf(stderr, "codon-garden plot: %s\n", error.what());
    } catch (const RunInterrupted&) {
        // Stopped while the log was read: the output was not touched.
        return breakExitStatus();
    }
    return 1;
}

}  // namespace codon
