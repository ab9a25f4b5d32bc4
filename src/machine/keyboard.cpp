// Waiting for keys, and the line editor: echo at the cursor, Backspace, and taking the typed
// line as one item.
#include "machine/keyboard.h"

#include <vector>

#include "machine/charset.h"
#include "machine/interrupt.h"
#include "machine/program_end.h"
#include "machine/text_screen.h"

namespace codon {

std::string KeySource::waitKey() {
    for (;;) {
        // A source that never yields a key must still give way to the break key.
        if (interruptRequested()) throw ProgramEnd{interruptExitStatus};
        if (std::optional<std::string> key = pollKey()) return *key;
    }
}

namespace {

constexpr std::size_t lineCapacity = 254;

struct ScreenPosition {
    int row = 0;
    int column = 0;
};

// One character of the line as it was echoed, so that Backspace can take it back.
struct EchoedCharacter {
    ScreenPosition before;  // the cursor before the echo (column 81 while waiting)
    ScreenPosition placed;  // where its first column went
    std::size_t byteCount = 0;
};

bool isPrintableSingleByte(std::uint8_t b) { return (b >= 0x20 && b <= 0x7E) || (b >= 0xA1 && b <= 0xDF); }

bool isShiftJisTrailByte(std::uint8_t b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

// The columns a key takes on screen, or 0 for a key the editor does not echo.
int echoWidth(const std::string& key) {
    if (key.size() == 1 && isPrintableSingleByte(static_cast<std::uint8_t>(key[0]))) return 1;
    if (key.size() == 2 && isShiftJisLeadByte(static_cast<std::uint8_t>(key[0])) &&
        isShiftJisTrailByte(static_cast<std::uint8_t>(key[1]))) {
        return 2;
    }
    return 0;
}

// Where a character of this width would be echoed from the cursor, or nothing when it would
// have to go below the last row the echo may use (the screen would scroll or overwrite).
std::optional<ScreenPosition> placement(ScreenPosition cursor, int width, int lastRow) {
    if (cursor.column + width - 1 <= TextScreen::columnCount) return cursor;
    if (cursor.row >= lastRow) return std::nullopt;
    return ScreenPosition{cursor.row + 1, 1};
}

void blankEcho(TextScreen& screen, const EchoedCharacter& echoed) {
    const int colour = screen.textColour();
    screen.setTextColour(attribute::normalWhite);
    screen.locateText(echoed.placed.row, echoed.placed.column);
    screen.printText(std::string(echoed.byteCount, ' '), false);
    screen.setTextColour(colour);
    const ScreenPosition back = echoed.before.column <= TextScreen::columnCount ? echoed.before
                                                                                : echoed.placed;
    screen.locateText(back.row, back.column);
}

std::string readTypedLine(TextScreen& screen, KeySource& keys, std::vector<EchoedCharacter>& echoed) {
    // Below the window only row 25 can hold the cursor, and there a wrap would come back to
    // column 1 of the same row.
    const int lastRow = screen.cursorRow() <= screen.windowBottom() ? screen.windowBottom()
                                                                    : TextScreen::rowCount;
    std::string typed;
    echoed.clear();
    for (;;) {
        const std::string key = keys.waitKey();
        if (key.size() == 1 && key[0] == keycode::enter) return typed;
        if (key.size() == 1 && key[0] == keycode::backspace) {
            if (!echoed.empty()) {
                blankEcho(screen, echoed.back());
                typed.resize(typed.size() - echoed.back().byteCount);
                echoed.pop_back();
            }
            continue;
        }
        const int width = echoWidth(key);
        if (width == 0 || typed.size() + key.size() > lineCapacity) continue;
        const ScreenPosition cursor{screen.cursorRow(), screen.cursorColumn()};
        const std::optional<ScreenPosition> placed = placement(cursor, width, lastRow);
        if (!placed) continue;
        screen.printText(key, false);
        typed += key;
        echoed.push_back(EchoedCharacter{cursor, *placed, key.size()});
    }
}

bool onlyBlanks(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

}  // namespace

std::optional<std::string> parseInputItem(const std::string& typed) {
    // No Shift-JIS trail byte is below 0x40, so blanks, quotes and commas are found bytewise.
    const std::size_t first = typed.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    const std::size_t last = typed.find_last_not_of(' ');
    const std::string_view text = std::string_view(typed).substr(first, last - first + 1);
    if (text.front() == '"') {
        const std::size_t closing = text.find('"', 1);
        if (closing == std::string_view::npos) return std::string(text.substr(1));
        if (!onlyBlanks(text.substr(closing + 1))) return std::nullopt;
        return std::string(text.substr(1, closing - 1));
    }
    if (text.find(',') != std::string_view::npos) return std::nullopt;
    return std::string(text);
}

namespace {

const std::string& retypeMessage() {
    static const std::string message = sjis("再入力してください");
    return message;
}

}  // namespace

std::string inputLine(TextScreen& screen, KeySource& keys) {
    std::vector<EchoedCharacter> echoed;
    for (;;) {
        const std::string typed = readTypedLine(screen, keys, echoed);
        if (std::optional<std::string> item = parseInputItem(typed)) return *item;
        screen.printText("", true);
        screen.printText(retypeMessage(), true);
    }
}

std::string inputLine(TextScreen& screen, KeySource& keys,
                      const std::function<void(const std::string& retypeMessage)>& askAgain) {
    std::vector<EchoedCharacter> echoed;
    for (;;) {
        const std::string typed = readTypedLine(screen, keys, echoed);
        if (std::optional<std::string> item = parseInputItem(typed)) return *item;
        // Taken back last first, as Backspace would, so that each blank lands where its
        // character went, wrapped or not.
        for (auto character = echoed.rbegin(); character != echoed.rend(); ++character) {
            blankEcho(screen, *character);
        }
        askAgain(retypeMessage());
    }
}

}  // namespace codon
