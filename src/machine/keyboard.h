// The keyboard as an interface: key polling, waiting, and the line editor built on them.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace codon {

class TextScreen;

// Byte codes of the keys the program compares.
namespace keycode {
constexpr char enter = 13;
constexpr char escape = 27;
constexpr char backspace = 8;
constexpr char space = ' ';
constexpr char right = 0x1C;
constexpr char left = 0x1D;
constexpr char up = 0x1E;
constexpr char down = 0x1F;
}  // namespace keycode

// A key is one byte, or the two bytes of a double-byte character.
class KeySource {
public:
    virtual ~KeySource() = default;
    // Returns at once: nothing when no key waits.
    virtual std::optional<std::string> pollKey() = 0;
    // Blocks until a key is there. A source may end the program instead (by throwing
    // ProgramEnd) when no key can ever come.
    virtual std::string waitKey();
};

// Reads a line typed at the cursor, echoing it and letting Backspace edit, ended by Enter, with
// no line end printed. The line is taken as one item: outer blanks dropped, a text opening with
// a double quote ends at the next one. When more than blanks follows the item (a comma outside
// quotes) the line is asked for again after "再入力してください".
std::string inputLine(TextScreen& screen, KeySource& keys);

// The same, for a caller that asks again in a place of its own: the rejected line's echo is
// blanked and askAgain is given the message to show; it leaves the cursor where the next line is
// to be typed. Nothing is printed with a line end, so nothing scrolls.
std::string inputLine(TextScreen& screen, KeySource& keys,
                      const std::function<void(const std::string& retypeMessage)>& askAgain);

// The item that inputLine makes of a typed line, or nothing when the line must be typed again.
std::optional<std::string> parseInputItem(const std::string& typed);

}  // namespace codon
