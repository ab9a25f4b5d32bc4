// Painting only when someone looks against painting every mutant at once: the same runs, keys
// and stopping points must leave the same screens at every moment a front-end can look (each
// trial's key step, each bell, the end), the same record log, saved genes and bell count.
#include "evolution/deferred_painting.h"

#include <gtest/gtest.h>

#include <regex>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "lifevalue/resuming_scorer.h"
#include "evolution_test_support.h"
#include "expression/expression.h"
#include "genefile/dna_file.h"
#include "lifevalue/life_value.h"
#include "evolution/run_changes.h"
#include "display/screen_dump.h"

namespace codon::testing {
namespace {

// Everything of the two models that a later step or a reader can tell apart, as one hash: every
// cell with its attribute and kind, both pages' pixels, the page selection, the view and the
// cursor.
std::uint64_t fingerprint(const TextScreen& screen, const GraphicsPlane& plane) {
    std::uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](std::uint64_t value) {
        hash ^= value;
        hash *= 1099511628211ull;
    };
    for (int row = 1; row <= TextScreen::rowCount; ++row) {
        for (int column = 1; column <= TextScreen::columnCount; ++column) {
            const TextCell& cell = screen.cell(row, column);
            add(cell.byte | cell.trailByte << 8 | cell.attribute << 16 |
                static_cast<std::uint64_t>(cell.kind) << 24);
        }
    }
    for (int page = 0; page < GraphicsPlane::pageCount; ++page) {
        const std::uint8_t* pixels = plane.pagePixels(page);
        for (int i = 0; i < GraphicsPlane::width * GraphicsPlane::height; i += 8) {
            std::uint64_t eight;
            std::memcpy(&eight, pixels + i, sizeof eight);
            add(eight);
        }
    }
    const TextCursorState cursor = screen.cursorState();
    for (int value :
         {plane.activePage(), plane.visiblePage(), plane.view().left, plane.view().top, plane.view().right,
          plane.view().bottom, cursor.row, cursor.column, cursor.top, cursor.bottom, cursor.colour}) {
        add(static_cast<std::uint64_t>(value) + 0x100);
    }
    return hash;
}

// When the test looks at the screen, as a window might: the models are copied, as a window
// copies them for a frame.
// shownScreenInPlace reads what a frame reads, on the models themselves: the page on show and
// the text, in turn one first and then the other, so that the painting behind stays put off.
enum class Looks { atTheEndOnly, everyTrialAndBell, everySeventhTrial, shownScreenInPlace };

// A front-end that looks when told to and keeps what it saw.
class LookingFrontEnd : public HeadlessFrontEnd {
public:
    LookingFrontEnd(KeyScript script, std::ostream& errors, TextScreen& screen, GraphicsPlane& plane,
                    Looks looks)
        : HeadlessFrontEnd(std::move(script), errors), screen_(screen), plane_(plane), looks_(looks) {}

    void trialStarting(std::int64_t trial) override {
        HeadlessFrontEnd::trialStarting(trial);
        if (screen_.paintingPending()) ++trialsWithPaintingPutOff;
        if (screen_.textPending()) ++trialsWithTextPutOff;
        if (looks_ == Looks::everyTrialAndBell || (looks_ == Looks::everySeventhTrial && trial % 7 == 0)) {
            look();
        }
        if (looks_ == Looks::shownScreenInPlace) lookAtTheShownScreen(trial % 2 == 0);
    }
    void ringBell() override {
        HeadlessFrontEnd::ringBell();
        if (looks_ == Looks::everyTrialAndBell) look();
    }

    std::vector<std::uint64_t> seen;
    int trialsWithPaintingPutOff = 0;
    int trialsWithTextPutOff = 0;
    int looksLeavingPaintingPutOff = 0;  // a mutant behind the page on show, left unpainted

private:
    void look() {
        const TextScreen text = screen_;
        const GraphicsPlane plane = plane_;
        seen.push_back(fingerprint(text, plane));
    }
    void lookAtTheShownScreen(bool textFirst) {
        std::uint64_t hash = 1469598103934665603ull;
        auto add = [&hash](std::uint64_t value) {
            hash ^= value;
            hash *= 1099511628211ull;
        };
        auto addText = [&] {
            for (int row = 1; row <= TextScreen::rowCount; ++row) {
                for (int column = 1; column <= TextScreen::columnCount; ++column) {
                    const TextCell& cell = screen_.cell(row, column);
                    add(cell.byte | cell.trailByte << 8 | cell.attribute << 16);
                }
            }
        };
        auto addPage = [&] {
            add(static_cast<std::uint64_t>(plane_.visiblePage()));
            const std::uint8_t* pixels = plane_.pagePixels(plane_.visiblePage());
            for (int i = 0; i < GraphicsPlane::width * GraphicsPlane::height; i += 3) add(pixels[i]);
        };
        if (textFirst) {
            addText();
            addPage();
        } else {
            addPage();
            addText();
        }
        seen.push_back(hash);
        if (screen_.paintingPending()) ++looksLeavingPaintingPutOff;
    }

    TextScreen& screen_;
    GraphicsPlane& plane_;
    Looks looks_;
};

struct Observed {
    ProgramOutcome outcome;
    std::vector<std::uint64_t> seen;
    std::uint64_t final = 0;
    std::string dump;
    int bells = 0;
    int trialsWithPaintingPutOff = 0;
    int trialsWithTextPutOff = 0;
    int looksLeavingPaintingPutOff = 0;
    std::string errors;
    std::vector<std::pair<std::string, std::string>> files;  // name and bytes, by name
};

// Branches back to the loaded gene at the given trials, as a history panel would.
class BranchesAt : public RunChangeSource {
public:
    BranchesAt(const HeadlessFrontEnd& frontEnd, std::vector<std::int64_t> trials, std::string dna)
        : frontEnd_(frontEnd), trials_(std::move(trials)), dna_(std::move(dna)) {}
    std::optional<RunChange> takeRunChange() override {
        const std::int64_t now = frontEnd_.currentTrial();
        if (next_ >= trials_.size() || trials_[next_] != now || takenAt_ == now) return std::nullopt;
        takenAt_ = now;
        ++next_;
        return BranchChange{dna_, 7, lifeValueWithoutPainting(dna_), 0};
    }

private:
    const HeadlessFrontEnd& frontEnd_;
    std::vector<std::int64_t> trials_;
    std::string dna_;
    std::size_t next_ = 0;
    std::int64_t takenAt_ = -1;
};

class ResumingAdapter final : public MutantScorer {
public:
    float setReference(std::string_view dna) override { return scorer_.setReference(dna); }
    float score(std::string_view mutant) override { return scorer_.score(mutant); }
    void acceptLastScored(std::string_view dna) override { scorer_.acceptLastScored(dna); }

private:
    ResumingScorer scorer_;
};

Observed runOnce(const std::filesystem::path& folder, std::string_view script,
                 std::optional<std::int64_t> trials, Looks looks, bool paintEveryMutant,
                 std::vector<std::int64_t> branchTrials = {}) {
    GraphicsPlane plane;
    TextScreen screen(&plane);
    std::ostringstream errors;
    LookingFrontEnd frontEnd(KeyScript::parse(script), errors, screen, plane, looks);
    Host host{screen, plane, frontEnd, frontEnd, frontEnd, frontEnd};
    const std::string loadedDna = [&] {
        GeneRecord record;
        readGeneFile(folder / "GENE.DNA", record);
        return record.dna;
    }();
    BranchesAt branches(frontEnd, std::move(branchTrials), loadedDna);
    host.runChanges = &branches;
    // Scored as the program scores when painting is put off: resuming the reference's reading.
    ResumingAdapter scorer;
    EvolutionOptions options;
    options.trialLimit = trials;
    options.folder = folder;
    options.paintEveryMutant = paintEveryMutant;
    options.scorer = &scorer;
    Observed observed;
    observed.outcome = runProgram(host, "GENE", options);
    observed.seen = frontEnd.seen;
    observed.trialsWithPaintingPutOff = frontEnd.trialsWithPaintingPutOff;
    observed.trialsWithTextPutOff = frontEnd.trialsWithTextPutOff;
    observed.looksLeavingPaintingPutOff = frontEnd.looksLeavingPaintingPutOff;
    observed.final = fingerprint(screen, plane);
    observed.dump = textDump(screen);
    observed.bells = frontEnd.bellCount();
    // The failures name their files, in each run's own folder: compared without it.
    observed.errors = errors.str();
    const std::string folderName = folder.string() + "/";
    for (std::size_t at; (at = observed.errors.find(folderName)) != std::string::npos;) {
        observed.errors.replace(at, folderName.size(), "FOLDER/");
    }
    std::vector<std::filesystem::path> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    for (const auto& path : names) {
        if (std::filesystem::is_regular_file(path)) {
            observed.files.emplace_back(path.filename().string(), readBytes(path).value_or("?"));
        }
    }
    return observed;
}

std::string repeated(std::string_view text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(DeferredPainting, SameScreensFilesAndBellsAsPaintingEveryMutant) {
    const std::string nukl = [] {
        GeneRecord record;
        readGeneFile(std::filesystem::path(CODON_SOURCE_DIR) / "samples" / "NUKL.DNA", record);
        return record.dna;
    }();
    struct Gene {
        const char* what;
        std::string dna;
    };
    const std::vector<Gene> genes = {
        {"a short gene accepted often", std::string(seedDna)},
        {"a bundled gene", nukl},
        // Skip codons with red stretches, one of them running to the end.
        {"skipped stretches", "GAGATTGGGTACCCCAGTATCGGGGGGCACTTTGAGATTAAAAAA"},
        // Its echo scrolls, so only the rows that stay are printed when painting is put off.
        {"a gene whose echo scrolls", repeated(seedDna, 60) + "ATTGGGG" + repeated("ACG", 200)},
        // A double-byte character in the text is echoed whole, in full.
        {"a double-byte character", "GAGCCC" + sjis("遺") + repeated(seedDna, 40)},
        {"a line feed", "GAGCC\nCACTTTGAG" + repeated(seedDna, 5)},
    };
    struct Stop {
        const char* script;
        std::optional<std::int64_t> trials;
        bool logOnAFullDisk = false;  // every record line fails: a failure shown mid-trial
        std::vector<std::int64_t> branchTrials = {};  // back to the loaded gene before these
    };
    // Space, K, saves and Quit; runs that end between keys, in the menu and in the dialog.
    const std::vector<Stop> stops = {
        {"", 1},
        {"", 37},
        {"3 K\n9 SPACE", 30},
        {"2 SPACE\n5 K\n25 SPACE", 40},
        {"2 SPACE\n12 SPACE\n20 ESC\n20 ENTER\n20 \"KID\"\n20 ENTER\n33 ESC\n33 RIGHT\n33 ENTER",
         std::nullopt},
        {"4 K\n6 ESC\n6 ENTER\n6 \"NO/WHERE\"\n6 ENTER\n18 SPACE\n30 k", 45},
        {"3 ESC\n3 ENTER\n3 \"A,B\"\n3 ENTER\n3 \"KID\"\n3 ENTER\n8 ESC\n8 RIGHT", std::nullopt},
        {"10 ESC\n10 ENTER\n10 \"HALF\"", std::nullopt},
        {"7 SPACE\n15 ESC\n15 ESC\n16 Q", 50},
        {"2 K", 30, true},
        {"2 ESC\n2 ENTER\n2 \"NO/WHERE\"\n2 ENTER\n3 SPACE\n4 K", 30, true},
        {"", 40, false, {4, 5, 19}},
        {"3 SPACE\n20 SPACE", 40, false, {9, 25}},
        // A branch right after an acceptance, then the menu over the page on show.
        {"4 ESC", std::nullopt, false, {4}},
        {"4 ESC\n4 ESC\n9 ESC", std::nullopt, false, {4, 9}},
    };
    const std::vector<Looks> allLooks = {Looks::atTheEndOnly, Looks::everyTrialAndBell,
                                         Looks::everySeventhTrial, Looks::shownScreenInPlace};
    for (const Gene& gene : genes) {
        for (const Stop& stop : stops) {
            for (Looks looks : allLooks) {
                SCOPED_TRACE(std::string(gene.what) + " / " + stop.script + " / looks " +
                             std::to_string(static_cast<int>(looks)));
                ScratchFolder eager("eager"), deferred("deferred");
                for (const ScratchFolder* folder : {&eager, &deferred}) {
                    writeGene(*folder / "GENE.DNA", 7, gene.dna);
                    if (stop.logOnAFullDisk) {
                        if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
                        std::filesystem::create_symlink("/dev/full", *folder / "KIROKU.DAT");
                    }
                }
                const Observed a = runOnce(eager.path(), stop.script, stop.trials, looks, true,
                                           stop.branchTrials);
                const Observed b = runOnce(deferred.path(), stop.script, stop.trials, looks, false,
                                           stop.branchTrials);
                EXPECT_EQ(a.outcome.exitStatus, b.outcome.exitStatus);
                EXPECT_EQ(a.outcome.reason, b.outcome.reason);
                EXPECT_EQ(a.outcome.record.dna, b.outcome.record.dna);
                EXPECT_EQ(a.outcome.record.geneName, b.outcome.record.geneName);
                EXPECT_EQ(a.outcome.record.birthGeneration, b.outcome.record.birthGeneration);
                ASSERT_EQ(a.seen.size(), b.seen.size());
                for (std::size_t i = 0; i < a.seen.size(); ++i) {
                    ASSERT_EQ(a.seen[i], b.seen[i]) << "look " << i;
                }
                EXPECT_EQ(a.final, b.final);
                EXPECT_EQ(a.dump, b.dump);
                EXPECT_EQ(a.bells, b.bells);
                EXPECT_EQ(a.errors, b.errors);
                EXPECT_EQ(a.files, b.files);
                EXPECT_EQ(a.trialsWithPaintingPutOff, 0);
                EXPECT_EQ(a.trialsWithTextPutOff, 0);
                if (looks == Looks::shownScreenInPlace && stop.trials.value_or(0) > 1) {
                    EXPECT_GT(b.looksLeavingPaintingPutOff, 0) << "every look painted the page behind";
                }
                if (looks != Looks::everyTrialAndBell && stop.trials.value_or(2) > 1) {
                    EXPECT_GT(b.trialsWithPaintingPutOff, 0) << "the painting was never put off";
                    EXPECT_GT(b.trialsWithTextPutOff, 0) << "the panels' text was never put off";
                }
            }
        }
    }
}

// The program itself, headless, with and without CODON_GARDEN_PAINT_EVERY_MUTANT: what it leaves
// in its folder (screenshot, text dump, record log, saved gene) and says must be the same.
struct FolderRun {
    int exitStatus = -1;
    std::vector<std::pair<std::string, std::string>> files;  // name and bytes, by name
};

FolderRun runProgramIn(const ScratchFolder& folder, const std::vector<std::string>& arguments,
                       bool paintEveryMutant) {
    const std::string here = folder.path().string();
    std::string command = "cd " + shellQuoted(here) +
                          " && env -u CODON_GARDEN_PAINT_EVERY_MUTANT HOME=" + shellQuoted(here) +
                          " XDG_STATE_HOME=" + shellQuoted(here + "/state") +
                          (paintEveryMutant ? " CODON_GARDEN_PAINT_EVERY_MUTANT=1 " : " ") +
                          shellQuoted(CODON_BINARY);
    for (const std::string& argument : arguments) command += " " + shellQuoted(argument);
    command += " > out.txt 2> err.txt < /dev/null";
    const int raw = std::system(command.c_str());
    FolderRun run;
    run.exitStatus = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
        if (entry.is_regular_file()) paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    // Each run's recovery copy is named for the second it started in, which two runs need not
    // share.
    const std::regex runStart(R"((-[0-9]{8}T[0-9]{6}Z-[0-9]+|-[0-9]{8}-[0-9]{6}(-[0-9]+)?)\.DNA)");
    const auto withoutRunStart = [&runStart](const std::string& text) {
        return std::regex_replace(text, runStart, "-START.DNA");
    };
    const std::string said = withoutRunStart(readBytes(folder / "err.txt").value_or(""));
    for (const auto& path : paths) {
        const std::string name = withoutRunStart(std::filesystem::relative(path, folder.path()).string());
        // Recovery copies are written by a thread of their own, whenever its interval allows:
        // only the last one, which the program names on ending, is the same whatever the speed.
        if (name.rfind("state/", 0) == 0 && said.find(name) == std::string::npos) continue;
        std::string bytes = readBytes(path).value_or("?");
        // The folder's own name is the one thing the two runs may say differently.
        for (std::size_t at; (at = bytes.find(here)) != std::string::npos;)
            bytes.replace(at, here.size(), "FOLDER");
        bytes = withoutRunStart(bytes);
        run.files.emplace_back(name, bytes);
    }
    return run;
}

TEST(DeferredPaintingProgram, BundledGenesLeaveTheSameFilesEitherWay) {
    struct Stop {
        const char* keys;
        const char* trials;  // empty: until the keys end the run
    };
    const std::vector<Stop> stops = {
        {"", "1"},
        {"3 K\n40 SPACE", "97"},
        {"2 K\n30 SPACE\n70 SPACE\n90 ESC\n90 ENTER\n90 \"KID\"\n90 ENTER\n150 ESC\n150 RIGHT\n150 ENTER",
         ""},
        {"5 SPACE\n20 ESC\n20 ENTER\n20 \"NO/KID\"\n20 ENTER\n60 ESC\n60 RIGHT", ""},
    };
    const std::filesystem::path samples = std::filesystem::path(CODON_SOURCE_DIR) / "samples";
    for (const auto& sample : std::filesystem::directory_iterator(samples)) {
        for (const Stop& stop : stops) {
            SCOPED_TRACE(sample.path().filename().string() + " / " + stop.keys);
            ScratchFolder eager("eager"), deferred("deferred");
            std::vector<std::string> arguments = {"--headless",   "--mute",    "--keys",      "keys.txt",
                                                  "--screenshot", "final.png", "--text-dump", "final.txt"};
            if (*stop.trials != '\0') {
                arguments.push_back("--trials");
                arguments.push_back(stop.trials);
            }
            arguments.push_back(sample.path().filename().string());
            for (const ScratchFolder* folder : {&eager, &deferred}) {
                std::filesystem::copy_file(sample.path(), *folder / sample.path().filename());
                writeBytes(*folder / "keys.txt", stop.keys);
            }
            const FolderRun a = runProgramIn(eager, arguments, true);
            const FolderRun b = runProgramIn(deferred, arguments, false);
            EXPECT_EQ(a.exitStatus, b.exitStatus);
            ASSERT_EQ(a.files.size(), b.files.size());
            for (std::size_t i = 0; i < a.files.size(); ++i) {
                EXPECT_EQ(a.files[i].first, b.files[i].first);
                EXPECT_TRUE(a.files[i].second == b.files[i].second) << a.files[i].first << " differs";
            }
            const auto has = [&b](const char* name) {
                return std::any_of(b.files.begin(), b.files.end(),
                                   [name](const auto& f) { return f.first == name; });
            };
            EXPECT_TRUE(has("final.png") && has("final.txt")) << "the run left its screenshot and dump";
        }
    }
}

// The echo of a whole text, printed piece by piece as the interpreter reads it.
class FullEcho : public ExpressionSink {
public:
    explicit FullEcho(TextScreen& screen) : screen_(screen) {}
    void echoCodon(std::string_view threeCharacters) override { screen_.printText(threeCharacters, false); }
    void echoSkipped(std::string_view stretch) override {
        screen_.setTextColour(4);
        screen_.printText(stretch, false);
        screen_.setTextColour(7);
    }
    void fill(const PenBox&) override {}

private:
    TextScreen& screen_;
};

TEST(EchoCodonTail, LeavesTheRowsAndColourThatTheWholeEchoLeaves) {
    const std::vector<std::string> texts = {
        "",
        "GAG",
        "GA",
        std::string(79, 'A'),
        std::string(80, 'A'),
        std::string(800, 'G'),
        std::string(801, 'G'),
        repeated("GAGATTGGGTAC", 300),
        // A skipped stretch that begins in the rows scrolled away and ends on show.
        "GAG" + std::string("ATT") + repeated("GGGG", 400) + "TAC" + repeated("CCA", 50),
        // A stretch that runs to the end, with no marker.
        repeated("AGT", 500) + "ATT" + repeated("GG", 100),
        "GAGATTAC",
        // Letters that are no codon end the reading inside the text.
        repeated("CCA", 400) + "xyz" + repeated("CCA", 10),
        repeated("CCA", 400) + sjis("遺伝子"),
    };
    for (const int startColour : {7, 5}) {
        for (const std::string& text : texts) {
            SCOPED_TRACE(std::to_string(text.size()) + " letters, colour " + std::to_string(startColour));
            TextScreen whole;
            TextScreen tail;
            for (TextScreen* screen : {&whole, &tail}) {
                screen->locateText(3, 1);
                screen->printText("above the window", false);
                screen->setTextWindow(16, 25);
                screen->clearTextWindow();
                screen->setTextColour(startColour);
            }
            FullEcho sink(whole);
            interpretGene(text, sink);
            echoCodonTail(tail, text);
            for (int row = 1; row <= TextScreen::rowCount; ++row) {
                for (int column = 1; column <= TextScreen::columnCount; ++column) {
                    const TextCell& a = whole.cell(row, column);
                    const TextCell& b = tail.cell(row, column);
                    ASSERT_EQ(a.byte, b.byte) << row << "," << column;
                    ASSERT_EQ(a.trailByte, b.trailByte) << row << "," << column;
                    ASSERT_EQ(a.attribute, b.attribute) << row << "," << column;
                    ASSERT_EQ(a.kind, b.kind) << row << "," << column;
                }
            }
            EXPECT_EQ(whole.textColour(), tail.textColour());
        }
    }
}

TEST(DeferredPainting, ReadersSeeThePaintingDoneAndCopiesAreUnlinked) {
    GraphicsPlane plane;
    TextScreen screen(&plane);
    plane.setWorldWindow(-320, -269, 319, 130);
    const std::string reference = "GAGCCC";
    const std::string mutant = "CACAGT";
    {
        DeferredPainting painting(screen, plane, reference, true, {});
        painting.drawMutant(mutant, 1);
        EXPECT_TRUE(painting.pending());
        // A copy taken now holds the mutant drawn and echoed; the copy itself has nothing put off.
        TextScreen copy = screen;
        EXPECT_FALSE(painting.pending());
        EXPECT_EQ(copy.rowBytes(16).substr(0, 9), mutant + "   ");

        painting.drawMutant(reference, 0);
        const std::uint8_t* pixels = plane.pagePixels(1);
        GraphicsPlane other;
        TextScreen otherScreen(&other);
        other.setWorldWindow(-320, -269, 319, 130);
        expressGene(1, 0, reference, otherScreen, other);
        EXPECT_TRUE(
            std::equal(pixels, pixels + GraphicsPlane::width * GraphicsPlane::height, other.pagePixels(1)));
        // Hidden behind page 0, the second mutant echoed nothing: the first one's echo stays.
        EXPECT_EQ(screen.rowBytes(16).substr(0, 9), mutant + "   ");
        painting.drawMutant(reference, 1);
        EXPECT_TRUE(painting.pending());
    }
    // What was left is painted when the painting goes, and the models are unlinked.
    EXPECT_EQ(screen.rowBytes(16).substr(0, 9), reference + "   ");
}

// A frame reads one page and the text, leaving the other page put off. After any steps, each
// part read must hold what painting at once gives, and so must everything at the end. Steps:
// M0/M1 a new mutant with page 0 or 1 on show, A its acceptance, R0/R1/RT a read of page 0,
// page 1 or the text.
TEST(DeferredPainting, AReadOfOnePartShowsWhatPaintingAtOnceGives) {
    const std::vector<std::string> genes = {"GAGCCCACAGTGAGCCC", "CACAGTTTTGAGGGG", std::string(seedDna),
                                            "GAGATTGGGTACCCCAGTATCGGGGGGCACTTTGAG"};
    const std::vector<const char*> scripts = {
        "M1 R1 A R0 R1 RT",
        // The echo of a shown mutant whose page was painted first.
        "M1 R1 RT M1 R0 R1 RT",
        // An acceptance whose page 1 was never painted: page 0 is read first, then page 1.
        "M1 A R0 RT R1",
        "M1 A RT R1 R0",
        // Mutants behind the reference on show, accepted and not.
        "M0 R0 M0 A R0 RT M0 R0 R1 M0 A M0 R0 RT",
        "M0 A M1 R1 R0 M1 A R1 M1 RT R0 R1",
        "M1 RT M1 RT A M0 M0 R0 RT A R1 R0",
    };
    for (const char* script : scripts) {
        SCOPED_TRACE(script);
        GraphicsPlane plane, eagerPlane;
        TextScreen screen(&plane), eagerScreen(&eagerPlane);
        plane.setWorldWindow(-320, -269, 319, 130);
        eagerPlane.setWorldWindow(-320, -269, 319, 130);
        std::string reference = genes[0], scratch;
        std::string eagerReference = genes[0];
        std::size_t next = 1;
        {
            DeferredPainting painting(screen, plane, reference, true, {});
            std::istringstream steps(script);
            for (std::string step; steps >> step;) {
                SCOPED_TRACE(step);
                if (step[0] == 'M') {
                    const int visiblePage = step[1] - '0';
                    scratch = genes[next++ % genes.size()];
                    painting.drawMutant(scratch, visiblePage);
                    expressGene(1, visiblePage, scratch, eagerScreen, eagerPlane);
                } else if (step == "A") {
                    // The record takes the mutant's text; the scratch text holds the former one.
                    std::swap(reference, scratch);
                    eagerReference = reference;
                    painting.drawAcceptedReference();
                    expressGene(0, 1, eagerReference, eagerScreen, eagerPlane);
                } else if (step == "RT") {
                    for (int row = 1; row <= TextScreen::rowCount; ++row) {
                        ASSERT_EQ(screen.rowBytes(row), eagerScreen.rowBytes(row)) << "row " << row;
                        for (int column = 1; column <= TextScreen::columnCount; ++column) {
                            ASSERT_EQ(screen.cell(row, column).attribute,
                                      eagerScreen.cell(row, column).attribute);
                        }
                    }
                } else {
                    const int page = step[1] - '0';
                    const std::uint8_t* pixels = plane.pagePixels(page);
                    ASSERT_TRUE(std::equal(pixels, pixels + GraphicsPlane::width * GraphicsPlane::height,
                                           eagerPlane.pagePixels(page)));
                }
            }
        }
        EXPECT_EQ(fingerprint(screen, plane), fingerprint(eagerScreen, eagerPlane));
    }
}

}  // namespace
}  // namespace codon::testing
