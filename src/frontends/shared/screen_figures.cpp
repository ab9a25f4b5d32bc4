// Reading the status panels' numbers back from the text screen.
#include "frontends/shared/screen_figures.h"

#include <charconv>
#include <cstdint>
#include <string>

namespace codon {

namespace {

// The status panels print each value from column side * 52 + 18, rows 11 and 13.
constexpr int generationRow = 11;
constexpr int lifeValueRow = 13;
constexpr int valueColumn[2] = {18, 70};

// The printed number from the column on: a space or "-", digits, a space.
std::optional<std::string> printedNumberAt(const TextScreen& screen, int row, int column) {
    std::string text;
    for (int at = column; at <= TextScreen::columnCount; ++at) {
        const TextCell& cell = screen.cell(row, at);
        if (cell.kind != CellKind::single) break;
        const char byte = static_cast<char>(cell.byte);
        if (at == column) {
            if (byte == '-') text += byte;
            else if (byte != ' ') return std::nullopt;
            continue;
        }
        if (byte < '0' || byte > '9') break;
        text += byte;
    }
    if (text.empty() || text == "-") return std::nullopt;
    return text;
}

PanelFigures panelAt(const TextScreen& screen, int side) {
    PanelFigures figures;
    if (auto text = printedNumberAt(screen, generationRow, valueColumn[side])) {
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (error == std::errc{} && end == text->data() + text->size()) figures.generation = value;
    }
    if (auto text = printedNumberAt(screen, lifeValueRow, valueColumn[side])) {
        // The panel prints the life value as whole digits; read as an integer and rounded to the
        // nearest float, as a float reading gives it, since the browser build's library has no
        // floating-point from_chars.
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
        if (error == std::errc{} && end == text->data() + text->size())
            figures.lifeValue = static_cast<float>(value);
    }
    return figures;
}

}  // namespace

ScreenFigures readScreenFigures(const TextScreen& screen) {
    return ScreenFigures{panelAt(screen, 0), panelAt(screen, 1)};
}

}  // namespace codon
