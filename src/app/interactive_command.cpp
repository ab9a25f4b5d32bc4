// codon-garden [OPTIONS] [DNA-FILE]: the interactive evolution, in a window or headless, and what
// it leaves behind when it ends (a screenshot, a text dump).
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "app/bundled_samples.h"
#include "app/command_arguments.h"
#include "app/commands.h"
#include "app/dropped_gene.h"
#include "app/nearest_name.h"
#include "app/output_file.h"
#include "app/recovery_choice.h"
#include "app/run_ending.h"
#include "evolution/evolution_loop.h"
#include "genefile/file_names.h"
#include "genefile/file_replacement.h"
#include "genefile/replaced_files.h"
#include "machine/charset.h"
#include "display/screen_image.h"
#include "frontends/headless/headless_front_end.h"
#include "display/screen_dump.h"
#include "evolution/key_script.h"
#include "frontends/shared/notices.h"
#include "frontends/shared/run_options.h"
#include "frontends/shared/run_setup.h"
#include "frontends/shared/window_front_end.h"
#include "machine/text_screen.h"
#ifdef CODON_WITH_SDL
#include "app/window_module.h"
#endif

namespace codon {

namespace {

// Runs the evolution with a screen, either in a window or headless, and turns its end into an exit
// status. runInteractiveCommand parses and checks the options, settles which gene is used, and
// hands one EvolutionOptions value to runHeadless or runWindow. Both build the same set of screen,
// lineage history, request queue and observers around runProgram, then close the recovery copy
// before writing the screenshot and text dump. A gene dropped onto the window comes back from
// runWindow and restarts the program on that gene.
const char* const interactiveUsage =
    "Usage: codon-garden [OPTIONS] [--] [DNA-FILE]\n"
    "       codon-garden COMMAND [OPTIONS] ...\n";

const char* const interactiveDescription =
    "Evolves the gene of DNA-FILE (default NUKL.DNA; a name without \".\" gets \".DNA\") on the\n"
    "emulated screen. The name is upper-cased; a file whose name differs only in case is found.\n";

const char* const interactiveFooter =
    "      --                  ends the options, so that any file name can follow\n"
    "\n"
    "FILE of --screenshot and --text-dump may be - for standard output.\n"
    "\n"
    "Keys while the evolution runs:\n"
    "  Space                hide or show the mutants (hidden: the reference's DNA is listed)\n"
    "  K or k               start or stop the record log KIROKU.DAT\n"
    "  Esc                  menu: Left/Right choose Save or Quit, Enter takes it, Esc cancels;\n"
    "                       Save asks for a name and writes NAME.DNA\n"
    "  Ctrl+C, closing the window: end at once (files closed, status 130)\n"
    "  A key held down acts once; while a name is typed it repeats, as in any text field.\n"
    "\n"
    "Keys of the window (the program never sees them):\n"
    "  F5 or Pause          pause or resume between trials\n"
    "  F6                   run one trial while paused (pauses when running)\n"
    "  F7 / F8              slower / faster: 1, 2, 5 ... 1000 trials per second, no limit\n"
    "  F11 or Alt+Enter     full screen on or off\n"
    "  F1                   show or hide the insight panel: terms, tallies, the run's plot, the\n"
    "                       lineage (pick an individual, branch from it or save it)\n"
    "  F2                   explain the creature on display: samples, blocks, mirror groups\n"
    "  F3                   breed by eye: the run stops and shows a brood, the mutants of the\n"
    "                       next trials (--brood); click one or press 1-9 to make it the\n"
    "                       reference, R for another brood, F3 again to let the life value choose\n"
    "  F4                   English captions over the screen (the window's layer only)\n"
    "  F9                   mute or unmute the bell\n"
    "A gene file dropped onto the window ends the run (its recovery copy kept, its files closed)\n"
    "and starts one on that gene, copied into this folder (NAME-2.DNA beside another NAME.DNA).\n"
    "\n"
    "SIGINT, SIGTERM, SIGHUP and SIGQUIT end the run as the break key does, with status 128 + the\n"
    "signal's number. Each run keeps its current reference in\n"
    "$XDG_STATE_HOME/codon-garden/recovery/NAME-YYYYMMDDTHHMMSSZ-N.DNA (the run's start in UTC,\n"
    "N the copy's number; ~/.local/state/codon-garden/ when XDG_STATE_HOME is unset), written at\n"
    "most every 10 seconds after an acceptance and whenever the run ends; the 20 newest of each\n"
    "gene are kept. --list-recovery lists them with their numbers and the folders they were made\n"
    "from; --resume NAME goes on from the best copy made from NAME's folder, --resume N from copy\n"
    "N. A gene file that a save replaces is kept first in $XDG_STATE_HOME/codon-garden/replaced/\n"
    "(the 50 newest).\n"
    "\n"
    "Commands:\n"
    "  codon-garden score [--terms] FILE... | --dna TEXT\n"
    "                       print each gene's life value and length\n"
    "  codon-garden evolve FILE [-n N] [--record[=LOG]] [--save NAME] [-q]\n"
    "                       evolve without a screen\n"
    "  codon-garden search [GENE...] [--random N --length L --seed S] -n T [-j J]\n"
    "                       many lineages on every core\n"
    "  codon-garden render FILE -o OUT.png [--scale N]\n"
    "  codon-garden render --explain FILE -o OUT.png [--scale N]\n"
    "  codon-garden render --sheet LOG -o OUT.png\n"
    "  codon-garden render --animate LOG -o OUT.gif|OUT.webp\n"
    "                       pictures of creatures and lineages\n"
    "  codon-garden plot LOG -o OUT.svg|OUT.png\n"
    "                       life value and length over generations\n"
    "  codon-garden extract LOG --generation N -o NAME.DNA\n"
    "                       one individual of a record log as a gene\n"
    "\n"
    "Run 'codon-garden COMMAND --help' for a command's options.\n";

struct InteractiveOptions {
    bool headless = false;
    bool mute = false;
    bool fullScreen = false;
    bool panel = false;
    std::optional<int> scale;
    int pace = 0;
    bool resume = false;
    bool listRecovery = false;
    // The origin of the copy --resume starts from, which the run's own copies carry on.
    std::optional<RecoveryOrigin> resumedOrigin;
    // --keys, --trials, --brood and --no-recovery, as every front-end takes them.
    RunOptions run;
    std::optional<std::string> screenshot;
    std::optional<std::string> textDump;
    Arguments names;
};

struct InteractiveCommandLine {
    CLI::App command{"", "codon-garden"};
    std::vector<std::string> names;
    std::string screenshot, textDump, scale;
    RunOptionsLine runOptions;
    CLI::Option* headless = nullptr;
    CLI::Option* mute = nullptr;
    CLI::Option* resume = nullptr;
    CLI::Option* listRecovery = nullptr;
    CLI::Option* fullScreen = nullptr;
    CLI::Option* panel = nullptr;
    CLI::Option* paceOption = nullptr;
    std::string pace;
    CLI::Option* screenshotOption = nullptr;
    CLI::Option* textDumpOption = nullptr;
    CLI::Option* scaleOption = nullptr;

    InteractiveCommandLine() {
        describeCommand(command, interactiveUsage, interactiveDescription, interactiveFooter);
        command.add_option("DNA-FILE", names, "the gene's file");
        headless = command.add_flag("--headless")
                       ->description("no window and no sound; the bell is counted, keys come from --keys");
        runOptions.declareKeys(command);
        runOptions.declareTrials(command);
        screenshotOption = command
                               .add_option("--screenshot", screenshot,
                                           "write the final 640 x 400 screen as a PNG when the "
                                           "run ends")
                               ->type_name("FILE");
        textDumpOption = command
                             .add_option("--text-dump", textDump,
                                         "write the final 25 text rows as UTF-8 when the run ends")
                             ->type_name("FILE");
        scaleOption = command
                          .add_option("--scale", scale,
                                      "window scale factor at most (default: the largest that "
                                      "fits)")
                          ->type_name("N");
        runOptions.declareBrood(command);
        fullScreen = command.add_flag("--fullscreen")->description("start in full screen");
        panel = command.add_flag("--panel")->description("open the insight panel (F1) from the start");
        paceOption = command
                         .add_option("--pace", pace,
                                     "at most N trials per second in the window (default 0: "
                                     "no limit)")
                         ->type_name("N");
        mute = command.add_flag("--mute")->description("no bell sound, and no wait for it");
        runOptions.declareNoRecovery(command);
        runOptions.declareHistory(command);
        runOptions.declareRecordBounds(command);
        resume =
            command.add_flag("--resume")
                ->description(
                    "start from a recovery copy instead of the gene's file (AGE and MOM as the copy holds "
                    "them): with a gene's name the best copy made from its folder, with a copy's number or "
                    "file name that copy");
        listRecovery =
            command.add_flag("--list-recovery")
                ->description(
                    "list the recovery copies (of the gene given, or of every gene): number, gene, time, "
                    "life value, trials, length, the folder it was made from and file; then exit");
    }
};

// The number of names given after a lone "--", which are file names whatever they look like.
std::size_t namesAfterEndOfOptions(const Arguments& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        // Counts from the first "--": for "--mute -- score A" it stands at index 1 of 4, which
        // leaves 4 - 1 - 1 = 2 names.
        if (arguments[i] == "--") return arguments.size() - i - 1;
    }
    return 0;
}

// A first word that reads like a command is checked, so that a mistyped command is not taken
// for a gene: a command word in the wrong place, or a lower-case word that names no gene file.
void refuseMistypedCommand(const std::vector<std::string>& names, std::size_t quoted) {
    if (names.size() <= quoted) return;
    const std::string& first = names.front();
    const auto& commands = commandNames();
    if (std::find(commands.begin(), commands.end(), first) != commands.end()) {
        throw UsageError("the command " + first + " comes first: codon-garden " + first +
                         " ...; for a gene named " + first + ", write -- " + first);
    }
    const bool commandLike = !first.empty() && std::all_of(first.begin(), first.end(), [](unsigned char c) {
        return (c >= 'a' && c <= 'z') || c == '-';
    });
    if (!commandLike || first.front() == '-') return;
    Arguments shiftJis;
    for (const std::string& name : names) {
        std::optional<std::string> converted = utf8ToShiftJis(name);
        if (!converted) return;  // refused later, with its own message
        shiftJis.push_back(std::move(*converted));
    }
    const FileNames files = deriveFileNames(makeCommandText(shiftJis));
    std::error_code error;
    if (std::filesystem::exists(findIgnoringCase(hostPath(files.fileName)), error)) return;
    std::string known;
    for (const std::string& name : commands) known += (known.empty() ? "" : ", ") + name;
    const std::string geneHint = "there is no gene file " + shiftJisToUtf8(files.fileName) +
                                 "; for a gene of that name, write -- " + first;
    if (const std::string suggestion = didYouMean(first, commands); !suggestion.empty()) {
        throw UsageError("unknown command " + first + suggestion + " (" + geneHint + ")");
    }
    throw UsageError("unknown command " + first + " (the commands are " + known + "), and " + geneHint);
}

InteractiveOptions readOptions(InteractiveCommandLine& line, const Arguments& arguments) {
    InteractiveOptions options;
    refuseMistypedCommand(line.names, namesAfterEndOfOptions(arguments));
    options.names = line.names;
    options.headless = line.headless->count() > 0;
    options.mute = line.mute->count() > 0;
    options.resume = line.resume->count() > 0;
    options.listRecovery = line.listRecovery->count() > 0;
    options.fullScreen = line.fullScreen->count() > 0;
    options.panel = line.panel->count() > 0;
    if (line.paceOption->count() > 0) {
        options.pace = static_cast<int>(
            parseCount(line.pace, "--pace", 0, std::numeric_limits<int>::max()));
    }
    options.run = line.runOptions.read();
    if (line.scaleOption->count() > 0) {
        options.scale = static_cast<int>(
            parseCount(line.scale, "--scale", 1, std::numeric_limits<int>::max()));
    }
    if (line.screenshotOption->count() > 0) {
        requireExtension(line.screenshot, "--screenshot", {".png"});
        options.screenshot = line.screenshot;
    }
    if (line.textDumpOption->count() > 0) {
        if (line.textDump.empty()) throw UsageError("--text-dump needs a file name");
        options.textDump = line.textDump;
    }
    if (options.screenshot == std::string(standardStream) &&
        options.textDump == std::string(standardStream)) {
        throw UsageError("--screenshot and --text-dump cannot both go to standard output");
    }
    return options;
}

// The argument text in the system's code page, as the file-name rule takes it.
std::string commandTextOf(const Arguments& names) {
    Arguments shiftJis;
    for (const std::string& name : names) {
        std::optional<std::string> converted = utf8ToShiftJis(name);
        if (!converted) {
            throw UsageError("the name '" + name + "' holds characters that Shift-JIS cannot hold");
        }
        shiftJis.push_back(std::move(*converted));
    }
    return makeCommandText(shiftJis);
}

// Writes one of the results; a file that cannot be written is said and makes the status
// non-zero.
template <typename Write>
void writeResult(Write write, int& status) {
    try {
        write();
    } catch (const std::exception& error) {
        std::fprintf(stderr, "codon-garden: %s\n", error.what());
        // Replaces success alone. A run stopped by Ctrl+C keeps its 130 even when the screenshot
        // fails as well.
        if (status == 0) status = 1;
    }
}

// Writes what the options ask for once the run is over, each whatever becomes of the other.
int writeResults(const InteractiveOptions& options, const TextScreen& screen, const GraphicsPlane& plane,
                 int status) {
    if (options.screenshot) {
        writeResult([&] { writeOutputPng(*options.screenshot, composeScreen(screen, plane, true)); },
                    status);
    }
    if (options.textDump) {
        writeResult(
            [&] {
                if (*options.textDump == standardStream) {
                    writeOutputBytes(*options.textDump, textDump(screen));
                } else {
                    writeTextDump(*options.textDump, screen);
                }
            },
            status);
    }
    return status;
}

// The screen shows a start-up failure's message; its reason, when it has one, goes beside it.
void reportStartupReason(const ProgramOutcome& outcome) {
    // Both conditions are needed: an ending of another kind is not reported here, and a start-up
    // failure without a reason has nothing to add to the screen's message.
    if (outcome.reason == EndReason::startupFailure && !outcome.startupFailureReason.empty()) {
        std::fprintf(stderr, "codon-garden: %s\n", outcome.startupFailureReason.c_str());
    }
}

// Handed to ScriptedRequests as its reporter in both kinds of run. It just prints; the effect on
// the exit status comes later, from the skipped list that statusAfterScript reads.
void reportSkippedRequest(const std::string& problem) {
    std::fprintf(stderr, "codon-garden: %s\n", problem.c_str());
}

// An output written over the gene the run reads would lose the gene: the reason, or nothing.
std::optional<std::string> outputOverGene(const InteractiveOptions& options,
                                          const std::string& commandText) {
    const std::filesystem::path gene = findIgnoringCase(hostPath(deriveFileNames(commandText).fileName));
    for (const auto& [option, output] :
         {std::pair{"--screenshot", options.screenshot}, std::pair{"--text-dump", options.textDump}}) {
        if (!output || *output == standardStream) continue;
        if (sameFile(*output, gene)) {
            return std::string(option) + " " + *output + " would replace the gene file the run reads";
        }
    }
    if (options.screenshot && options.textDump && *options.screenshot != standardStream &&
        sameFile(*options.screenshot, *options.textDump)) {
        return "--screenshot and --text-dump name the same file";
    }
    return std::nullopt;
}

// The folder a run's recovery copies are tied to: that of its gene file, or, for a run resumed
// from a copy, the copy's own origin, whose lineage it carries on.
std::filesystem::path recoveryGeneFolder(const InteractiveOptions& options, const std::string& commandText,
                                         const EvolutionOptions& evolution) {
    if (options.resumedOrigin) return options.resumedOrigin->folder;
    return geneFolderOf(evolution.folder, hostPath(deriveFileNames(commandText).fileName));
}

std::optional<std::int32_t> recoveryBaseGeneration(const InteractiveOptions& options) {
    if (options.resumedOrigin) return options.resumedOrigin->baseGeneration;
    return std::nullopt;
}

// The recovery copy kept beside a run, and how every run ends: the copy's last writing, the
// start-up failure's reason, the files the options ask for and the status.
class RunEnding {
public:
    // showNotice, when given, also shows the recovery copy's notice in the front-end.
    RunEnding(const InteractiveOptions& options, RunSetUp& run, const std::string& commandText,
              std::function<void(const std::string&)> showNotice = nullptr)
        : options_(options),
          run_(run),
          recovery_(options.run.recovery, recoveryGeneFolder(options, commandText, run.evolution()),
                    recoveryBaseGeneration(options)) {
        run.observers().add(failures_);
        recovery_.follow(run.observers(), std::move(showNotice));
    }

    // The outcome that runIt leaves in outcome; a run that throws still leaves its copy.
    template <typename RunIt>
    void guard(RunIt runIt) {
        try {
            runIt();
        } catch (...) {
            recovery_.finishAbruptly();
            throw;
        }
    }

    int finish() {
        recovery_.finish(outcome);
        reportStartupReason(outcome);
        int status = statusAfterFailures(run_.statusAfterScript(exitStatusOf(outcome)), failures_,
                                         recovery_);
        if (const std::optional<std::string> problem = run_.finishHistory()) {
            std::fprintf(stderr, "codon-garden: %s\n", problem->c_str());
            status = status == 0 ? 1 : status;
        }
        return writeResults(options_, run_.screen(), run_.plane(), status);
    }

    ProgramOutcome outcome;

private:
    const InteractiveOptions& options_;
    RunSetUp& run_;
    // A failure the run went on after (a save, the record log) ends it with status 1.
    RunFailureCount failures_;
    RecoveryKeeping recovery_;
};

// A front-end that runs the program on this thread, from start to end: the whole of a run but
// for making the front-end itself.
int runOnThisThread(const InteractiveOptions& options, RunSetUp& run, FrontEnd& frontEnd,
                    const std::string& commandText, bool withInsight) {
    run.attach(frontEnd, withInsight);
    RunEnding ending(options, run, commandText);
    ending.guard([&] { ending.outcome = run.runProgram(commandText); });
    return ending.finish();
}

int runHeadless(const InteractiveOptions& options, KeyScript script, const std::string& commandText,
                const EvolutionOptions& evolution) {
    RunSetUp run(options.run, script, evolution, reportSkippedRequest);
    HeadlessFrontEnd frontEnd(std::move(script));
    return runOnThisThread(options, run, frontEnd, commandText, false);
}

// A gene dropped onto the window ends the run; dropped then names it, for the program to start
// again on.
int runWindow(const InteractiveOptions& options, KeyScript script, const std::string& commandText,
              const EvolutionOptions& evolution, std::optional<DroppedGene>& dropped) {
#ifdef CODON_WITH_SDL
    RunSetUp run(options.run, script, evolution, reportSkippedRequest);
    SdlOptions sdl;
    sdl.scale = options.scale;
    sdl.fullScreen = options.fullScreen;
    sdl.mute = options.mute;
    sdl.pace = options.pace;
    const FileNames names = deriveFileNames(commandText);
    sdl.geneNameUtf8 = shiftJisToUtf8(names.geneName);
    sdl.geneFileUtf8 = shiftJisToUtf8(names.fileName);
    if (const auto samples = bundledSamplesFolder()) sdl.samplesFolderUtf8 = samples->string();
    sdl.script = options.run.keys ? &script : nullptr;
    sdl.insight = &run.insight();
    sdl.history = &run.history();
    sdl.requests = &run.requests();
    sdl.panelShown = options.panel;
    std::unique_ptr<WindowFrontEnd> frontEnd;
    try {
        frontEnd = openWindow(run.screen(), run.plane(), sdl);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "codon-garden: %s; try --headless\n", error.what());
        return 1;
    }
    run.attach(*frontEnd, true);
    RunEnding ending(options, run, commandText, [&frontEnd](const std::string& notice) {
        frontEnd->showNotice(notice, laterCopyNoticeLength);
    });
    // Once the program's thread has ended the screen models and the outcome are this thread's
    // again; a display lost under the window ends through the same steps.
    frontEnd->setEndingAfterDisplayLoss([&ending] { return ending.finish(); });
    // The program runs on a thread of its own while this one keeps the window shown, so the
    // display never slows the evolution.
    ending.guard([&] {
        frontEnd->run([&] {
            ending.outcome = run.runProgram(commandText);
            if (ending.outcome.reason == EndReason::quit) frontEnd->holdClosingScreen();
            return ending.outcome.exitStatus;
        });
    });
    const int status = ending.finish();
    dropped = frontEnd->droppedGene();
    return status;
#else
    (void)dropped;
    (void)options;
    (void)script;
    (void)commandText;
    (void)evolution;
    std::fprintf(stderr, "codon-garden: this build has no window; try --headless\n");
    return 1;
#endif
}

// The options of a run started on a gene dropped onto the window: the window as the drop found
// it (the bell, full screen, the panel, the pace), its scale, brood and recovery as given. What
// belonged to the run that was ended (--keys, --trials, --screenshot, --text-dump, --resume) is
// not carried on.
std::vector<std::string> optionsAfterDrop(const InteractiveOptions& options, const DroppedGene& drop) {
    std::vector<std::string> words;
    if (drop.muted) words.emplace_back("--mute");
    if (drop.fullScreen) words.emplace_back("--fullscreen");
    if (drop.panelShown) words.emplace_back("--panel");
    if (drop.pace > 0) words.insert(words.end(), {"--pace", std::to_string(drop.pace)});
    if (options.scale) words.insert(words.end(), {"--scale", std::to_string(*options.scale)});
    if (options.run.brood != defaultBroodSize) {
        words.insert(words.end(), {"--brood", std::to_string(options.run.brood)});
    }
    if (!options.run.recovery) words.emplace_back("--no-recovery");
    return words;
}

// The run has ended as at the break key, its recovery copy kept and its files closed: the gene
// comes into the run's folder as the desktop launcher brings one into the garden, and the
// program starts again there on it. Returns only when that cannot be done.
int startOnDroppedGene(const InteractiveOptions& options, const DroppedGene& drop,
                       const std::filesystem::path& folder) {
    PlacedGene placed;
    try {
        placed = placeDroppedGene(drop.file, folder);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "codon-garden: the dropped %s cannot be brought into %s: %s\n",
                     drop.file.c_str(), std::filesystem::absolute(folder).c_str(), failure.what());
        return 1;
    }
    if (placed.lineEndsMended) {
        std::fprintf(
            stderr,
            "codon-garden: the dropped %s: its lines end in LF alone; it is brought into this folder as %s "
            "with CR LF line ends, as a gene file has them\n",
            drop.file.c_str(), placed.name.c_str());
    }
    if (placed.renamed) {
        std::fprintf(stderr,
                     "codon-garden: this folder holds another %s; the dropped gene is started as %s\n",
                     drop.file.filename().c_str(), placed.name.c_str());
    } else if (placed.copied) {
        std::fprintf(stderr, "codon-garden: the dropped gene is copied into this folder as %s\n",
                     placed.name.c_str());
    }
    restartOnGene(optionsAfterDrop(options, drop), placed.name);
    return 1;
}

}  // namespace

int runInteractiveCommand(const Arguments& arguments) {
    InteractiveOptions options;
    std::string commandText;
    KeyScript script;
    InteractiveCommandLine line;
    const auto readAll = [&] {
        options = readOptions(line, arguments);
        commandText = commandTextOf(options.names);
        if (!options.run.keys) return;
        try {
            script = KeyScript::load(*options.run.keys);
        } catch (const UsageError&) {
            throw;
        } catch (const std::runtime_error& error) {
            // A key script that cannot be read or holds a mistake is part of the command line.
            throw UsageError(error.what());
        }
    };
    // A command word mistyped before options of that command ("rendr G.DNA -o x.png") is said
    // as such rather than as the first option the interactive program does not know.
    const auto mistypedCommand = [&] {
        if (!arguments.empty() && !arguments.front().empty() && arguments.front().front() != '-') {
            refuseMistypedCommand({arguments.front()}, 0);
        }
    };
    if (const std::optional<int> done = readCommandLine(line.command, arguments, readAll,
                                                        mistypedCommand)) {
        return *done;
    }

    if (const std::optional<std::string> clash = outputOverGene(options, commandText)) {
        std::fprintf(stderr, "codon-garden: %s; nothing was written\n", clash->c_str());
        return 1;
    }
    if (options.screenshot) {
        if (const std::optional<std::string> refused = binaryToTerminal(*options.screenshot, "PNG")) {
            std::fprintf(stderr, "codon-garden: --screenshot: %s\n", refused->c_str());
            return 1;
        }
    }

    if (options.listRecovery) {
        if (options.names.empty()) return printRecoveryCopies(std::nullopt);
        return printRecoveryCopies(deriveFileNames(commandText).geneName);
    }

    EvolutionOptions evolution;
    if (options.resume) {
        const std::optional<ResumedCopy> resumed = copyToResume(options.names, commandText,
                                                                evolution.folder);
        if (!resumed) return 1;
        evolution.geneFile = resumed->path;
        commandText = resumed->commandText;
        options.resumedOrigin = resumed->origin;
    }

    // Run outside the source tree, the default gene is usually not where the program looks.
    const bool defaultGeneMissing = options.names.empty() && !defaultGenePresent() && !options.resume;

    evolution.replacedFolder = replacedFolderFromEnvironment();
    std::optional<DroppedGene> dropped;
    const int status = options.headless
                           ? runHeadless(options, std::move(script), commandText, evolution)
                           : runWindow(options, std::move(script), commandText, evolution, dropped);
    if (dropped) return startOnDroppedGene(options, *dropped, evolution.folder);
    if (defaultGeneMissing && status != 0) tellWhereTheSamplesAre();
    return status;
}

}  // namespace codon
