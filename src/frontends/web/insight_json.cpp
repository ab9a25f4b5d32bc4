// The insight snapshot written as JSON for the page.
#include "frontends/web/insight_json.h"

#include <cstdio>

#include "mutation/mutation.h"
#include "machine/charset.h"

namespace codon {
namespace {

void appendString(std::string& out, const std::string& utf8) {
    out += '"';
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    out += '"';
}

// Shortest text that reads back as the same single-precision value.
void appendFloat(std::string& out, float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    out += text;
}

void appendTerms(std::string& out, const LifeValueTerms& terms) {
    out += ",\"terms\":{\"block\":" + std::to_string(terms.blockTerm);
    out += ",\"symmetry\":" + std::to_string(terms.symmetryTerm);
    out += ",\"border\":";
    out += terms.reachesBorder ? "true}" : "false}";
}

void appendIndividual(std::string& out, std::int32_t generation, float lifeValue, std::size_t length,
                      const std::optional<LifeValueTerms>& terms) {
    out += "{\"generation\":" + std::to_string(generation);
    out += ",\"lifeValue\":";
    appendFloat(out, lifeValue);
    out += ",\"length\":" + std::to_string(length);
    if (terms) appendTerms(out, *terms);
    out += '}';
}

}  // namespace

std::string insightJson(const InsightSnapshot& snapshot, const InsightExtras& extras) {
    std::string out = "{\"gene\":";
    appendString(out, shiftJisToUtf8(snapshot.geneName));
    out += ",\"recording\":";
    out += snapshot.recording ? "true" : "false";
    out += ",\"trials\":" + std::to_string(snapshot.trials);
    out += ",\"acceptances\":" + std::to_string(snapshot.acceptances);
    out += ",\"kinds\":[";
    for (std::size_t i = 0; i < snapshot.kinds.size(); ++i) {
        if (i > 0) out += ',';
        out += "{\"label\":";
        appendString(out, shiftJisToUtf8(mutationLabel(static_cast<MutationKind>(i + 1))));
        out += ",\"tried\":" + std::to_string(snapshot.kinds[i].tried);
        out += ",\"accepted\":" + std::to_string(snapshot.kinds[i].accepted) + "}";
    }
    out += "],\"reference\":";
    appendIndividual(out, snapshot.referenceGeneration, snapshot.referenceLifeValue, snapshot.referenceDna.size(),
                     extras.referenceTerms);
    out += ",\"mutant\":";
    if (snapshot.mutantKnown) {
        appendIndividual(out, snapshot.mutantGeneration, snapshot.mutantLifeValue, snapshot.mutantDna.size(),
                         extras.mutantTerms);
    } else {
        out += "null";
    }
    out += ",\"lineage\":{\"size\":" + std::to_string(extras.lineageSize);
    out += ",\"current\":" + std::to_string(extras.lineageCurrent) + "}";
    out += ",\"series\":[";
    for (std::size_t i = 0; i < snapshot.series.size(); ++i) {
        const SeriesPoint& point = snapshot.series[i];
        if (i > 0) out += ',';
        out += '[' + std::to_string(point.generation) + ',';
        appendFloat(out, point.lifeValue);
        out += ',' + std::to_string(point.dnaLength) + ']';
    }
    out += "]}";
    return out;
}

std::string individualJson(std::size_t index, std::size_t parent, const HistoryEntry& entry,
                           const std::string& dna, const LifeValueTerms& terms) {
    std::string out = "{\"index\":" + std::to_string(index);
    out += ",\"parent\":" + std::to_string(parent);
    out += ",\"generation\":" + std::to_string(entry.birthGeneration);
    out += ",\"lifeValue\":";
    appendFloat(out, entry.lifeValue);
    out += ",\"length\":" + std::to_string(entry.dnaLength);
    out += ",\"randomState\":" + std::to_string(entry.randomState);
    out += entry.pickedByHand ? ",\"picked\":true" : ",\"picked\":false";
    out += ",\"dna\":";
    // A DNA text is letters only; the escaping keeps the JSON sound whatever it holds.
    appendString(out, dna);
    appendTerms(out, terms);
    out += '}';
    return out;
}

}  // namespace codon
