// The run options every front-end declares alike: what each reads to, what each refuses and in
// which words, read on a bare CLI11 line as the page reads them.
#include "frontends/shared/run_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "frontends/shared/option_values.h"

namespace codon {
namespace {

// Each test feeds words to readLine, which declares the run options on a fresh CLI11 command,
// parses the words and gathers the outcome in one value: the options, the positional names and the
// text of a refusal. The parse has to come before the RunOptionsLine is read, since the parse is
// what supplies its values. The tables then compare that value with the expected options or with
// the exact wording of the refusal. No state passes from one case to the next, so their order does
// not matter.
struct Read {
    RunOptions options;
    std::vector<std::string> names;
    std::string refusal;  // empty when read
};

// Only a UsageError becomes a refusal, whether the parse or line.read() throws it; any other
// exception leaves the function and fails the calling test. After a refusal the options keep their
// default-constructed values, because the assignment is never completed, so a caller must look at
// the refusal before using them.
Read readLine(std::vector<std::string> arguments) {
    CLI::App command{"", "codon-garden"};
    Read read;
    // CLI11 keeps a reference to read.names and fills it during the parse, so read must outlive
    // that call.
    command.add_option("DNA-FILE", read.names);
    RunOptionsLine line;
    line.declareAll(command);
    try {
        // CLI11 takes the words last first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        command.parse(reversed);
        read.options = line.read();
    } catch (const UsageError& error) {
        read.refusal = error.what();
    }
    return read;
}

TEST(RunOptionsLine, ReadsEachOptionAndLeavesTheRestAsByDefault) {
    struct Case {
        std::vector<std::string> arguments;
        std::optional<std::string> keys;
        // Unset means the option was not given, which is a different result from a limit of 0.
        std::optional<std::int64_t> trials;
        int brood;
        bool recovery;
    };
    const std::vector<Case> cases = {
        {{"NUKL"}, std::nullopt, std::nullopt, defaultBroodSize, true},
        {{"--trials", "0", "NUKL"}, std::nullopt, 0, defaultBroodSize, true},
        {{"-n", "9223372036854775807"}, std::nullopt, 9223372036854775807, defaultBroodSize, true},
        {{"--keys", "K.TXT", "--brood", "16", "--no-recovery", "NUKL"}, "K.TXT", std::nullopt, 16, false},
        {{"--brood", "4", "--trials=12"}, std::nullopt, 12, 4, true},
        {{"--", "--trials"}, std::nullopt, std::nullopt, defaultBroodSize, true},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& word : c.arguments) shown += word + " ";
        SCOPED_TRACE(shown);
        const Read read = readLine(c.arguments);
        // Ends the whole test at a refusal, since the options would then hold only defaults and
        // the checks below would compare nothing that was read.
        ASSERT_EQ(read.refusal, "");
        EXPECT_EQ(read.options.keys, c.keys ? std::optional<std::filesystem::path>(*c.keys) : std::nullopt);
        EXPECT_EQ(read.options.trials, c.trials);
        EXPECT_EQ(read.options.brood, c.brood);
        EXPECT_EQ(read.options.recovery, c.recovery);
    }
    // After "--" a name that looks like an option is still a name.
    EXPECT_EQ(readLine({"--", "--trials"}).names, std::vector<std::string>{"--trials"});
}

// The brood sizes reach three separate refusals: 0 fails the lower bound, 17 the upper one, and 5
// lies within 1 to 16 but is none of 4, 9 and 16.
TEST(RunOptionsLine, RefusesWhatIsNoCountOrNoBroodSize) {
    struct Case {
        std::vector<std::string> arguments;
        std::string refusal;
    };
    const std::vector<Case> cases = {
        {{"--trials", "-1"}, "--trials needs a whole number, not '-1'"},
        {{"--trials", "1.5"}, "--trials needs a whole number, not '1.5'"},
        {{"--trials", "99999999999999999999"}, "--trials 99999999999999999999 is too large"},
        {{"--brood", "5"}, "--brood must be 4, 9 or 16, not 5"},
        {{"--brood", "0"}, "--brood needs a whole number of at least 1, not 0"},
        {{"--brood", "17"}, "--brood must lie between 1 and 16, not 17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front() + " " + c.arguments.back());
        EXPECT_EQ(readLine(c.arguments).refusal, c.refusal);
    }
}

// A reserve given on the line replaces both default reserves: 10G sets the bytes and leaves the
// percentage unset, 2.5% does the reverse. A limit alone leaves both defaults in place. 20000000T
// is refused although its digits fit in 64 bits: 20000000 times 2^40 is about 2.2e19, above the
// unsigned maximum of about 1.8e19.
TEST(RunOptionsLine, ReadsWhereRecordingStopsAndRefusesWhatIsNoSizeOrShare) {
    constexpr std::uint64_t mib = 1ull << 20;
    const struct {
        std::vector<std::string> arguments;
        RecordLogBounds bounds;
        std::string refusal;  // empty when read
    } cases[] = {
        {{"NUKL"}, defaultRecordingBounds(), ""},
        {{"--record-limit", "500M"},
         {500 * mib, defaultRecordReserveBytes, defaultRecordReservePercent},
         ""},
        {{"--record-limit", "2G", "--record-reserve", "0"}, {2048 * mib, 0, std::nullopt}, ""},
        {{"--record-limit", "4096"}, {4096, defaultRecordReserveBytes, defaultRecordReservePercent}, ""},
        {{"--record-limit", "3kib"}, {3072, defaultRecordReserveBytes, defaultRecordReservePercent}, ""},
        {{"--record-reserve", "10G"}, {std::nullopt, 10240 * mib, std::nullopt}, ""},
        {{"--record-reserve", "2.5%"}, {std::nullopt, std::nullopt, 2.5}, ""},
        {{"--record-reserve", "100%"}, {std::nullopt, std::nullopt, 100.0}, ""},
        {{"--record-reserve", "0%"}, {std::nullopt, std::nullopt, 0.0}, ""},
        {{"--record-limit", "1.5G"},
         {},
         "--record-limit needs a size such as 500M or 2G (K, M, G, T: powers of 1024), not '1.5G'"},
        {{"--record-limit", "-1"},
         {},
         "--record-limit needs a size such as 500M or 2G (K, M, G, T: powers of 1024), not '-1'"},
        {{"--record-limit", "5X"},
         {},
         "--record-limit needs a size such as 500M or 2G (K, M, G, T: powers of 1024), not '5X'"},
        {{"--record-limit", "M"},
         {},
         "--record-limit needs a size such as 500M or 2G (K, M, G, T: powers of 1024), not 'M'"},
        {{"--record-limit", "20000000T"}, {}, "--record-limit 20000000T is too large"},
        {{"--record-limit", "99999999999999999999"}, {}, "--record-limit 99999999999999999999 is too large"},
        {{"--record-reserve", "101%"}, {}, "--record-reserve must lie between 0% and 100%, not 101%"},
        {{"--record-reserve", "5.%"}, {}, "--record-reserve needs a share such as 5%, not '5.%'"},
        {{"--record-reserve", "%"}, {}, "--record-reserve needs a share such as 5%, not '%'"},
        {{"--record-reserve", "-5%"}, {}, "--record-reserve needs a share such as 5%, not '-5%'"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& word : c.arguments) shown += word + " ";
        SCOPED_TRACE(shown);
        const Read read = readLine(c.arguments);
        EXPECT_EQ(read.refusal, c.refusal);
        // Refused cases leave their bounds empty in the table, so there is nothing to compare.
        if (!c.refusal.empty()) continue;
        // The fields may be unset, and unset does not equal 0: "0%" must give a percentage of 0.0,
        // not a missing one.
        EXPECT_EQ(read.options.recordBounds.limitBytes, c.bounds.limitBytes);
        EXPECT_EQ(read.options.recordBounds.reserveBytes, c.bounds.reserveBytes);
        EXPECT_EQ(read.options.recordBounds.reservePercent, c.bounds.reservePercent);
    }
}

}  // namespace
}  // namespace codon
