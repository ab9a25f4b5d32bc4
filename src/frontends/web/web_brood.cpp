// Sending the brood to the page.
#include "frontends/web/web_brood.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "pictures/creature_picture.h"

namespace {

// The body is JavaScript, laid out as JavaScript; clang-format reads it as C++.
// clang-format off
EM_JS(void, jsPostBrood, (const char* json, int length, const std::uint8_t* rgba, int side, int count), {
    if (length === 0) {
        // An empty text marks the end of breeding. It has to be caught before JSON.parse, which
        // throws on an empty string. A brood without tiles still has JSON text, so the two stay
        // distinct.
        codonHost.post({type: 'brood', brood: null});
        return;
    }
    codonHost.post({type: 'brood', brood: JSON.parse(UTF8ToString(json, length)),
                    bytes: HEAPU8.slice(rgba, rgba + side * side * 4 * count), side});
});
// clang-format on

void appendNumber(std::string& out, double value) {
    char text[32];
    // Nine significant digits are enough to give back the same float: 0.1f is written as
    // 0.100000001, and 2804 as 2804.
    std::snprintf(text, sizeof text, "%.9g", value);
    out += text;
}

}  // namespace

namespace codon {

// Put together by hand, which needs no escaping because the values are only numbers, booleans and
// null.
std::string broodJson(const Brood& brood) {
    std::string out = "{\"firstTrial\":" + std::to_string(brood.firstTrial);
    out += ",\"reference\":{\"generation\":" + std::to_string(brood.referenceGeneration) +
           ",\"lifeValue\":";
    appendNumber(out, brood.referenceLifeValue);
    out += "},\"acceptable\":";
    // Tile 0 is a valid answer, so a brood with no acceptable tile needs null rather than a
    // number.
    out += brood.firstAcceptable ? std::to_string(*brood.firstAcceptable) : "null";
    out += ",\"tiles\":[";
    for (std::size_t k = 0; k < brood.tiles.size(); ++k) {
        const BroodTile& tile = brood.tiles[k];
        if (k > 0) out += ',';
        out += "{\"generation\":" + std::to_string(tile.trialNumber) + ",\"lifeValue\":";
        appendNumber(out, tile.lifeValue);
        out += ",\"kind\":" + std::to_string(static_cast<int>(tile.kind));
        out += tile.dnaChanged ? ",\"changed\":true}" : ",\"changed\":false}";
    }
    out += "]}";
    return out;
}

namespace web {

void postBrood(const Brood* brood) {
    if (!brood) {
        jsPostBrood("", 0, nullptr, 0, 0);
        return;
    }
    const std::string json = broodJson(*brood);
    const std::size_t pixels = static_cast<std::size_t>(creatureSide) * creatureSide;
    // One block for all the pictures, in the order of the JSON's tiles. With a side of 2, say, a
    // picture takes 16 bytes, so tile 2 starts at byte 32.
    std::vector<std::uint8_t> rgba(pixels * 4 * brood->tiles.size());
    for (std::size_t k = 0; k < brood->tiles.size(); ++k) {
        // At scale 1 the picture has to be creatureSide pixels square, since the loop below reads
        // exactly that many.
        const RgbImage picture = creaturePicture(brood->tiles[k].dna, 1);
        std::uint8_t* to = rgba.data() + k * pixels * 4;
        for (std::size_t i = 0; i < pixels; ++i) {
            to[i * 4] = picture.rgb[i * 3];
            to[i * 4 + 1] = picture.rgb[i * 3 + 1];
            to[i * 4 + 2] = picture.rgb[i * 3 + 2];
            // Full alpha, as the RGB picture has none.
            to[i * 4 + 3] = 255;
        }
    }
    // The JavaScript half copies the text and the pixels before it returns, so both buffers may
    // end with this function.
    jsPostBrood(json.data(), static_cast<int>(json.size()), rgba.data(), creatureSide,
                static_cast<int>(brood->tiles.size()));
}

}  // namespace web
}  // namespace codon
