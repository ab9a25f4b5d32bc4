// The insight snapshot written as JSON for the page, by nlohmann-json, so that the text is
// always sound JSON: a number that is not finite is written as null.
#include "frontends/web/insight_json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "machine/charset.h"
#include "mutation/mutation.h"

namespace codon {
namespace {

// Insertion order, so that the fields come as the header lists them.
using Json = nlohmann::ordered_json;

// The single-precision value as the double its nine significant digits give, so that the page
// reads back exactly the float the program has (0.1f is 0.100000001, not 0.1 nor
// 0.10000000149011612). NaN and the infinities become null.
Json floatValue(float value) {
    if (!std::isfinite(value)) return nullptr;
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    const double shortest = std::strtod(text, nullptr);
    // Whole values stay integers in the text ("2804", not "2804.0").
    if (shortest == std::trunc(shortest) && std::fabs(shortest) < 9.0e15)
        return static_cast<std::int64_t>(shortest);
    return shortest;
}

Json termsValue(const LifeValueTerms& terms) {
    return Json{{"block", terms.blockTerm},
                {"symmetry", terms.symmetryTerm},
                {"border", terms.reachesBorder}};
}

Json individualValue(std::int32_t generation, float lifeValue, std::size_t length,
                     const std::optional<LifeValueTerms>& terms) {
    Json individual{{"generation", generation}, {"lifeValue", floatValue(lifeValue)}, {"length", length}};
    if (terms) individual["terms"] = termsValue(*terms);
    return individual;
}

// Invalid UTF-8 (from a name code page 932 could not hold) is replaced, never thrown over.
std::string dump(const Json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::string insightJson(const InsightSnapshot& snapshot, const InsightExtras& extras) {
    Json out;
    out["gene"] = shiftJisToUtf8(snapshot.geneName);
    out["recording"] = snapshot.recording;
    out["trials"] = snapshot.trials;
    out["acceptances"] = snapshot.acceptances;
    Json kinds = Json::array();
    for (std::size_t i = 0; i < snapshot.kinds.size(); ++i) {
        kinds.push_back(Json{{"label", shiftJisToUtf8(mutationLabel(static_cast<MutationKind>(i + 1)))},
                             {"tried", snapshot.kinds[i].tried},
                             {"accepted", snapshot.kinds[i].accepted}});
    }
    out["kinds"] = std::move(kinds);
    out["reference"] = individualValue(snapshot.referenceGeneration, snapshot.referenceLifeValue,
                                       snapshot.referenceDna.size(), extras.referenceTerms);
    out["mutant"] = snapshot.mutantKnown
                        ? individualValue(snapshot.mutantGeneration, snapshot.mutantLifeValue,
                                          snapshot.mutantDna.size(), extras.mutantTerms)
                        : Json(nullptr);
    out["lineage"] = Json{{"size", extras.lineageSize}, {"current", extras.lineageCurrent}};
    Json series = Json::array();
    for (const SeriesPoint& point : snapshot.series) {
        series.push_back(Json::array({point.generation, floatValue(point.lifeValue), point.dnaLength}));
    }
    out["series"] = std::move(series);
    return dump(out);
}

std::string individualJson(std::size_t index, std::size_t parent, const HistoryEntry& entry,
                           const std::string& dna, const LifeValueTerms& terms) {
    Json out{{"index", index},
             {"parent", parent},
             {"generation", entry.birthGeneration},
             {"lifeValue", floatValue(entry.lifeValue)},
             {"length", entry.dnaLength},
             {"randomState", entry.randomState},
             {"picked", entry.pickedByHand},
             // A DNA text is letters only; the library escapes whatever it holds.
             {"dna", dna}};
    out["terms"] = termsValue(terms);
    return dump(out);
}

}  // namespace codon
