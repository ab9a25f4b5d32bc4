// The insight snapshot written as JSON for the page.
#include "platform/web/insight_json.h"

#include <cstdio>

#include "mutation/mutation.h"
#include "platform/charset.h"

namespace codon {
namespace {

// Builds the JSON text by appending to one string, in a fixed order and without spaces.
// insightJson writes the structure and whole numbers itself, and leaves quoting and escaping to
// appendString and fractional values to appendFloat. Text must already be UTF-8 when it reaches
// appendString, since bytes from 0x80 up are copied unchanged.
void appendString(std::string& out, const std::string& utf8) {
    out += '"';
    for (const char c : utf8) {
        // Where char is signed, a UTF-8 byte such as 0xE3 would be negative and pass for a control
        // character in the test below.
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
    // Nine significant digits are enough to restore any finite float: 0.1f is written as
    // 0.100000001.
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    out += text;
}

}  // namespace

std::string insightJson(const InsightSnapshot& snapshot) {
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
        // Mutation kinds are numbered from 1 and the tallies from 0, so the tally at index 0 gets
        // the label of kind 1.
        appendString(out, shiftJisToUtf8(mutationLabel(static_cast<MutationKind>(i + 1))));
        out += ",\"tried\":" + std::to_string(snapshot.kinds[i].tried);
        out += ",\"accepted\":" + std::to_string(snapshot.kinds[i].accepted) + "}";
    }
    out += "],\"reference\":{\"generation\":" + std::to_string(snapshot.referenceGeneration);
    out += ",\"lifeValue\":";
    appendFloat(out, snapshot.referenceLifeValue);
    out += ",\"length\":" + std::to_string(snapshot.referenceDna.size()) + "}";
    out += ",\"series\":[";
    for (std::size_t i = 0; i < snapshot.series.size(); ++i) {
        const SeriesPoint& point = snapshot.series[i];
        if (i > 0) out += ',';
        // Each point is a bare array of generation, life value and length, such as [12,350.5,96],
        // so a reader depends on this order.
        out += '[' + std::to_string(point.generation) + ',';
        appendFloat(out, point.lifeValue);
        out += ',' + std::to_string(point.dnaLength) + ']';
    }
    out += "]}";
    return out;
}

}  // namespace codon
