// codon-garden [OPTIONS] [DNA-FILE]: the interactive evolution, in a window or headless, and what
// it leaves behind when it ends (a screenshot, a text dump).
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "app/commands.h"
#include "batch/resuming_scorer.h"
#include "app/run_ending.h"
#include "evolution/evolution_loop.h"
#include "genefile/file_names.h"
#include "insight/run_insight.h"
#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "lineage/scripted_requests.h"
#include "platform/charset.h"
#include "platform/graphics_plane.h"
#include "platform/headless/headless_front_end.h"
#include "platform/headless/screen_dump.h"
#include "platform/key_script.h"
#include "platform/observer_fan_out.h"
#include "platform/text_screen.h"
#ifdef CODON_WITH_SDL
#include "platform/sdl/sdl_front_end.h"
#endif

namespace codon {

namespace {

const char* const interactiveHelp =
    "Usage: codon-garden [OPTIONS] [--] [DNA-FILE]\n"
    "Evolves the gene of DNA-FILE (default NUKL.DNA; a name without \".\" gets \".DNA\") on the\n"
    "emulated screen. The name is upper-cased; a file whose name differs only in case is found.\n"
    "\n"
    "Options:\n"
    "  --headless           no window and no sound; the bell is counted, keys come from --keys\n"
    "  --keys FILE          a key script: lines \"TRIAL KEY\", KEY one printable character, SPACE,\n"
    "                       ESC, ENTER, LEFT, RIGHT, UP, DOWN, BACKSPACE or a \"quoted text\";\n"
    "                       the window's F5 (or PAUSE), F6, F7 and F8, which --headless ignores;\n"
    "                       '#' starts a comment line; \"TRIAL BRANCH I\" makes individual I of\n"
    "                       the run's history (0 the loaded gene, then one per acceptance)\n"
    "                       the reference, \"TRIAL SAVE-AS I NAME\" writes it to NAME.DNA\n"
    "  --trials N           end after trial N (1 is the first trial after start-up), status 0\n"
    "  --screenshot FILE    write the final 640 x 400 screen as a PNG when the run ends\n"
    "  --text-dump FILE     write the final 25 text rows as UTF-8 when the run ends\n"
    "  --scale N            window scale factor at most (default: the largest that fits)\n"
    "  --fullscreen         start in full screen\n"
    "  --panel              open the insight panel (F1) from the start\n"
    "  --pace N             at most N trials per second in the window (default 0: no limit)\n"
    "  --mute               no bell sound, and no wait for it\n"
    "  --no-recovery        keep no recovery copy of the reference (see below)\n"
    "  --help               this text\n"
    "  --                   ends the options, so that any file name can follow\n"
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
    "\n"
    "SIGINT, SIGTERM, SIGHUP and SIGQUIT end the run as the break key does, with status 128 + the\n"
    "signal's number. The current reference is kept in\n"
    "$XDG_STATE_HOME/codon-garden/recovery/NAME.DNA (~/.local/state/codon-garden/recovery/ when\n"
    "XDG_STATE_HOME is unset), written at most every 10 seconds after an acceptance and whenever\n"
    "the run ends. To go on from it, copy it into a folder and run the program on the copy.\n"
    "\n";

struct InteractiveOptions {
    bool headless = false;
    bool mute = false;
    bool help = false;
    bool fullScreen = false;
    bool panel = false;
    std::optional<int> scale;
    int pace = 0;
    bool recovery = true;
    std::optional<std::filesystem::path> keys;
    std::optional<std::int64_t> trials;
    std::optional<std::filesystem::path> screenshot;
    std::optional<std::filesystem::path> textDump;
    Arguments names;
};

// The interactive program's mutants scored as evolve scores them: the letters before a
// mutant's first change are read as the reference was, so that reading is taken over.
class ResumingMutantScorer final : public MutantScorer {
public:
    float setReference(std::string_view dna) override { return scorer_.setReference(dna); }
    float score(std::string_view mutant) override { return scorer_.score(mutant); }
    void acceptLastScored(std::string_view dna) override { scorer_.acceptLastScored(dna); }

private:
    ResumingScorer scorer_;
};

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

template <typename Number>
Number parseCount(std::string_view option, std::string_view text, Number smallest) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || value < smallest) {
        throw UsageError(std::string(option) + " needs a whole number of at least " +
                         std::to_string(smallest) + ", not '" + std::string(text) + "'");
    }
    return value;
}

InteractiveOptions parseOptions(const Arguments& arguments) {
    InteractiveOptions options;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (optionsEnded || argument.rfind("--", 0) != 0) {
            options.names.push_back(argument);
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = argument;
        std::optional<std::string> inlineValue;
        if (auto equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }
        auto value = [&]() -> std::string {
            if (inlineValue) return *inlineValue;
            if (i + 1 >= arguments.size()) throw UsageError(name + " needs a value");
            return arguments[++i];
        };
        auto noValue = [&] {
            if (inlineValue) throw UsageError(name + " takes no value");
        };
        if (name == "--headless") {
            noValue();
            options.headless = true;
        } else if (name == "--mute") {
            noValue();
            options.mute = true;
        } else if (name == "--fullscreen") {
            noValue();
            options.fullScreen = true;
        } else if (name == "--panel") {
            noValue();
            options.panel = true;
        } else if (name == "--no-recovery") {
            noValue();
            options.recovery = false;
        } else if (name == "--help") {
            noValue();
            options.help = true;
        } else if (name == "--keys") {
            options.keys = value();
        } else if (name == "--trials") {
            options.trials = parseCount<std::int64_t>(name, value(), 0);
        } else if (name == "--screenshot") {
            options.screenshot = value();
        } else if (name == "--text-dump") {
            options.textDump = value();
        } else if (name == "--scale") {
            options.scale = parseCount<int>(name, value(), 1);
        } else if (name == "--pace") {
            options.pace = parseCount<int>(name, value(), 0);
        } else {
            throw UsageError("unknown option " + name);
        }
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

// Writes what the options ask for once the run is over; a file that cannot be written is said
// and makes the status non-zero.
int writeResults(const InteractiveOptions& options, const TextScreen& screen,
                 const GraphicsPlane& plane, int status) {
    try {
        if (options.screenshot) writeScreenshot(*options.screenshot, screen, plane);
        if (options.textDump) writeTextDump(*options.textDump, screen);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "codon-garden: %s\n", error.what());
        if (status == 0) status = 1;
    }
    return status;
}

int runHeadless(const InteractiveOptions& options, KeyScript script, const std::string& commandText,
                const EvolutionOptions& evolution) {
    GraphicsPlane plane;
    TextScreen screen(&plane);
    // The run's lineage, which the script's branch and save-as lines reach.
    LineageHistory history;
    RunRequests requests(history);
    ScriptedRequests scripted(script.takeRequests(), history, requests);
    HeadlessFrontEnd frontEnd(std::move(script));
    // What follows the run beside the front-end joins this list.
    ObserverFanOut observers({&frontEnd, &history, &scripted});
    RecoveryKeeping recovery(options.recovery);
    recovery.follow(observers);
    Host host{screen, plane, frontEnd, frontEnd, frontEnd, observers, &requests};
    ProgramOutcome outcome;
    try {
        outcome = runProgram(host, commandText, evolution);
    } catch (...) {
        recovery.finishAbruptly();
        throw;
    }
    recovery.finish(outcome);
    return writeResults(options, screen, plane, exitStatusOf(outcome));
}

int runWindow(const InteractiveOptions& options, KeyScript script, const std::string& commandText,
              const EvolutionOptions& evolution) {
#ifdef CODON_WITH_SDL
    GraphicsPlane plane;
    TextScreen screen(&plane);
    // The run's lineage, for the window's history and the script's branch and save-as lines.
    LineageHistory history;
    RunRequests requests(history);
    ScriptedRequests scripted(script.takeRequests(), history, requests);
    SdlOptions sdl;
    sdl.scale = options.scale;
    sdl.fullScreen = options.fullScreen;
    sdl.mute = options.mute;
    sdl.pace = options.pace;
    const FileNames names = deriveFileNames(commandText);
    sdl.geneNameUtf8 = shiftJisToUtf8(names.geneName);
    sdl.geneFileUtf8 = shiftJisToUtf8(names.fileName);
    sdl.script = options.keys ? &script : nullptr;
    RunInsight insight;
    sdl.insight = &insight;
    sdl.history = &history;
    sdl.requests = &requests;
    sdl.panelShown = options.panel;
    std::unique_ptr<SdlFrontEnd> frontEnd;
    try {
        frontEnd = std::make_unique<SdlFrontEnd>(screen, plane, sdl);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "codon-garden: %s; try --headless\n", error.what());
        return 1;
    }
    ObserverFanOut observers({frontEnd.get(), &history, &scripted, &insight});
    RecoveryKeeping recovery(options.recovery);
    recovery.follow(observers);
    Host host{screen, plane, *frontEnd, *frontEnd, *frontEnd, observers, &requests};
    ProgramOutcome outcome;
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
    // The program's thread has ended: the screen models and the outcome are this thread's again.
    recovery.finish(outcome);
    return writeResults(options, screen, plane, exitStatusOf(outcome));
#else
    (void)options;
    (void)script;
    (void)commandText;
    (void)evolution;
    std::fprintf(stderr, "codon-garden: this build has no window; try --headless\n");
    return 1;
#endif
}

}  // namespace

int runInteractiveCommand(const Arguments& arguments) {
    InteractiveOptions options;
    std::string commandText;
    KeyScript script;
    try {
        options = parseOptions(arguments);
        if (options.help) {
            std::fputs(interactiveHelp, stdout);
            std::fputs(commandSummary(), stdout);
            return 0;
        }
        commandText = commandTextOf(options.names);
        if (options.keys) script = KeyScript::load(*options.keys);
    } catch (const std::runtime_error& error) {
        std::fprintf(stderr, "codon-garden: %s\nRun 'codon-garden --help' for the options.\n",
                     error.what());
        return 2;
    }

    EvolutionOptions evolution;
    evolution.trialLimit = options.trials;
    // Mutants are scored as evolve scores them, resuming the reference's recorded reading.
    ResumingMutantScorer scorer;
    evolution.scorer = &scorer;
    if (options.headless) return runHeadless(options, std::move(script), commandText, evolution);
    return runWindow(options, std::move(script), commandText, evolution);
}

}  // namespace codon
