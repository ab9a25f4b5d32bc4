// Reading key scripts ("TRIAL KEY" lines) and handing their keys out by trial.
#include "evolution/key_script.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <utility>
#include <vector>

#include "genefile/file_failure.h"
#include "genefile/regular_file.h"
#include "machine/charset.h"
#include "machine/keyboard.h"

namespace codon {
namespace {

// Throws instead of returning a failure, and as [[noreturn]] lets callers such as parseKeys end on
// it without a return value. lineNumber counts from 1 and includes blank and comment lines, so it
// matches what an editor shows.
[[noreturn]] void fail(std::size_t lineNumber, const std::string& what) {
    throw std::runtime_error("key script line " + std::to_string(lineNumber) + ": " + what);
}

// Only the space and the tab separate words; parse takes off a carriage return itself before
// trimming.
bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The result is a view into the caller's text, so it is valid only as long as that text is. Text
// made up only of blanks comes back empty.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

// The match is exact and case-sensitive: "ESC" is found, while "esc" gives nothing and ends as an
// unknown key in parseKeys.
std::optional<std::string> namedKey(std::string_view name) {
    static const std::pair<std::string_view, char> names[] = {
        {"SPACE", keycode::space}, {"ESC", keycode::escape},          {"ENTER", keycode::enter},
        {"LEFT", keycode::left},   {"RIGHT", keycode::right},         {"UP", keycode::up},
        {"DOWN", keycode::down},   {"BACKSPACE", keycode::backspace},
    };
    for (const auto& [keyName, code] : names) {
        if (name == keyName) return std::string(1, code);
    }
    return std::nullopt;
}

// F5 and PAUSE are two names for one key. These keys go to a queue of their own, so parse asks
// here before it tries requests and ordinary keys.
std::optional<WindowKey> namedWindowKey(std::string_view name) {
    static const std::pair<std::string_view, WindowKey> names[] = {
        {"F5", WindowKey::pause},  {"PAUSE", WindowKey::pause}, {"F6", WindowKey::step},
        {"F7", WindowKey::slower}, {"F8", WindowKey::faster},
    };
    for (const auto& [keyName, key] : names) {
        if (name == keyName) return key;
    }
    return std::nullopt;
}

// The length of the UTF-8 character that this byte begins, or 0 if it cannot begin one.
std::size_t utf8Length(unsigned char lead) {
    if (lead < 0x80) return 1;
    // Bytes 0x80 to 0xC1 fall through to 0: they are continuation bytes, or leads that could only
    // begin an overlong form. Above 0xF4 the code point would lie beyond U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// A quoted text, one key per character in Shift-JIS.
std::vector<std::string> typedKeys(std::string_view text, std::size_t lineNumber) {
    if (text.empty()) fail(lineNumber, "the quoted text is empty");
    std::vector<std::string> keys;
    while (!text.empty()) {
        const std::size_t length = utf8Length(static_cast<unsigned char>(text.front()));
        // The length test catches a character cut off by the end of the text, for example a
        // three-byte lead with only two bytes left. Without it substr would quietly return the
        // shorter piece.
        if (length == 0 || length > text.size()) fail(lineNumber, "the quoted text is not valid UTF-8");
        const std::string_view character = text.substr(0, length);
        std::optional<std::string> shiftJis = utf8ToShiftJis(character);
        if (!shiftJis || shiftJis->empty()) {
            fail(lineNumber, "\"" + std::string(character) + "\" cannot be typed in Shift-JIS");
        }
        // One key may be two bytes long, since a Shift-JIS kanji stays together as a single entry.
        keys.push_back(std::move(*shiftJis));
        text.remove_prefix(length);
    }
    return keys;
}

// Tries the forms from the shortest up: a single printable ASCII character stands for itself, a
// leading quote opens a text that gives one key per character, and anything else must be a name
// from namedKey.
std::vector<std::string> parseKeys(std::string_view key, std::size_t lineNumber) {
    if (key.empty()) fail(lineNumber, "a key must follow the trial number");
    // A lone double quote is the key itself; with more after it, it opens a text.
    if (key.size() == 1 && key[0] > ' ' && key[0] <= '~') return {std::string(key)};
    if (key.front() == '"') {
        // A lone quote has already been returned, so the key has at least two characters here and
        // size() - 2 cannot wrap round. Only the outer quotes are removed: "a"b" types a, a double
        // quote and b.
        if (key.back() != '"') fail(lineNumber, "the quoted text has no closing '\"'");
        return typedKeys(key.substr(1, key.size() - 2), lineNumber);
    }
    if (std::optional<std::string> named = namedKey(key)) return {*named};
    fail(lineNumber, "unknown key '" + std::string(key) + "'");
}

// "BREED", "PICK J", "AGAIN", "KEEP J", "UNDO" or "UNDO N"; nothing when the word is none of
// them.
std::optional<ScriptedRequest> parseBreedingLine(std::string_view word, std::string_view rest,
                                                 std::size_t lineNumber) {
    rest = trimmed(rest);
    ScriptedRequest request;
    if (word == "BREED" || word == "AGAIN") {
        if (!rest.empty()) fail(lineNumber, std::string(word) + " takes nothing after it");
        request.kind = word == "BREED" ? ScriptedRequest::Kind::breed : ScriptedRequest::Kind::again;
        return request;
    }
    if (word == "UNDO") {
        request.kind = ScriptedRequest::Kind::undo;
        // For UNDO the tile field carries the number of picks to take back: UNDO alone gives 1,
        // UNDO 3 gives 3.
        request.tile = 1;
        if (rest.empty()) return request;
        // from_chars stops at the first character that is no digit and still reports success, so
        // stop must be compared with the end as well; otherwise "3x" would pass as 3.
        const auto [stop, error] = std::from_chars(rest.data(), rest.data() + rest.size(), request.tile);
        if (error != std::errc() || stop != rest.data() + rest.size() || request.tile < 1) {
            fail(lineNumber, "UNDO takes nothing or how many picks to take back (1 or more)");
        }
        return request;
    }
    // Nothing is returned for a foreign word, not an error, so that parseRequest can go on to its
    // own words.
    if (word != "PICK" && word != "KEEP") return std::nullopt;
    request.kind = word == "PICK" ? ScriptedRequest::Kind::pick : ScriptedRequest::Kind::keep;
    const auto [stop, error] = std::from_chars(rest.data(), rest.data() + rest.size(), request.tile);
    if (rest.empty() || error != std::errc() || stop != rest.data() + rest.size() || request.tile < 1) {
        fail(lineNumber, std::string(word) + " needs a tile number (1 is the first tile of the brood)");
    }
    return request;
}

// "BRANCH INDEX" or "SAVE-AS INDEX NAME", or a breeding line; nothing when the line gives a key
// instead.
std::optional<ScriptedRequest> parseRequest(std::string_view rest, std::int64_t trial,
                                            std::size_t lineNumber) {
    // The word runs up to the first blank, so BRANCH-NEW is compared whole and never taken for
    // BRANCH with something after it.
    std::size_t wordEnd = 0;
    while (wordEnd < rest.size() && !isBlank(rest[wordEnd])) ++wordEnd;
    const std::string_view word = rest.substr(0, wordEnd);
    ScriptedRequest request;
    request.trial = trial;
    if (std::optional<ScriptedRequest> breeding = parseBreedingLine(word, rest.substr(wordEnd),
                                                                    lineNumber)) {
        // parseBreedingLine is not given the trial, so it is filled in here.
        breeding->trial = trial;
        return breeding;
    }
    if (word == "BRANCH") {
        request.kind = ScriptedRequest::Kind::branch;
    } else if (word == "BRANCH-NEW") {
        request.kind = ScriptedRequest::Kind::branchAnew;
    } else if (word == "SAVE-AS") {
        request.kind = ScriptedRequest::Kind::saveAs;
    } else {
        // Not a request: parse then reads the same text as a key.
        return std::nullopt;
    }
    rest = trimmed(rest.substr(wordEnd));
    std::size_t indexEnd = 0;
    while (indexEnd < rest.size() && !isBlank(rest[indexEnd])) ++indexEnd;
    const std::string_view indexText = rest.substr(0, indexEnd);
    const auto [stop, error] = std::from_chars(indexText.data(), indexText.data() + indexText.size(),
                                               request.historyIndex);
    if (indexText.empty() || error != std::errc() || stop != indexText.data() + indexText.size()) {
        fail(lineNumber, std::string(word) + " needs a history index (0 is the loaded gene)");
    }
    // The history gains at most one individual per trial, by acceptance, so before trial T it
    // holds at most individuals 0 to T - 1: a larger index can never be reached there.
    if (request.historyIndex >= static_cast<std::uint64_t>(trial)) {
        // On a line for trial 5, for example, index 4 is accepted and index 5 ends here.
        fail(lineNumber, std::string(word) + " " + std::string(indexText) + " cannot be reached by trial " +
                             std::to_string(trial) + ": the history holds at most individuals 0 to " +
                             std::to_string(trial - 1) + " then");
    }
    rest = trimmed(rest.substr(indexEnd));
    if (request.kind != ScriptedRequest::Kind::saveAs) {
        if (!rest.empty()) fail(lineNumber, std::string(word) + " takes only a history index");
        return request;
    }
    // The name is everything after the index, so blanks inside it need no quotes; quotes keep
    // blanks at its ends. The size test stops a lone quote from counting as both the opening and
    // the closing one.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') {
        rest = rest.substr(1, rest.size() - 2);
    }
    if (rest.empty()) fail(lineNumber, "SAVE-AS needs a file name after the history index");
    // A NUL would cut the name short where the system reads it, and no other control byte
    // belongs in a file name typed into a script.
    for (const char c : rest) {
        // Where char is signed, the bytes of a UTF-8 name from 0x80 up would be negative and would
        // wrongly count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char code[8];
            std::snprintf(code, sizeof code, "0x%02X", byte);
            fail(lineNumber, std::string("the SAVE-AS file name holds the control byte ") + code);
        }
    }
    request.fileName = std::string(rest);
    return request;
}

}  // namespace

// Sorts each line into one of three queues: window keys, requests or keys. The queues keep the
// order of the file, not of the trial numbers, and the take functions look only at the front, so
// an entry for an early trial written after a later one waits behind it.
KeyScript KeyScript::parse(std::string_view text) {
    KeyScript script;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        // The last line may lack its newline: end is then npos, substr takes all that is left, and
        // the text is emptied.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        line = trimmed(line);
        // A '#' opens a comment only at the start of a line; after a trial number, as in "5 #", it
        // is a key.
        if (line.empty() || line.front() == '#') continue;

        std::size_t digitsEnd = 0;
        while (digitsEnd < line.size() && !isBlank(line[digitsEnd])) ++digitsEnd;
        const std::string_view trialText = line.substr(0, digitsEnd);
        std::int64_t trial = 0;
        const auto [stop, error] = std::from_chars(trialText.data(), trialText.data() + trialText.size(),
                                                   trial);
        if (error == std::errc::result_out_of_range) fail(lineNumber, "the trial number is too large");
        // The sign is tested separately because from_chars accepts a minus for a signed type. So
        // "-3" is reported as no trial number, while 0 goes on to the range check below.
        if (error != std::errc() || stop != trialText.data() + trialText.size() ||
            trialText.front() == '-') {
            fail(lineNumber, "'" + std::string(trialText) + "' is not a trial number");
        }
        if (trial < 1) fail(lineNumber, "the trial number must be 1 or more");

        const std::string_view rest = trimmed(line.substr(digitsEnd));
        if (std::optional<WindowKey> windowKey = namedWindowKey(rest)) {
            script.windowKeys_.push_back(ScriptedWindowKey{trial, *windowKey});
            continue;
        }
        if (std::optional<ScriptedRequest> request = parseRequest(rest, trial, lineNumber)) {
            request->keysBefore = script.keys_.size();
            script.requests_.push_back(std::move(*request));
            continue;
        }
        // All characters of a quoted text get the same trial: 5 "ab" queues two keys for trial 5.
        for (std::string& key : parseKeys(rest, lineNumber)) {
            script.keys_.push_back(ScriptedKey{trial, std::move(key)});
        }
    }
    return script;
}

// A read failure is rethrown as std::runtime_error, the type parse throws for a bad line, so a
// caller can handle both alike.
KeyScript KeyScript::load(const std::filesystem::path& path) {
    // A FIFO, a device or a folder is refused at once rather than waited on or read without end.
    std::string contents;
    try {
        const FileDescriptor file = openRegularFileForReading(path);
        char chunk[65536];
        // A read of 0 bytes means the end of the file and ends the loop.
        while (const std::size_t got = readSome(file.get(), chunk, sizeof chunk)) {
            contents.append(chunk, got);
        }
    } catch (const FileFailure& failure) {
        throw std::runtime_error("cannot read the key script " + path.string() + ": " + failure.what());
    }
    return parse(contents);
}

// A key is due from its trial onwards, not only in it: one for trial 5 is still handed out at
// trial 7 if nothing took it before. Each call gives at most one key.
std::optional<std::string> KeyScript::takeDueKey(std::int64_t currentTrial) {
    if (keys_.empty() || keys_.front().trial > currentTrial) return std::nullopt;
    return takeNextKey();
}

// Gives the front key whatever its trial, so a key meant for a later trial can be used up early.
// Nothing comes back once the script is out of keys.
std::optional<std::string> KeyScript::takeNextKey() {
    if (keys_.empty()) return std::nullopt;
    std::string key = std::move(keys_.front().key);
    keys_.pop_front();
    // Increments the count that keysTaken_ points to, not the pointer. takeDueKey also passes
    // through here, so both ways of taking a key are counted once.
    ++*keysTaken_;
    return key;
}

// Follows the rule of takeDueKey on the separate queue and leaves keysTaken_ alone, in keeping
// with keysBefore, which leaves window keys out too.
std::optional<WindowKey> KeyScript::takeDueWindowKey(std::int64_t currentTrial) {
    if (windowKeys_.empty() || windowKeys_.front().trial > currentTrial) return std::nullopt;
    const WindowKey key = windowKeys_.front().key;
    windowKeys_.pop_front();
    return key;
}

}  // namespace codon
