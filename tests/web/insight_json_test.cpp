// The insight panel's JSON: the figures as the program has them, and texts that survive any
// byte a gene's name can hold.
#include <gtest/gtest.h>

#include "platform/web/insight_json.h"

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
    const std::string opening = "{\"gene\":\"A\\\"B\\\\C\\u0001\xE8\x8A\xBD\",\"recording\":true,\"trials\":12,";
    EXPECT_EQ(json.substr(0, opening.size()), opening);
    EXPECT_NE(json.find("\"acceptances\":3,\"kinds\":[{\"label\":\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"tried\":5,\"accepted\":2}"), std::string::npos) << json;
    EXPECT_NE(json.find("\"tried\":1,\"accepted\":1}]"), std::string::npos) << json;
    // Single precision read back exactly: 0.1f is 0.100000001 and not 0.1.
    EXPECT_NE(json.find("\"reference\":{\"generation\":-4,\"lifeValue\":0.100000001,\"length\":6}"),
              std::string::npos) << json;
    EXPECT_NE(json.find("\"series\":[[0,2804,240],[7,0.00100000005,3]]}"), std::string::npos) << json;
}

}  // namespace
}  // namespace codon
