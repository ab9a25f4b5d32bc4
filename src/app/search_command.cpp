// codon-garden search: many lineages evolved as `evolve` evolves one, on every core, with their
// final genes, a table sorted by life value and a contact sheet of the best in one folder.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/command_arguments.h"
#include "app/commands.h"
#include "app/status_line.h"
#include "batch/progress_line.h"
#include "batch/search.h"
#include "batch/search_folder.h"
#include "batch/search_merge.h"
#include "batch/search_output_file.h"
#include "batch/search_sheet.h"
#include "batch/search_table.h"
#include "batch/shard_header.h"
#include "genefile/dna_file.h"
#include "genefile/file_failure.h"
#include "genefile/record_log_reader.h"
#include "pictures/contact_sheet.h"
#include "display/screen_image.h"
#include "machine/interrupt.h"

namespace codon {

namespace {

// CLI11 does not write this text itself. It goes to describeCommand with the description and the
// footer, so an option added in SearchCommandLine has to be added here by hand as well.
const char* const searchUsageLines =
    "Usage: codon-garden search [GENE...] [--random N --length L --seed S] -n T\n"
    "                          [-j J] [-o DIR] [--shard I/N] [--force] [-q]\n"
    "   or: codon-garden search --merge DIR... [-o OUT] [--force]\n";

const char* const searchDescription =
    "Evolves many lineages, each for T trials exactly as 'evolve' would: one per GENE\n"
    "file, in order, then N random genes of L letters. Lineages are numbered from 1 in\n"
    "that order. The results do not depend on --jobs.\n";

// The text repeats values that the code fixes elsewhere: the 16 tiles are bestOnSheet, and 130 is
// 128 plus SIGINT's number 2. Change the text and the code together.
const char* const searchFooter =
    "DIR gets each lineage's final gene as L<number>-<NAME>.DNA (MOM= the start gene's\n"
    "name; random gene K is named R<K>), the table lineages.tsv and the contact sheet\n"
    "best.png of the best 16; a shard writes lineages-I-of-N.tsv and best-I-of-N.png.\n"
    "Table lines, best first (life value from the highest, then lineage number):\n"
    "  lineage  start  life  length  birth-generation  acceptances  gene-file\n"
    "tab-separated, no header; start is the GENE path or random:S:K. A shard's table\n"
    "begins with one line  # shard I of N: K lineages of T; ...  (K its own, T the\n"
    "search's, then its trials, start genes, random genes and seed).\n"
    "The table lists only the gene files that were written.\n"
    "\n"
    "A folder in use by another search is refused, and so is one that holds a table\n"
    "already (another shard count's, or the same shard's) unless --force is given; a\n"
    "shard may replace its own unfinished table (its task was cancelled) of the same\n"
    "search. --merge reads the shard tables in the DIRs and writes to OUT the whole\n"
    "table, the same bytes as one search of every lineage, with its gene files and\n"
    "best.png; it refuses, naming the missing lineages, when a shard is missing or\n"
    "incomplete (a DIR that is not there counts as missing shards), and naming what\n"
    "differs when the shards are of different searches. A merge that fails or is\n"
    "stopped leaves OUT as it was.\n"
    "\n"
    "Random gene K of seed S: SplitMix64 (state += 0x9E3779B97F4A7C15, output mixed\n"
    "by the usual two multiplications) started from its K-th output from S; each\n"
    "further output gives 32 letters, two bits each from the top: 00 A, 01 C, 10 G, 11 T.\n"
    "\n"
    "Ctrl+C (or SIGTERM, SIGHUP, SIGQUIT) stops every lineage after its current trial;\n"
    "the finished ones are tabled. Exit status: 0 when done; 128 + the signal's number\n"
    "when stopped by one (130 for Ctrl+C); 1 when a file cannot be read or written, a\n"
    "folder is refused or a merge is incomplete; 2 for a malformed option.\n";

// The checked form of the command line. SearchCommandLine::options fills it, and a field whose
// option was not given keeps the default set here or in SearchPlan.
struct SearchOptions {
    SearchPlan plan;
    // Empty means --trials was not given, which is different from a given 0, since 0 is accepted.
    // Outside a merge, options() refuses an empty value, so the code after it dereferences this
    // without asking again.
    std::optional<std::int64_t> trials;
    // 0 stands for "not given": --jobs itself starts at 1, and options() replaces 0 with
    // usableProcessors().
    int jobs = 0;
    std::string out = "search";
    // Kept apart from the shard count because --shard 1/1 is still a shard: it gets the header
    // line and a shard's TableKind although it covers the whole search.
    bool sharded = false;
    bool quiet = false;
    bool force = false;
    bool merge = false;
};

// Reads decimal digits alone, so a sign, a blank or a 0x prefix is refused. The length limit
// counts leading zeros too: 21 zeros are refused although their value is 0.
std::uint64_t parseSeed(const std::string& text) {
    // Up to 2^64 - 1: twenty digits at most, checked against the top on the way.
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) {
        throw UsageError("--seed needs a whole number from 0 to 18446744073709551615");
    }
    std::uint64_t seed = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, since unsigned arithmetic would wrap silently. With
        // 1844674407370955161 read so far, a last digit 5 gives a limit of 1844674407370955161 and
        // passes; a 6 lowers the limit to 1844674407370955160 and is refused.
        if (seed > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            throw UsageError("--seed needs a whole number from 0 to 18446744073709551615");
        }
        seed = seed * 10 + digit;
    }
    return seed;
}

// Holds the parser together with the strings it fills. The constructor binds options to these
// members by reference, so the object has to stay where it was built until parsing and options()
// are over.
struct SearchCommandLine {
    CLI::App command{"", "codon-garden search"};
    std::vector<std::string> genes;
    // Numbers arrive as plain text, so that parseCount and parseSeed decide the ranges and
    // options() can set one limit by another value, as it does for the shard index.
    std::string trials, random, length, seed, jobs, out, shard;
    // The option objects belong to command. These pointers serve to ask count(), which tells an
    // option that was given from one left out, something an empty string could not do.
    CLI::Option* trialsOption = nullptr;
    CLI::Option* randomOption = nullptr;
    CLI::Option* lengthOption = nullptr;
    CLI::Option* seedOption = nullptr;
    CLI::Option* jobsOption = nullptr;
    CLI::Option* outOption = nullptr;
    CLI::Option* shardOption = nullptr;
    CLI::Option* quietOption = nullptr;
    CLI::Option* forceOption = nullptr;
    CLI::Option* mergeOption = nullptr;

    SearchCommandLine() {
        describeCommand(command, searchUsageLines, searchDescription, searchFooter);
        // One positional list serves both modes: runSearchCommand hands it to runMerge as folders,
        // while a search takes it as plan.geneFiles.
        command.add_option("GENE", genes, "the start genes' DNA files (with --merge: the shard folders)");
        trialsOption = command.add_option("-n,--trials", trials, "trials of every lineage")->type_name("T");
        randomOption =
            command.add_option("--random", random, "N random start genes (default 0)")->type_name("N");
        lengthOption = command
                           .add_option("--length", length,
                                       "letters of each random gene (default 300, at most 32767)")
                           ->type_name("L");
        seedOption = command
                         .add_option("--seed", seed, "seed of the random genes (default 1), 0 to 2^64-1")
                         ->type_name("S");
        jobsOption = command
                         .add_option("-j,--jobs", jobs,
                                     "lineages evolved at once (default: the processors this "
                                     "process may run on)")
                         ->type_name("J");
        outOption = command
                        .add_option("-o,--out", out,
                                    "folder for the results (default 'search'), made when "
                                    "missing")
                        ->type_name("DIR");
        shardOption = command
                          .add_option("--shard", shard,
                                      "only lineages I, I+N, I+2N, ... (1 <= I <= N), to "
                                      "spread a search over machines")
                          ->type_name("I/N");
        quietOption = command.add_flag("-q,--quiet")->description("no progress line on standard error");
        forceOption = command.add_flag("--force")->description(
            "write into a folder that holds a table already, replacing it");
        mergeOption = command.add_flag("--merge")->description(
            "merge the shard tables in the folders given into the whole table in OUT");
    }

    // Turns the parsed strings into SearchOptions and throws UsageError at the first mistake.
    // Values are converted before the rules between options are checked, so a malformed --trials
    // is reported ahead of the complaint that --merge takes no --trials.
    SearchOptions options() const {
        SearchOptions options;
        options.plan.geneFiles = genes;
        if (trialsOption->count() > 0) {
            options.trials = parseCount(trials, "--trials", 0, std::numeric_limits<std::int64_t>::max());
        }
        if (randomOption->count() > 0) {
            options.plan.randomCount = parseCount(random, "--random", 0, 1'000'000'000);
        }
        if (lengthOption->count() > 0) {
            // The upper limit is maxTextLength, so a random gene is never asked to be longer than
            // a text of the program may be.
            options.plan.randomLength = static_cast<std::size_t>(
                parseCount(length, "--length", 0, static_cast<std::int64_t>(maxTextLength)));
        }
        if (seedOption->count() > 0) options.plan.seed = parseSeed(seed);
        if (jobsOption->count() > 0) {
            options.jobs = static_cast<int>(parseCount(jobs, "--jobs", 1, 4096));
        }
        if (outOption->count() > 0) {
            // An empty value, as from an unset shell variable in --out "$DIR", is refused here and
            // does not fall back to the default folder.
            if (out.empty()) throw UsageError("--out needs a folder");
            options.out = out;
        }
        if (shardOption->count() > 0) {
            const auto slash = shard.find('/');
            if (slash == std::string::npos) throw UsageError("--shard needs I/N, such as 2/8");
            // The count is read first because it is the upper limit for the index. For 2/8 the
            // slash is at position 1, the count is 8 and the index 2 is checked against 1 to 8;
            // 9/8 falls outside that range.
            options.plan.shardCount = parseCount(std::string_view(shard).substr(slash + 1), "--shard", 1,
                                                 1'000'000'000);
            options.plan.shardIndex = parseCount(std::string_view(shard).substr(0, slash), "--shard", 1,
                                                 options.plan.shardCount);
            options.sharded = true;
        }
        options.quiet = quietOption->count() > 0;
        options.force = forceOption->count() > 0;
        options.merge = mergeOption->count() > 0;
        // Runs after --jobs was read, and before the merge branch returns, because a merge uses
        // the number of jobs too.
        if (options.jobs == 0) options.jobs = usableProcessors();
        if (options.merge) {
            // These five options define a search, and a merge takes that definition from the shard
            // tables. --jobs, --out, --force and --quiet are not in the list and stay allowed.
            for (const CLI::Option* option :
                 {trialsOption, randomOption, lengthOption, seedOption, shardOption}) {
                if (option->count() > 0) {
                    throw UsageError("--merge takes no " + option->get_name() +
                                     ": the shards' tables say it all");
                }
            }
            if (genes.empty()) throw UsageError("--merge needs the shard folders");
            return options;
        }
        // Reached by a search alone, since the merge branch has returned. From here on trials
        // holds a value and the plan has at least one gene file or random gene.
        if (!options.trials) throw UsageError("search needs --trials");
        if (options.plan.geneFiles.empty() && options.plan.randomCount == 0) {
            throw UsageError("search needs gene files or --random N");
        }
        return options;
    }
};

// Redraws the one progress line of the search a few times a second from its own thread, while
// the lineages run on the others.
class SearchDisplay {
public:
    // The progress object is kept by reference and has to outlive this one. When shown is false no
    // thread starts, and finish() then has nothing to do. The thread starts in the constructor's
    // body, when all the members it uses exist.
    SearchDisplay(bool shown, const SearchProgress& progress, std::int64_t trialsInAll,
                  std::int64_t lineageCount)
        : progress_(progress), trialsInAll_(trialsInAll), lineageCount_(lineageCount) {
        if (shown) thread_ = std::thread([this] { run(); });
    }
    ~SearchDisplay() { finish(); }

    // Stops redrawing and clears the line.
    void finish() {
        // True when the line was never shown or has been finished already, so the destructor can
        // call this again after an explicit finish().
        if (!thread_.joinable()) return;
        {
            // done_ changes under the mutex so that the redrawing thread cannot test it, miss the
            // notification and sleep on. The inner block releases the mutex before join(): run()
            // needs it to wake, and holding it here would block both threads for good.
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        thread_.join();
        // Cleared only after the join, so no late redraw can put the line back and the two threads
        // never use statusLine_ at once.
        statusLine_.clear();
    }

private:
    using Clock = std::chrono::steady_clock;

    void run() {
        auto last = Clock::now();
        std::int64_t lastTrials = 0;
        std::unique_lock lock(mutex_);
        // wait_for gives the value of done_: false after 250 ms without a finish, which draws once
        // more, and true as soon as finish() sets it. Nothing is drawn in the first quarter of a
        // second, so a very short search shows no line.
        while (!wake_.wait_for(lock, std::chrono::milliseconds(250), [this] { return done_; })) {
            const auto now = Clock::now();
            SearchSnapshot snapshot;
            // The counters are loaded one by one while the lineages run on, so a snapshot may mix
            // values from slightly different moments. That is good enough for display; the final
            // summary does not use them.
            snapshot.trialsDone = progress_.trialsDone.load();
            snapshot.trialsInAll = trialsInAll_;
            snapshot.lineagesDone = progress_.lineagesDone.load();
            snapshot.lineageCount = lineageCount_;
            snapshot.bestLifeValue = progress_.bestLifeValue.load();
            const double seconds = std::chrono::duration<double>(now - last).count();
            // The rate covers the time since the last redraw, not the whole run: 5000 more trials
            // in 0.25 s show as 20000 per second. The test avoids a division by zero.
            if (seconds > 0.0) snapshot.trialsPerSecond = (snapshot.trialsDone - lastTrials) / seconds;
            last = now;
            lastTrials = snapshot.trialsDone;
            statusLine_.show(searchProgressLine(snapshot));
        }
    }

    const SearchProgress& progress_;
    std::int64_t trialsInAll_;
    std::int64_t lineageCount_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    StatusLine statusLine_{stderr, terminalOf(STDERR_FILENO)};
    // Declared last, after the mutex, the condition and the status line that its function uses.
    std::thread thread_;
};

// The number of lineages kept for the sheet. The table is not limited by it.
constexpr std::size_t bestOnSheet = 16;

// What the lineages' threads hand over as each finishes: its gene file written, its entry in
// the table, the best kept for the sheet. Failures are reported as they come.
class FinishedLineages {
public:
    FinishedLineages(const std::filesystem::path& folder, const LineageSource& source)
        : folder_(folder), source_(source), table_(folder) {}

    // Called from the lineages' threads. The gene file is written before the lock is taken, so
    // that slow disk writes do not hold up the others; the lock then covers the table, the best
    // list, the count and the messages.
    void take(LineageEnd& end) {
        // After a signal no further gene file is begun: the run is ending.
        if (interruptRequested()) return;
        const std::filesystem::path genePath = folder_ / lineageFileName(end, source_.total());
        try {
            // The file comes before the table entry, and a failure returns before the entry is
            // made. This order is what keeps the table to gene files that were written.
            writeGeneFile(genePath, end.record.birthGeneration, end.startName, end.record.dna);
        } catch (const FileFailure& failure) {
            std::lock_guard lock(mutex_);
            std::fprintf(stderr, "codon-garden search: %s: %s (lineage %lld not tabled)\n",
                         genePath.c_str(), failure.what(), static_cast<long long>(end.number));
            ++notWritten_;
            return;
        }
        std::lock_guard lock(mutex_);
        try {
            table_.add(tableEntry(end));
        } catch (const FileFailure& failure) {
            std::fprintf(stderr, "codon-garden search: %s: %s (lineage %lld not tabled)\n", folder_.c_str(),
                         failure.what(), static_cast<long long>(end.number));
            ++notWritten_;
            return;
        }
        // Reached only by a lineage that was tabled, so the contact sheet shows none that the
        // table lacks.
        best_.offer(end);
    }

    // This accessor and the two after it take no lock. They are for use once no thread calls
    // take() any more; runSearchCommand calls them after runSearch has returned.
    TableCollector& table() { return table_; }
    const std::vector<LineageEnd>& best() const { return best_.best(); }
    std::int64_t notWritten() const { return notWritten_; }

private:
    std::filesystem::path folder_;
    // A reference, so the source has to outlive this object; runSearchCommand declares it earlier
    // in the same function.
    const LineageSource& source_;
    std::mutex mutex_;
    TableCollector table_;
    BestLineages best_{bestOnSheet};
    // Counts lineages left out because the gene file or the table entry failed. Those skipped
    // after a signal are not counted.
    std::int64_t notWritten_ = 0;
};

// Used both to write a shard's table and to recognise an unfinished one, so the two descriptions
// agree for the same plan. lineages is the shard's own number and total the whole search's. Needs
// options.trials to be set.
ShardHeader shardHeader(const SearchOptions& options, const LineageSource& source) {
    ShardHeader header;
    header.index = options.plan.shardIndex;
    header.count = options.plan.shardCount;
    header.lineages = source.count();
    header.total = source.total();
    header.identity = shardIdentity(options.plan, *options.trials);
    return header;
}

// The table of what was written, streamed: whole, or the old one left as it was.
void writeTable(const std::filesystem::path& path, TableCollector& table, const LineageSource& source,
                const SearchOptions& options) {
    // The new table takes the old one's place only at commit(). An exception on the way leaves the
    // function before that.
    StreamedReplacement file(path);
    if (options.sharded) {
        file.write(shardHeaderLine(shardHeader(options, source)));
    }
    // An entry does not bring its start or file name; both are worked out again from the lineage
    // number. The name has to come out as in FinishedLineages::take, which passes the same total,
    // or the table would point to files that do not exist.
    table.forEachInOrder([&](const TableEntry& entry) {
        file.write(
            tableLine(entry, source.startOf(entry.number),
                      lineageFileName(entry.number, source.startNameOf(entry.number), source.total())));
    });
    file.commit();
}

// Makes a start fit for one line of text: tabs and line breaks become blanks, one for one, so the
// length stays the same. Used here for the sheet's tiles.
std::string tableStartField(std::string start) {
    std::replace_if(
        start.begin(), start.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return start;
}

// Gives the exit status of --merge: 0 when merged, the signal's status when interrupted, and 1 for
// a refusal or any other exception.
int runMerge(const SearchOptions& options, const std::vector<std::string>& folders) {
    MergeRequest request;
    for (const std::string& folder : folders) request.shardFolders.emplace_back(folder);
    request.out = options.out;
    request.force = options.force;
    request.jobs = options.jobs;
    // Declared outside the try block and passed to mergeShards, so that the last handler can name
    // the path along with the failure.
    std::string failedPath;
    try {
        const MergeResult merged = mergeShards(request, failedPath);
        std::printf("merged %lld shards  lineages %lld  best %lld (lineage %lld, %s)  table %s\n",
                    static_cast<long long>(merged.shards), static_cast<long long>(merged.lineages),
                    static_cast<long long>(merged.bestLifeValue), static_cast<long long>(merged.bestNumber),
                    merged.bestStart.c_str(), merged.table.c_str());
        std::fflush(stdout);
        return 0;
    } catch (const RunInterrupted&) {
        // Stopped before anything was moved into place: the folder is as it was.
        return breakExitStatus();
    } catch (const FolderRefused& refusal) {
        std::fprintf(stderr, "codon-garden search: --merge: %s\n", refusal.what());
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "codon-garden search: %s: %s\n", failedPath.c_str(), failure.what());
    }
    return 1;
}

}  // namespace

// Works in stages: options, start genes, folder and its lock, the run, then table, sheet and
// summary. Problems before the run return at once; later ones only set the status, so that
// whatever can still be saved is written.
int runSearchCommand(const Arguments& arguments) {
    SearchCommandLine line;
    SearchOptions options;
    // The options are checked inside the callback, so a UsageError from options() is thrown within
    // readCommandLine. A value in done is a final exit status.
    if (const std::optional<int> done = readCommandLine(line.command, arguments,
                                                        [&] { options = line.options(); })) {
        return *done;
    }
    // Has to come before the LineageSource is built, because the positional arguments are folders
    // here and not DNA files.
    if (options.merge) return runMerge(options, line.genes);

    std::string failedPath;
    // An optional lets construction happen inside the try block while the source lives on to the
    // end of the function, where the table still asks it for names.
    std::optional<LineageSource> source;
    try {
        source.emplace(options.plan, failedPath);
    } catch (const FileFailure& failure) {
        std::fprintf(stderr, "codon-garden search: %s: %s\n", failedPath.c_str(), failure.what());
        return 1;
    } catch (const LineFeedLines& refusal) {
        std::fprintf(stderr, "codon-garden search: %s\n", refusal.what());
        return 1;
    }
    const std::filesystem::path folder(options.out);
    // The error code keeps a failure from throwing here. The directory check that follows decides,
    // so a folder that was there before is accepted like a new one.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "codon-garden search: %s: cannot make the folder\n", options.out.c_str());
        return 1;
    }
    const TableKind kind = options.sharded ? TableKind{options.plan.shardIndex, options.plan.shardCount}
                                           : TableKind{};
    // Lives outside the try block so that the lock is held until the function returns, over the
    // run and the writing of table and sheet.
    std::optional<SearchFolderLock> lock;
    try {
        // Taken before looking for a table, so that another search cannot start in the folder
        // between the look and the run. It is outside the --force test: force replaces a table but
        // does not skip the lock.
        lock.emplace(folder, kind);
        if (!options.force) {
            // Only a table with the very name this run would write can count as unfinished. For
            // shard 2 of 8, a table left by another shard count has a different name, so
            // unfinished stays empty and the folder is refused.
            const auto table = conflictingTable(folder, kind, false);
            // A rerun of a shard whose task was cancelled replaces the unfinished table it left:
            // the same lineages come out the same, so nothing is lost.
            const auto unfinished = table && *table == tableFileName(kind)
                                        ? unfinishedShardTable(folder / *table,
                                                               shardHeader(options, *source))
                                        : std::nullopt;
            if (unfinished) {
                std::fprintf(
                    stderr,
                    "codon-garden search: %s: replacing the unfinished %s (%lld of %lld lineages)\n",
                    folder.c_str(), table->c_str(), static_cast<long long>(*unfinished),
                    static_cast<long long>(source->count()));
            } else if (table) {
                throw FolderRefused(folder.string() + ": already holds a table (" + *table +
                                    "); name a fresh folder or give --force to replace it");
            }
        }
    } catch (const FolderRefused& refusal) {
        std::fprintf(stderr, "codon-garden search: %s\n", refusal.what());
        return 1;
    }

    SearchProgress progress;
    const std::int64_t lineageCount = source->count();
    // Declared outside the block below, since the table and the best lineages are read after the
    // display has gone.
    FinishedLineages finished(folder, *source);
    {
        // The line is drawn only on a terminal, so redirected standard error gets messages without
        // carriage returns. The block ends the display's life before the results are written.
        SearchDisplay display(!options.quiet && ::isatty(STDERR_FILENO), progress,
                              lineageCount * *options.trials, lineageCount);
        // interruptRequested is handed over as the test for stopping. After a signal the code
        // below still runs, so the lineages tabled so far reach the table.
        runSearch(*source, *options.trials, options.jobs, progress, interruptRequested,
                  [&finished](LineageEnd& end) { finished.take(end); });
        // Takes the line off the screen before anything else is printed. If runSearch throws, the
        // destructor does the same.
        display.finish();
    }

    const std::filesystem::path tablePath = folder / tableFileName(kind);
    const std::filesystem::path sheetPath = folder / sheetFileName(kind);
    int status = finished.notWritten() > 0 ? 1 : 0;
    bool tableWritten = false;
    try {
        // A failure here sets the status and no more: the sheet is still drawn and the summary
        // still printed, then saying "no table written".
        writeTable(tablePath, finished.table(), *source, options);
        tableWritten = true;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "codon-garden search: %s: %s\n", tablePath.c_str(), failure.what());
        status = 1;
    }
    const std::vector<LineageEnd>& best = finished.best();
    // Empty when no lineage was tabled, for instance after an early signal. There is then no
    // sheet, and the summary leaves out its best part.
    if (!best.empty()) {
        std::vector<SheetTile> tiles;
        for (const LineageEnd& end : best) {
            tiles.push_back({end.number, tableStartField(end.start), end.record.birthGeneration,
                             end.lifeValue, end.record.dna});
        }
        const std::string shard = options.sharded ? std::to_string(options.plan.shardIndex) + " of " +
                                                        std::to_string(options.plan.shardCount)
                                                  : "";
        try {
            writePng(sheetPath, searchSheet(tiles, finished.table().size(), shard, options.jobs));
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "codon-garden search: %s\n", failure.what());
            status = 1;
        }
    }

    const std::int64_t tabled = finished.table().size();
    std::string summary = "lineages " + std::to_string(tabled);
    // Fewer are tabled when a write failed or a signal came: 5 out of 8 reads "lineages 5 of 8",
    // while a full run reads just "lineages 8".
    if (tabled < lineageCount) summary += " of " + std::to_string(lineageCount);
    summary += "  trials " + std::to_string(*options.trials) + " each";
    if (!best.empty()) {
        // Rounded to the nearest whole number for the summary alone: 1234.6 is printed as 1235.
        summary += "  best " + std::to_string(std::llround(best.front().lifeValue)) + " (lineage " +
                   std::to_string(best.front().number) + ", " + best.front().start + ")";
    }
    if (finished.notWritten() > 0) {
        summary += "  " + std::to_string(finished.notWritten()) + " gene files not written";
    }
    summary += tableWritten ? "  table " + tablePath.string() : "  no table written";
    std::printf("%s\n", summary.c_str());
    std::fflush(stdout);
    // A signal decides the status whatever else happened: the caller asked for the end.
    if (interruptRequested()) return breakExitStatus();
    return status;
}

}  // namespace codon
