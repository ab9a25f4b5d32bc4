// codon-garden [OPTIONS] [DNA-FILE]: the interactive evolution, in a window or headless, and what
// it leaves behind when it ends (a screenshot, a text dump).
#include <algorithm>
#include <cstdio>
#include <filesystem>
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
#include "batch/resuming_mutant_scorer.h"
#include "app/run_ending.h"
#include "evolution/evolution_loop.h"
#include "genefile/file_names.h"
#include "genefile/file_replacement.h"
#include "genefile/replaced_files.h"
#include "insight/run_insight.h"
#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "lineage/scripted_requests.h"
#include "machine/charset.h"
#include "machine/graphics_plane.h"
#include "display/screen_image.h"
#include "frontends/headless/headless_front_end.h"
#include "display/screen_dump.h"
#include "evolution/key_script.h"
#include "evolution/observer_fan_out.h"
#include "frontends/shared/notices.h"
#include "frontends/shared/window_front_end.h"
#include "machine/text_screen.h"
#ifdef CODON_WITH_SDL
#include "app/window_module.h"
#endif

namespace codon {

namespace {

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
    "  Esc                  menu: Left/Right choose Save or Quit, Enter takes it, Esc cancels\n"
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
    "$XDG_STATE_HOME/codon-garden/recovery/NAME-YYYYMMDD-HHMMSS.DNA (the run's start;\n"
    "~/.local/state/codon-garden/ when XDG_STATE_HOME is unset), written at most every 10\n"
    "seconds after an acceptance and whenever the run ends; the 20 newest of each gene are kept.\n"
    "--resume NAME goes on from the one written last, --list-recovery lists them. A gene file\n"
    "that a save replaces is kept first in $XDG_STATE_HOME/codon-garden/replaced/ (the 50 newest).\n"
    "\n"
    "Commands:\n"
    "  codon-garden score [--terms] FILE... | --dna TEXT\n"
    "                       print each gene's life value and length\n"
    "  codon-garden evolve FILE [-n N] [--record[=LOG]] [--save NAME] [-q]\n"
    "                       evolve without a screen\n"
    "  codon-garden search [GENE...] [--random N --length L --seed S] -n T [-j J] [-o DIR]\n"
    "                       many lineages on every core\n"
    "  codon-garden render FILE -o OUT.png [--scale N]\n"
    "  codon-garden render --explain FILE -o OUT.png [--scale N]\n"
    "  codon-garden render --sheet LOG -o OUT.png\n"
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
    bool recovery = true;
    bool resume = false;
    bool listRecovery = false;
    std::optional<std::filesystem::path> keys;
    std::optional<std::int64_t> trials;
    int brood = defaultBroodSize;
    std::optional<std::string> screenshot;
    std::optional<std::string> textDump;
    Arguments names;
};

struct InteractiveCommandLine {
    CLI::App command{"", "codon-garden"};
    std::vector<std::string> names;
    std::string keys, trials, screenshot, textDump, scale, brood;
    CLI::Option* headless = nullptr;
    CLI::Option* mute = nullptr;
    CLI::Option* noRecovery = nullptr;
    CLI::Option* resume = nullptr;
    CLI::Option* listRecovery = nullptr;
    CLI::Option* fullScreen = nullptr;
    CLI::Option* panel = nullptr;
    CLI::Option* paceOption = nullptr;
    std::string pace;
    CLI::Option* keysOption = nullptr;
    CLI::Option* trialsOption = nullptr;
    CLI::Option* screenshotOption = nullptr;
    CLI::Option* textDumpOption = nullptr;
    CLI::Option* scaleOption = nullptr;
    CLI::Option* broodOption = nullptr;

    InteractiveCommandLine() {
        describeCommand(command, interactiveUsage, interactiveDescription, interactiveFooter);
        command.add_option("DNA-FILE", names, "the gene's file");
        headless = command.add_flag("--headless")->description(
            "no window and no sound; the bell is counted, keys come from --keys");
        keysOption = command.add_option("--keys", keys,
                                        "a key script: lines \"TRIAL KEY\", KEY one printable "
                                        "character, SPACE, ESC, ENTER, LEFT, RIGHT, UP, DOWN, "
                                        "BACKSPACE or a \"quoted text\"; the window's F5 (or "
                                        "PAUSE), F6, F7 and F8, which --headless ignores; '#' "
                                        "starts a comment "
                                        "line; \"TRIAL BRANCH I\" makes individual I of the "
                                        "run's history (0 the loaded gene, then one per "
                                        "acceptance) the reference, \"TRIAL SAVE-AS I NAME\" "
                                        "writes it to NAME.DNA (with the generator's state on "
                                        "a line RND=); \"TRIAL BREED\" starts or ends breeding "
                                        "by eye, \"TRIAL PICK J\" picks tile J of the brood, "
                                        "\"TRIAL AGAIN\" shows the next brood")
                         ->type_name("FILE");
        trialsOption = command.add_option("-n,--trials", trials,
                                          "end after trial N (1 is the first trial after start-up), "
                                          "status 0")
                           ->type_name("N");
        screenshotOption = command.add_option("--screenshot", screenshot,
                                              "write the final 640 x 400 screen as a PNG when the "
                                              "run ends")
                               ->type_name("FILE");
        textDumpOption = command.add_option("--text-dump", textDump,
                                            "write the final 25 text rows as UTF-8 when the run ends")
                             ->type_name("FILE");
        scaleOption = command.add_option("--scale", scale,
                                         "window scale factor at most (default: the largest that "
                                         "fits)")
                          ->type_name("N");
        broodOption = command.add_option("--brood", brood,
                                         "tiles of a brood when breeding by eye (F3): 4, 9 or 16 "
                                         "(default 9)")
                          ->type_name("N");
        fullScreen = command.add_flag("--fullscreen")->description("start in full screen");
        panel = command.add_flag("--panel")->description("open the insight panel (F1) from the start");
        paceOption = command.add_option("--pace", pace,
                                        "at most N trials per second in the window (default 0: "
                                        "no limit)")
                         ->type_name("N");
        mute = command.add_flag("--mute")->description("no bell sound, and no wait for it");
        noRecovery = command.add_flag("--no-recovery")
                         ->description("keep no recovery copy of the reference (see below)");
        resume = command.add_flag("--resume")->description(
            "start from the recovery copy of the gene written last instead of its file (AGE and "
            "MOM as the copy holds them)");
        listRecovery = command.add_flag("--list-recovery")->description(
            "list the recovery copies (of the gene given, or of every gene): gene, time, life "
            "value, length and file; then exit");
    }
};

// The number of names given after a lone "--", which are file names whatever they look like.
std::size_t namesAfterEndOfOptions(const Arguments& arguments) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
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
    const bool commandLike =
        !first.empty() && std::all_of(first.begin(), first.end(), [](unsigned char c) {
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
    options.recovery = line.noRecovery->count() == 0;
    options.resume = line.resume->count() > 0;
    options.listRecovery = line.listRecovery->count() > 0;
    options.fullScreen = line.fullScreen->count() > 0;
    options.panel = line.panel->count() > 0;
    if (line.paceOption->count() > 0) {
        options.pace = static_cast<int>(
            parseCount(line.pace, "--pace", 0, std::numeric_limits<int>::max()));
    }
    if (line.keysOption->count() > 0) options.keys = line.keys;
    if (line.trialsOption->count() > 0) {
        options.trials = parseCount(line.trials, "--trials", 0, std::numeric_limits<std::int64_t>::max());
    }
    if (line.broodOption->count() > 0) {
        options.brood = static_cast<int>(parseCount(line.brood, "--brood", 1, 16));
        if (!isBroodSize(options.brood)) throw UsageError("--brood must be 4, 9 or 16, not " + line.brood);
    }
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
        if (status == 0) status = 1;
    }
}

// Writes what the options ask for once the run is over, each whatever becomes of the other.
int writeResults(const InteractiveOptions& options, const TextScreen& screen,
                 const GraphicsPlane& plane, int status) {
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
    if (outcome.reason == EndReason::startupFailure && !outcome.startupFailureReason.empty()) {
        std::fprintf(stderr, "codon-garden: %s\n", outcome.startupFailureReason.c_str());
    }
}

void reportSkippedRequest(const std::string& problem) {
    std::fprintf(stderr, "codon-garden: %s\n", problem.c_str());
}

// A run whose script asked for what its history never held ends with status 1, once it has
// run and written all it was asked for.
int statusAfterScript(int status, const ScriptedRequests& scripted) {
    return status == 0 && !scripted.skipped().empty() ? 1 : status;
}

// An output written over the gene the run reads would lose the gene: the reason, or nothing.
std::optional<std::string> outputOverGene(const InteractiveOptions& options,
                                          const std::string& commandText) {
    const std::filesystem::path gene =
        findIgnoringCase(hostPath(deriveFileNames(commandText).fileName));
    for (const auto& [option, output] : {std::pair{"--screenshot", options.screenshot},
                                         std::pair{"--text-dump", options.textDump}}) {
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

int runHeadless(const InteractiveOptions& options, KeyScript script, const std::string& commandText,
                const EvolutionOptions& evolution) {
    GraphicsPlane plane;
    TextScreen screen(&plane);
    // The run's lineage, which the script's branch and save-as lines reach.
    LineageHistory history;
    RunRequests requests(history);
    ScriptedRequests scripted(script.takeRequests(), history, requests, reportSkippedRequest);
    HeadlessFrontEnd frontEnd(std::move(script));
    // What follows the run beside the front-end joins this list.
    RunFailureCount failures;
    ObserverFanOut observers({&frontEnd, &history, &scripted, &failures});
    RecoveryKeeping recovery(options.recovery);
    recovery.follow(observers);
    // A brood on show waits for the script's next line; with none left the run ends.
    Host host{screen, plane, frontEnd, frontEnd, frontEnd, observers, &requests, &scripted};
    ProgramOutcome outcome;
    try {
        outcome = runProgram(host, commandText, evolution);
    } catch (...) {
        recovery.finishAbruptly();
        throw;
    }
    recovery.finish(outcome);
    reportStartupReason(outcome);
    const int status = statusAfterFailures(statusAfterScript(exitStatusOf(outcome), scripted), failures, recovery);
    return writeResults(options, screen, plane, status);
}

// A gene dropped onto the window ends the run; dropped then names it, for the program to start
// again on.
int runWindow(const InteractiveOptions& options, KeyScript script, const std::string& commandText,
              const EvolutionOptions& evolution, std::optional<DroppedGene>& dropped) {
#ifdef CODON_WITH_SDL
    GraphicsPlane plane;
    TextScreen screen(&plane);
    // The run's lineage, for the window's history and the script's branch and save-as lines.
    LineageHistory history;
    RunRequests requests(history);
    ScriptedRequests scripted(script.takeRequests(), history, requests, reportSkippedRequest);
    SdlOptions sdl;
    sdl.scale = options.scale;
    sdl.fullScreen = options.fullScreen;
    sdl.mute = options.mute;
    sdl.pace = options.pace;
    const FileNames names = deriveFileNames(commandText);
    sdl.geneNameUtf8 = shiftJisToUtf8(names.geneName);
    sdl.geneFileUtf8 = shiftJisToUtf8(names.fileName);
    if (const auto samples = bundledSamplesFolder()) sdl.samplesFolderUtf8 = samples->string();
    sdl.script = options.keys ? &script : nullptr;
    RunInsight insight;
    sdl.insight = &insight;
    sdl.history = &history;
    sdl.requests = &requests;
    sdl.panelShown = options.panel;
    std::unique_ptr<WindowFrontEnd> frontEnd;
    try {
        frontEnd = openWindow(screen, plane, sdl);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "codon-garden: %s; try --headless\n", error.what());
        return 1;
    }
    RunFailureCount failures;
    ObserverFanOut observers({frontEnd.get(), &history, &scripted, &insight, &failures});
    RecoveryKeeping recovery(options.recovery);
    recovery.follow(observers, [&frontEnd](const std::string& notice) {
        frontEnd->showNotice(notice, laterCopyNoticeLength);
    });
    // A brood on show takes the script's lines first, then the window's clicks and keys.
    scripted.setAfterScript(frontEnd.get());
    Host host{screen, plane, *frontEnd, *frontEnd, *frontEnd, observers, &requests, &scripted};
    ProgramOutcome outcome;
    // Once the program's thread has ended the screen models and the outcome are this thread's
    // again; a display lost under the window ends through the same steps.
    const auto finishRun = [&] {
        recovery.finish(outcome);
        reportStartupReason(outcome);
        const int status =
            statusAfterFailures(statusAfterScript(exitStatusOf(outcome), scripted), failures, recovery);
        return writeResults(options, screen, plane, status);
    };
    frontEnd->setEndingAfterDisplayLoss(finishRun);
    // The program runs on a thread of its own while this one keeps the window shown, so the
    // display never slows the evolution.
    try {
        frontEnd->run([&] {
            outcome = runProgram(host, commandText, evolution);
            if (outcome.reason == EndReason::quit) frontEnd->holdClosingScreen();
            return outcome.exitStatus;
        });
    } catch (...) {
        recovery.finishAbruptly();
        throw;
    }
    const int status = finishRun();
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
    if (options.brood != defaultBroodSize) words.insert(words.end(), {"--brood", std::to_string(options.brood)});
    if (!options.recovery) words.emplace_back("--no-recovery");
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
        std::fprintf(stderr, "codon-garden: the dropped %s cannot be brought into %s: %s\n", drop.file.c_str(),
                     std::filesystem::absolute(folder).c_str(), failure.what());
        return 1;
    }
    if (placed.lineEndsMended) {
        std::fprintf(stderr,
                     "codon-garden: the dropped %s: its lines end in LF alone; it is brought into this folder as %s "
                     "with CR LF line ends, as a gene file has them\n",
                     drop.file.c_str(), placed.name.c_str());
    }
    if (placed.renamed) {
        std::fprintf(stderr, "codon-garden: this folder holds another %s; the dropped gene is started as %s\n",
                     drop.file.filename().c_str(), placed.name.c_str());
    } else if (placed.copied) {
        std::fprintf(stderr, "codon-garden: the dropped gene is copied into this folder as %s\n", placed.name.c_str());
    }
    restartOnGene(optionsAfterDrop(options, drop), placed.name);
    return 1;
}

}  // namespace

int runInteractiveCommand(const Arguments& arguments) {
    InteractiveOptions options;
    std::string commandText;
    KeyScript script;
    try {
        InteractiveCommandLine line;
        if (printedHelpOrVersion(parseArguments(line.command, arguments), line.command)) return 0;
        options = readOptions(line, arguments);
        commandText = commandTextOf(options.names);
        if (options.keys) script = KeyScript::load(*options.keys);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "codon-garden: %s\nRun 'codon-garden --help' for the options.\n",
                     error.what());
        return 2;
    }

    if (const std::optional<std::string> clash = outputOverGene(options, commandText)) {
        std::fprintf(stderr, "codon-garden: %s; nothing was written\n", clash->c_str());
        return 1;
    }

    if (options.listRecovery) {
        if (options.names.empty()) return printRecoveryCopies(std::nullopt);
        return printRecoveryCopies(deriveFileNames(commandText).geneName);
    }

    EvolutionOptions evolution;
    if (options.resume) {
        evolution.geneFile = copyToResume(deriveFileNames(commandText).geneName);
        if (!evolution.geneFile) return 1;
    }

    // Run outside the source tree, the default gene is usually not where the program looks.
    const bool defaultGeneMissing = options.names.empty() && !defaultGenePresent() && !options.resume;

    evolution.trialLimit = options.trials;
    evolution.broodSize = options.brood;
    evolution.replacedFolder = replacedFolderFromEnvironment();
    // Mutants are scored as evolve scores them, resuming the reference's recorded reading.
    ResumingMutantScorer scorer;
    evolution.scorer = &scorer;
    std::optional<DroppedGene> dropped;
    const int status = options.headless
                           ? runHeadless(options, std::move(script), commandText, evolution)
                           : runWindow(options, std::move(script), commandText, evolution, dropped);
    if (dropped) return startOnDroppedGene(options, *dropped, evolution.folder);
    if (defaultGeneMissing && status != 0) tellWhereTheSamplesAre();
    return status;
}

}  // namespace codon
