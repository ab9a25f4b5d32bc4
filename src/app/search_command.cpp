// codon-garden search: many lineages evolved as `evolve` evolves one, on every core, with their
// final genes, a table sorted by life value and a contact sheet of the best in one folder.
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/command_arguments.h"
#include "app/commands.h"
#include "batch/progress_line.h"
#include "batch/search.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/record_log_reader.h"
#include "pictures/contact_sheet.h"
#include "display/screen_image.h"
#include "machine/interrupt.h"

namespace codon {

namespace {

const char* const searchUsageLines =
    "Usage: codon-garden search [GENE...] [--random N --length L --seed S] -n T\n"
    "                          [-j J] [-o DIR] [--shard I/N] [-q]\n";

const char* const searchDescription =
    "Evolves many lineages, each for T trials exactly as 'evolve' would: one per GENE\n"
    "file, in order, then N random genes of L letters. Lineages are numbered from 1 in\n"
    "that order. The results do not depend on --jobs.\n";

const char* const searchFooter =
    "DIR gets each lineage's final gene as L<number>-<NAME>.DNA (MOM= the start gene's\n"
    "name; random gene K is named R<K>), the table lineages.tsv and the contact sheet\n"
    "best.png of the best 16; a shard writes lineages-I-of-N.tsv and best-I-of-N.png.\n"
    "Table lines, best first (life value from the highest, then lineage number):\n"
    "  lineage  start  life  length  birth-generation  acceptances  gene-file\n"
    "tab-separated, no header; start is the GENE path or random:S:K. The shards' tables\n"
    "together, sorted with  sort -t \"$(printf '\\t')\" -k3,3nr -k1,1n , are the whole table.\n"
    "\n"
    "Random gene K of seed S: SplitMix64 (state += 0x9E3779B97F4A7C15, output mixed\n"
    "by the usual two multiplications) started from its K-th output from S; each\n"
    "further output gives 32 letters, two bits each from the top: 00 A, 01 C, 10 G, 11 T.\n"
    "\n"
    "Ctrl+C stops every lineage after its current trial; the finished ones are written.\n"
    "Exit status: 0 when done; 130 when stopped early; 1 when a file cannot be read or\n"
    "written; 2 for a malformed option.\n";

struct SearchOptions {
    SearchPlan plan;
    std::optional<std::int64_t> trials;
    int jobs = 0;
    std::string out = "search";
    bool sharded = false;
    bool quiet = false;
};

std::uint64_t parseSeed(const std::string& text) {
    // Up to 2^64 - 1: twenty digits at most, checked against the top on the way.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) {
        throw UsageError("--seed needs a whole number from 0 to 18446744073709551615");
    }
    std::uint64_t seed = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        if (seed > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            throw UsageError("--seed needs a whole number from 0 to 18446744073709551615");
        }
        seed = seed * 10 + digit;
    }
    return seed;
}

struct SearchCommandLine {
    CLI::App command{"", "codon-garden search"};
    std::vector<std::string> genes;
    std::string trials, random, length, seed, jobs, out, shard;
    CLI::Option* trialsOption = nullptr;
    CLI::Option* randomOption = nullptr;
    CLI::Option* lengthOption = nullptr;
    CLI::Option* seedOption = nullptr;
    CLI::Option* jobsOption = nullptr;
    CLI::Option* outOption = nullptr;
    CLI::Option* shardOption = nullptr;
    CLI::Option* quietOption = nullptr;

    SearchCommandLine() {
        describeCommand(command, searchUsageLines, searchDescription, searchFooter);
        command.add_option("GENE", genes, "the start genes' DNA files");
        trialsOption = command.add_option("-n,--trials", trials, "trials of every lineage")
                           ->type_name("T");
        randomOption = command.add_option("--random", random, "N random start genes (default 0)")
                           ->type_name("N");
        lengthOption = command.add_option("--length", length,
                                          "letters of each random gene (default 300, at most 32767)")
                           ->type_name("L");
        seedOption = command.add_option("--seed", seed,
                                        "seed of the random genes (default 1), 0 to 2^64-1")
                         ->type_name("S");
        jobsOption = command.add_option("-j,--jobs", jobs,
                                        "lineages evolved at once (default: the number of cores)")
                         ->type_name("J");
        outOption = command.add_option("-o,--out", out,
                                       "folder for the results (default 'search'), made when "
                                       "missing")
                        ->type_name("DIR");
        shardOption = command.add_option("--shard", shard,
                                         "only lineages I, I+N, I+2N, ... (1 <= I <= N), to "
                                         "spread a search over machines")
                          ->type_name("I/N");
        quietOption = command.add_flag("-q,--quiet")->description("no progress line on standard error");
    }

    SearchOptions options() const {
        SearchOptions options;
        options.plan.geneFiles = genes;
        if (trialsOption->count() > 0) {
            options.trials =
                parseCount(trials, "--trials", 0, std::numeric_limits<std::int64_t>::max());
        }
        if (randomOption->count() > 0) {
            options.plan.randomCount = parseCount(random, "--random", 0, 1'000'000'000);
        }
        if (lengthOption->count() > 0) {
            options.plan.randomLength = static_cast<std::size_t>(
                parseCount(length, "--length", 0, static_cast<std::int64_t>(maxTextLength)));
        }
        if (seedOption->count() > 0) options.plan.seed = parseSeed(seed);
        if (jobsOption->count() > 0) {
            options.jobs = static_cast<int>(parseCount(jobs, "--jobs", 1, 4096));
        }
        if (outOption->count() > 0) {
            if (out.empty()) throw UsageError("--out needs a folder");
            options.out = out;
        }
        if (shardOption->count() > 0) {
            const auto slash = shard.find('/');
            if (slash == std::string::npos) throw UsageError("--shard needs I/N, such as 2/8");
            options.plan.shardCount =
                parseCount(std::string_view(shard).substr(slash + 1), "--shard", 1, 1'000'000'000);
            options.plan.shardIndex = parseCount(std::string_view(shard).substr(0, slash), "--shard",
                                                 1, options.plan.shardCount);
            options.sharded = true;
        }
        options.quiet = quietOption->count() > 0;
        if (!options.trials) throw UsageError("search needs --trials");
        if (options.plan.geneFiles.empty() && options.plan.randomCount == 0) {
            throw UsageError("search needs gene files or --random N");
        }
        if (options.jobs == 0) {
            options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
        }
        return options;
    }
};

// Redraws the one progress line of the search a few times a second from its own thread, while
// the lineages run on the others.
class SearchDisplay {
public:
    SearchDisplay(bool shown, const SearchProgress& progress, std::int64_t trialsInAll,
                  std::int64_t lineageCount)
        : progress_(progress), trialsInAll_(trialsInAll), lineageCount_(lineageCount) {
        if (shown) thread_ = std::thread([this] { run(); });
    }
    ~SearchDisplay() { finish(); }

    // Stops redrawing and clears the line.
    void finish() {
        if (!thread_.joinable()) return;
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
        if (drawn_) std::fputs("\r\x1b[K", stderr);
    }

private:
    using Clock = std::chrono::steady_clock;

    void run() {
        auto last = Clock::now();
        std::int64_t lastTrials = 0;
        std::unique_lock lock(mutex_);
        while (!wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; })) {
            const auto now = Clock::now();
            SearchSnapshot snapshot;
            snapshot.trialsDone = progress_.trialsDone.load();
            snapshot.trialsInAll = trialsInAll_;
            snapshot.lineagesDone = progress_.lineagesDone.load();
            snapshot.lineageCount = lineageCount_;
            snapshot.bestLifeValue = progress_.bestLifeValue.load();
            const double seconds = std::chrono::duration<double>(now - last).count();
            if (seconds > 0.0) snapshot.trialsPerSecond = (snapshot.trialsDone - lastTrials) / seconds;
            last = now;
            lastTrials = snapshot.trialsDone;
            std::string line = searchProgressLine(snapshot);
            winsize size{};
            if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1 &&
                line.size() >= size.ws_col) {
                line.resize(size.ws_col - 1);
            }
            std::fprintf(stderr, "\r%s\x1b[K", line.c_str());
            std::fflush(stderr);
            drawn_ = true;
        }
    }

    const SearchProgress& progress_;
    std::int64_t trialsInAll_;
    std::int64_t lineageCount_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    bool drawn_ = false;
    std::thread thread_;
};

constexpr std::size_t bestOnSheet = 16;

void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error(path.string() + ": cannot write the table");
}

}  // namespace

int runSearchCommand(const Arguments& arguments) {
    SearchCommandLine line;
    SearchOptions options;
    try {
        if (printedHelpOrVersion(parseArguments(line.command, arguments), line.command)) return 0;
        options = line.options();
    } catch (const UsageError& error) {
        std::fprintf(stderr, "codon-garden search: %s\n%s", error.what(),
                     usageHint(line.command).c_str());
        return 2;
    }

    LineageList lineages;
    std::string failedPath;
    try {
        lineages = planLineages(options.plan, failedPath);
    } catch (const FileFailure& failure) {
        std::fprintf(stderr, "codon-garden search: %s: %s\n", failedPath.c_str(), failure.what());
        return 1;
    }
    const std::filesystem::path folder(options.out);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "codon-garden search: %s: cannot make the folder\n", options.out.c_str());
        return 1;
    }

    installInterruptHandlers();
    SearchProgress progress;
    const auto lineageCount = static_cast<std::int64_t>(lineages.kept.size());
    std::vector<LineageEnd> ends;
    {
        SearchDisplay display(!options.quiet && ::isatty(STDERR_FILENO), progress,
                              lineageCount * *options.trials, lineageCount);
        ends = runSearch(lineages.kept, *options.trials, options.jobs, progress, interruptRequested);
        display.finish();
    }

    std::erase_if(ends, [](const LineageEnd& end) { return !end.complete; });
    const bool stoppedEarly = static_cast<std::int64_t>(ends.size()) < lineageCount;
    sortByLifeValue(ends);

    const std::string suffix = options.sharded ? "-" + std::to_string(options.plan.shardIndex) +
                                                     "-of-" + std::to_string(options.plan.shardCount)
                                               : "";
    const std::filesystem::path tablePath = folder / ("lineages" + suffix + ".tsv");
    const std::filesystem::path sheetPath = folder / ("best" + suffix + ".png");
    int status = 0;
    std::string table;
    for (const LineageEnd& end : ends) {
        table += tableLine(end, lineages.total);
        const std::filesystem::path genePath = folder / lineageFileName(end, lineages.total);
        try {
            writeGeneFile(genePath, end.record.birthGeneration, end.startName, end.record.dna);
        } catch (const FileFailure& failure) {
            std::fprintf(stderr, "codon-garden search: %s: %s\n", genePath.c_str(), failure.what());
            status = 1;
        }
    }
    try {
        writeText(tablePath, table);
        if (!ends.empty()) {
            RecordLogContents best;
            best.geneName = "SEARCH";
            best.parentName = "BEST " + std::to_string(std::min(bestOnSheet, ends.size())) + " OF " +
                              std::to_string(ends.size());
            for (std::size_t k = 0; k < ends.size() && k < bestOnSheet; ++k) {
                best.individuals.push_back(
                    {ends[k].record.birthGeneration, ends[k].lifeValue, ends[k].record.dna});
            }
            const auto chosen = chooseSheetEntries(best.individuals.size(), 1);
            writePng(sheetPath, contactSheet(best, chosen, SheetShape{}, 1));
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "codon-garden search: %s\n", failure.what());
        status = 1;
    }

    std::string summary = "lineages " + std::to_string(ends.size());
    if (stoppedEarly) summary += " of " + std::to_string(lineageCount);
    summary += "  trials " + std::to_string(*options.trials) + " each";
    if (!ends.empty()) {
        summary += "  best " + std::to_string(std::llround(ends.front().lifeValue)) + " (lineage " +
                   std::to_string(ends.front().number) + ", " + ends.front().start + ")";
    }
    summary += "  table " + tablePath.string();
    std::printf("%s\n", summary.c_str());
    std::fflush(stdout);
    if (status == 0 && stoppedEarly) status = interruptExitStatus;
    return status;
}

}  // namespace codon
