// The insight panel's JSON: the figures as the program has them, and texts that survive any
// byte a gene's name can hold.
#include <gtest/gtest.h>

#include <limits>

#include <nlohmann/json.hpp>

#include "frontends/web/insight_json.h"

namespace codon {
namespace {

TEST(InsightJson, FiguresAndTextsAreWrittenExactly) {
    InsightSnapshot snapshot;
    // A name with a quote, a backslash, a control byte and a Shift-JIS character.
    snapshot.geneName = std::string("A\"B\\C\x01") + "\x89\xE8";
    snapshot.recording = true;
    snapshot.trials = 12;
    snapshot.acceptances = 3;
    snapshot.kinds[0] = {5, 2};
    snapshot.kinds[4] = {1, 1};
    snapshot.referenceDna = "ACGTAC";
    snapshot.referenceGeneration = -4;
    snapshot.referenceLifeValue = 0.1f;
    snapshot.series = {{0, 2804.0f, 240}, {7, 1e-3f, 3}};
    const std::string json = insightJson(snapshot);
    const std::string opening =
        "{\"gene\":\"A\\\"B\\\\C\\u0001\xE8\x8A\xBD\",\"recording\":true,\"trials\":12,";
    EXPECT_EQ(json.substr(0, opening.size()), opening);
    EXPECT_NE(json.find("\"acceptances\":3,\"kinds\":[{\"label\":\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"tried\":5,\"accepted\":2}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"tried\":1,\"accepted\":1}]"), std::string::npos) << json;
    // Single precision read back exactly: 0.1f is 0.100000001 and not 0.1.
    EXPECT_NE(json.find("\"reference\":{\"generation\":-4,\"lifeValue\":0.100000001,\"length\":6}"),
              std::string::npos)
        << json;
    EXPECT_NE(json.find("\"series\":[[0,2804,240],[7,0.00100000005,3]]}"), std::string::npos) << json;
}

TEST(InsightJson, TermsMutantAndLineageAreWrittenBesideTheReference) {
    InsightSnapshot snapshot;
    snapshot.referenceDna = "ACGT";
    snapshot.referenceGeneration = 9;
    snapshot.referenceLifeValue = 4144.0f;
    InsightExtras extras;
    LifeValueTerms reference;
    reference.blockTerm = 3000;
    reference.symmetryTerm = 1144;
    extras.referenceTerms = reference;
    extras.lineageSize = 7;
    extras.lineageCurrent = 2;
    // No mutant is known yet: its terms, if given, are not written.
    LifeValueTerms border;
    border.blockTerm = 12;
    border.symmetryTerm = 5;
    border.reachesBorder = true;
    extras.mutantTerms = border;
    std::string json = insightJson(snapshot, extras);
    EXPECT_NE(json.find("\"reference\":{\"generation\":9,\"lifeValue\":4144,\"length\":4,"
                        "\"terms\":{\"block\":3000,\"symmetry\":1144,\"border\":false}},"
                        "\"mutant\":null,\"lineage\":{\"size\":7,\"current\":2},"),
              std::string::npos)
        << json;

    snapshot.mutantKnown = true;
    snapshot.mutantDna = "ACGTTT";
    snapshot.mutantGeneration = 10;
    snapshot.mutantLifeValue = 0.0f;
    json = insightJson(snapshot, extras);
    EXPECT_NE(json.find("\"mutant\":{\"generation\":10,\"lifeValue\":0,\"length\":6,"
                        "\"terms\":{\"block\":12,\"symmetry\":5,\"border\":true}},"),
              std::string::npos)
        << json;
}

TEST(InsightJson, AnIndividualCarriesItsFiguresAndDna) {
    LifeValueTerms terms;
    terms.blockTerm = 2;
    terms.symmetryTerm = 0;
    // The generator's state is unsigned and may use all 32 bits.
    const HistoryEntry entry{-3, 2.5f, 4294967295u, 8};
    EXPECT_EQ(individualJson(4, 1, entry, "ACGTACGT", terms),
              "{\"index\":4,\"parent\":1,\"generation\":-3,\"lifeValue\":2.5,\"length\":8,"
              "\"randomState\":4294967295,\"picked\":false,\"dna\":\"ACGTACGT\","
              "\"terms\":{\"block\":2,\"symmetry\":0,\"border\":false}}");
}

TEST(InsightJson, NumbersThatAreNotFiniteAreWrittenAsNullAndTheTextStaysJson) {
    InsightSnapshot snapshot;
    snapshot.referenceDna = "AC";
    snapshot.referenceLifeValue = std::numeric_limits<float>::quiet_NaN();
    snapshot.mutantKnown = true;
    snapshot.mutantLifeValue = std::numeric_limits<float>::infinity();
    snapshot.series = {{1, -std::numeric_limits<float>::infinity(), 2}, {2, 7.0f, 2}};
    const std::string json = insightJson(snapshot);
    EXPECT_EQ(json.find("nan"), std::string::npos) << json;
    EXPECT_EQ(json.find("inf"), std::string::npos) << json;
    const nlohmann::json read = nlohmann::json::parse(json);  // throws on a text that is not JSON
    EXPECT_TRUE(read["reference"]["lifeValue"].is_null());
    EXPECT_TRUE(read["mutant"]["lifeValue"].is_null());
    EXPECT_TRUE(read["series"][0][1].is_null());
    EXPECT_EQ(read["series"][1][1], 7);

    const HistoryEntry entry{0, std::numeric_limits<float>::quiet_NaN(), 1, 2};
    EXPECT_TRUE(
        nlohmann::json::parse(individualJson(0, 0, entry, "AC", LifeValueTerms{}))["lifeValue"].is_null());
}

TEST(InsightJson, ANameThatIsNotValidUtf8IsReplacedNotThrownOver) {
    InsightSnapshot snapshot;
    // A lone lead byte: the conversion gives U+FFFD, and the JSON stays sound either way.
    snapshot.geneName = "\x81";
    EXPECT_EQ(nlohmann::json::parse(insightJson(snapshot))["gene"], "\xEF\xBF\xBD");
}

}  // namespace
}  // namespace codon
