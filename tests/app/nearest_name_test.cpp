// Tests of the "did you mean" suggestion: slips of one or two characters find their name, a
// word that is no slip of any finds none.
#include "app/nearest_name.h"

#include <gtest/gtest.h>

namespace codon {
namespace {

TEST(NearestName, EditDistanceCountsEachSlipOnce) {
    const struct {
        const char* a;
        const char* b;
        std::size_t distance;
    } cases[] = {
        {"pace", "pace", 0},    {"pase", "pace", 1}, {"pac", "pace", 1},
        {"paace", "pace", 1},   {"paec", "pace", 1},  // two neighbours swapped
        {"evolv", "evolve", 1}, {"", "abc", 3},      {"kitten", "sitting", 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(editDistance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        EXPECT_EQ(editDistance(c.b, c.a), c.distance) << c.b << " / " << c.a;
    }
}

TEST(NearestName, SuggestsOnlyANameTheWordIsASlipOf) {
    const std::vector<std::string> options = {"--pace",   "--panel", "--mute",  "--scale",
                                              "--trials", "-n",      "--resume"};
    const std::vector<std::string> commands = {"score", "evolve", "search", "render", "plot", "extract"};
    const struct {
        const char* typed;
        const std::vector<std::string>& known;
        const char* said;
    } cases[] = {
        {"--pase", options, "; did you mean --pace?"},
        {"--trails", options, "; did you mean --trials?"},
        {"--mut", options, "; did you mean --mute?"},
        {"--resum", options, "; did you mean --resume?"},
        {"--frob", options, ""},
        {"-x", options, ""},  // one edit from -n, but that is the whole name
        {"evolv", commands, "; did you mean evolve?"},
        {"scroe", commands, "; did you mean score?"},
        {"plott", commands, "; did you mean plot?"},
        {"frobnicate", commands, ""},
        {"nukl", commands, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(didYouMean(c.typed, c.known), c.said) << c.typed;
}

}  // namespace
}  // namespace codon
