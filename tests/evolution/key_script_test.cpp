// Key scripts: the line format, named and typed keys, errors naming the line, and keys by trial.
#include "evolution/key_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "machine/keyboard.h"

namespace codon {
namespace {

// Every key of a script with its trial, in order, as they would be handed out.
std::vector<ScriptedKey> drain(KeyScript script) {
    // Keys are recorded with the trial at which they were handed out, which is not the one written
    // on their line when an earlier line held them back: for "3 a" followed by "1 b", both would
    // be listed at trial 3.
    std::vector<ScriptedKey> keys;
    // The count starts at 1 because no line may name trial 0. The loop ends when the script has no
    // program keys left, so a line for trial n costs n rounds.
    for (std::int64_t trial = 1; !script.empty(); ++trial) {
        while (std::optional<std::string> key = script.takeDueKey(trial)) keys.push_back({trial, *key});
    }
    return keys;
}

// Goes by takeNextKey, so the trials on the lines play no part. Use drain where the trial matters.
std::vector<std::string> keysOf(KeyScript script) {
    std::vector<std::string> keys;
    while (std::optional<std::string> key = script.takeNextKey()) keys.push_back(*key);
    return keys;
}

// Names are upper case, while a single character stands for itself in either case. A lone quote
// mark is the quote key, not the start of a text, and a tab separates as well as a blank and may
// trail the line.
TEST(KeyScript, KeysByName) {
    struct Case {
        const char* line;
        std::string key;
    };
    const std::vector<Case> cases = {
        {"1 SPACE", " "},
        {"1 ESC", std::string(1, keycode::escape)},
        {"1 ENTER", std::string(1, keycode::enter)},
        {"1 LEFT", std::string(1, keycode::left)},
        {"1 RIGHT", std::string(1, keycode::right)},
        {"1 UP", std::string(1, keycode::up)},
        {"1 DOWN", std::string(1, keycode::down)},
        {"1 BACKSPACE", std::string(1, keycode::backspace)},
        {"1 K", "K"},
        {"1 k", "k"},
        {"1 #", "#"},  // a comment starts a line, not a key
        {"1 \"", "\""},
        {"1 ~", "~"},
        {"1\tENTER\t", std::string(1, keycode::enter)},
    };
    // Comparing with a list of one also catches a line that gives its key twice or gives nothing.
    for (const Case& c : cases)
        EXPECT_EQ(keysOf(KeyScript::parse(c.line)), std::vector<std::string>{c.key}) << c.line;
}

// The script is UTF-8, but keys come out as the machine's Shift-JIS bytes. A double-byte character
// is one key of two bytes (生 gives 90 B6) and half-width ｶ is one key of one byte. The text closes
// at the last quote mark of the line, so the one inside "A"B" is typed like a letter.
TEST(KeyScript, QuotedTextIsTypedOneKeyPerCharacter) {
    struct Case {
        const char* line;
        std::vector<std::string> keys;
    };
    const std::vector<Case> cases = {
        {"3 \"ABC\"", {"A", "B", "C"}},           {"3 \"a b\"", {"a", " ", "b"}},
        {"3 \"生命\"", {"\x90\xB6", "\x96\xBD"}}, {"3 \"xｶ漢\"", {"x", "\xB6", "\x8A\xBF"}},
        {"3 \"A\"B\"", {"A", "\"", "B"}},
    };
    for (const Case& c : cases) {
        KeyScript script = KeyScript::parse(c.line);
        EXPECT_EQ(keysOf(script), c.keys) << c.line;
    }
    // All of a text's keys come at its trial.
    const std::vector<ScriptedKey> keys = drain(KeyScript::parse("4 \"ab\""));
    // Fatal, because the two lines below index the vector.
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].trial, 4);
    EXPECT_EQ(keys[1].trial, 4);
}

TEST(KeyScript, CommentsBlankLinesAndLineEndsAreSkipped) {
    // Mixes both line ends, since a carriage return left on a line would spoil the key name before
    // it. A # after leading blanks still starts a comment, unlike the # that follows a trial
    // number.
    const std::string text =
        "# a demo\r\n"
        "\r\n"
        "   \n"
        "  # indented comment\n"
        "2 SPACE\r\n"
        "10 K\n"
        "\t\n"
        "10 ESC";  // no line end at the end
    // With drain, the trial is checked as well: K and ESC share trial 10 and must come out in the
    // order of their lines.
    const std::vector<ScriptedKey> keys = drain(KeyScript::parse(text));
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].trial, 2);
    EXPECT_EQ(keys[0].key, " ");
    EXPECT_EQ(keys[1].trial, 10);
    EXPECT_EQ(keys[1].key, "K");
    EXPECT_EQ(keys[2].trial, 10);
    EXPECT_EQ(keys[2].key, std::string(1, keycode::escape));
}

// The trial must be plain digits from 1 up, without a sign, and a number too large to hold is
// refused rather than wrapped. Skipped lines count too: in "# fine", blank, "0 K" the bad line is
// the third.
TEST(KeyScript, MalformedLinesAreRefusedNamingTheLine) {
    struct Case {
        std::string text;
        std::string messageStart;
    };
    const std::vector<Case> cases = {
        {"K", "key script line 1: "},
        {"1", "key script line 1: "},
        {"# fine\n\n0 K", "key script line 3: "},
        {"-1 K", "key script line 1: "},
        {"+1 K", "key script line 1: "},
        {"1x K", "key script line 1: "},
        {"99999999999999999999999 K", "key script line 1: "},
        {"1 K\n2 KK", "key script line 2: "},
        {"1 esc", "key script line 1: "},
        {"1 \"abc", "key script line 1: "},
        {"1 \"\"", "key script line 1: "},
        {"1 \"caf\xC3\xA9\"", "key script line 1: "},  // é: not in code page 932
        {"1 \"\xF0\x9F\x98\x80\"", "key script line 1: "},  // an emoji
        {"1 \"\xFF\"", "key script line 1: "},  // not UTF-8
        {"1 \xC3\xA9", "key script line 1: "},
        {"1 A B", "key script line 1: "},
    };
    for (const Case& c : cases) {
        // Another type of exception is not caught here and fails the test, so the type is part of
        // what is checked.
        try {
            KeyScript::parse(c.text);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const std::runtime_error& error) {
            // rfind with position 0 can match only at the very start, which makes this a "starts
            // with" test.
            EXPECT_EQ(std::string(error.what()).rfind(c.messageStart, 0), 0u)
                << c.text << " -> " << error.what();
        }
    }
}

// The bad character stands behind good ones and on the second line, so the message has to find
// both the line and the place in the text.
TEST(KeyScript, TheRefusedCharacterIsNamed) {
    try {
        KeyScript::parse("1 A\n7 \"ab\xC3\xA9\"");
        FAIL() << "accepted";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        EXPECT_EQ(message.rfind("key script line 2: ", 0), 0u) << message;
        // The character must appear as the UTF-8 bytes it had in the script, here C3 A9 for é.
        EXPECT_NE(message.find("\xC3\xA9"), std::string::npos) << message;
    }
}

// Just the front entry is looked at. An entry for a late trial therefore holds back those behind
// it, even when their own trial has passed: b, written for trial 1, waits until a is taken at
// trial 3.
TEST(KeyScript, KeysComeDueInFileOrder) {
    KeyScript script = KeyScript::parse("3 a\n1 b\n5 c\n5 d\n");
    EXPECT_FALSE(script.takeDueKey(2).has_value());  // the front entry is for trial 3
    EXPECT_EQ(script.takeDueKey(3), "a");
    EXPECT_EQ(script.takeDueKey(3), "b");  // trial 1 is long past
    EXPECT_FALSE(script.takeDueKey(4).has_value());
    // Both c and d are due by trial 9, but one call hands out one key. A caller that wants all the
    // due keys has to ask until it gets nothing.
    EXPECT_EQ(script.takeDueKey(9), "c");
    EXPECT_FALSE(script.empty());
    EXPECT_EQ(script.takeDueKey(9), "d");
    EXPECT_TRUE(script.empty());
    EXPECT_FALSE(script.takeDueKey(100).has_value());
}

TEST(KeyScript, TakeNextKeyIgnoresTheTrial) {
    KeyScript script = KeyScript::parse("1000 x\n5 y");
    EXPECT_EQ(script.takeNextKey(), "x");
    // Taking x out of turn does not make y due: y is for trial 5 and this asks at 4. The next line
    // gets it all the same, because takeNextKey does not look at trials.
    EXPECT_FALSE(script.takeDueKey(4).has_value());
    EXPECT_EQ(script.takeNextKey(), "y");
    EXPECT_FALSE(script.takeNextKey().has_value());
}

// F5 and PAUSE both mean pause, F6 step, F7 slower and F8 faster. They wait in a queue of their
// own, with the same rule of coming due.
TEST(KeyScript, WindowKeysAreKeptApartFromTheProgramsKeys) {
    KeyScript script = KeyScript::parse(
        "2 F5\n"
        "2 K\n"
        "2 F6\n"
        "3 F\n"  // the letter, not a window key
        "4 PAUSE\n"
        "4 F7\n"
        "9 F8\n");
    // The program's keys never wait behind the window's, nor are they mixed with them.
    EXPECT_EQ(script.takeDueKey(2), "K");
    EXPECT_EQ(script.takeNextKey(), "F");
    // empty() speaks for the program's keys alone: the five window keys of this script are still
    // waiting here.
    EXPECT_TRUE(script.empty());

    struct Due {
        std::int64_t trial;
        std::vector<WindowKey> keys;
    };
    // One script serves all the rows in turn, so each row lists what came due since the row
    // before. Asking at trial 8 gives both keys of trial 4, late but in order.
    const std::vector<Due> dues = {
        {1, {}},
        {2, {WindowKey::pause, WindowKey::step}},
        {3, {}},
        {8, {WindowKey::pause, WindowKey::slower}},
        {9, {WindowKey::faster}},
        {10, {}},
    };
    for (const Due& due : dues) {
        std::vector<WindowKey> taken;
        while (std::optional<WindowKey> key = script.takeDueWindowKey(due.trial)) taken.push_back(*key);
        EXPECT_EQ(taken, due.keys) << "trial " << due.trial;
    }

    // Named as the other keys are: upper case only, and nothing but the keys the window takes.
    for (const char* line : {"1 f5", "1 F9", "1 F11", "1 Pause"}) {
        EXPECT_THROW(KeyScript::parse(line), std::runtime_error) << line;
    }
}

TEST(KeyScript, AnEmptyScriptHasNoKeys) {
    // Skipped lines leave nothing behind, so a script of comments is valid and simply empty, not
    // an error.
    KeyScript script = KeyScript::parse("# nothing\n\n");
    EXPECT_TRUE(script.empty());
    EXPECT_FALSE(script.takeNextKey().has_value());
}

TEST(KeyScript, LoadsAFileAndNamesOneItCannotRead) {
    // The process id in the folder's name keeps test processes that run at the same time out of
    // each other's files.
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("codon-key-script-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path path = folder / "keys.txt";
    // The stream is a temporary, destroyed at the end of this statement, so the file is written
    // out and closed before load opens it.
    std::ofstream(path, std::ios::binary) << "2 ESC\n2 RIGHT\n2 ENTER\n";
    KeyScript script = KeyScript::load(path);
    // The bytes are spelled out instead of using the keycode names, which pins the values
    // themselves.
    EXPECT_EQ(keysOf(script), (std::vector<std::string>{"\x1B", "\x1C", "\r"}));

    const std::filesystem::path missing = folder / "missing.txt";
    try {
        KeyScript::load(missing);
        ADD_FAILURE() << "loaded a missing file";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("missing.txt"), std::string::npos) << error.what();
    }
    // The checks above are non-fatal, so a failed one still gets here and the folder is removed.
    std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace codon

namespace codon {
namespace {

// A request is no key: it goes into a list of its own, together with the number of keys that stand
// before it in the script.
TEST(KeyScript, BranchAndSaveAsLinesAreRequestsBesideTheKeys) {
    KeyScript script = KeyScript::parse(
        "1 K\n"
        "40 BRANCH 12\n"
        "40 SAVE-AS 3 pool/ANC\n"
        "41 SAVE-AS 0 \"with space\"\n"
        "45\tBRANCH\t0\t\n"
        "45 \"ab\"\n"
        "46 BRANCH-NEW 7\n"
        "50 B\n");
    std::deque<ScriptedRequest> requests = script.takeRequests();
    // Fatal, since the loop below indexes the expected rows by the number of requests found.
    ASSERT_EQ(requests.size(), 5u);
    using Kind = ScriptedRequest::Kind;
    const struct {
        std::int64_t trial;
        Kind kind;
        std::size_t index;
        const char* fileName;
        // BRANCH 0 stands before "ab" and counts K alone, giving 1. BRANCH-NEW comes after it and
        // counts K, a and b, giving 3.
        std::size_t keysBefore;  // each typed character is a key of its own
    } expected[] = {
        {40, Kind::branch, 12, "", 1},          {40, Kind::saveAs, 3, "pool/ANC", 1},
        {41, Kind::saveAs, 0, "with space", 1}, {45, Kind::branch, 0, "", 1},
        {46, Kind::branchAnew, 7, "", 3},
    };
    for (std::size_t k = 0; k < requests.size(); ++k) {
        EXPECT_EQ(requests[k].trial, expected[k].trial) << k;
        EXPECT_EQ(requests[k].kind, expected[k].kind) << k;
        EXPECT_EQ(requests[k].historyIndex, expected[k].index) << k;
        // One side is a std::string, so the text is compared and not the pointer. Quotes around a
        // name are dropped, and a branch has an empty name.
        EXPECT_EQ(requests[k].fileName, expected[k].fileName) << k;
        EXPECT_EQ(requests[k].keysBefore, expected[k].keysBefore) << k;
    }
    EXPECT_TRUE(script.takeRequests().empty()) << "taken once";
    // The largest index a trial's history can hold is taken.
    EXPECT_EQ(KeyScript::parse("3000 BRANCH 2999\n").takeRequests().front().historyIndex, 2999u);
    // The keys are untouched by the requests among them.
    EXPECT_EQ(keysOf(std::move(script)), (std::vector<std::string>{"K", "a", "b", "B"}));
}

// The index must be smaller than the line's trial: at trial 3000, 2999 is taken and 3000 refused.
// Command words must match whole, so BRANCH-NEWER is not read as BRANCH-NEW.
TEST(KeyScript, MalformedRequestsAreRefusedNamingTheLine) {
    // The text with the zero byte is built with its length of 16. From the literal alone the
    // string would stop at that byte and become "10 SAVE-AS 0 A", a valid line.
    const std::vector<std::string> texts = {
        "1 BRANCH",
        "1 BRANCH x",
        "1 BRANCH -1",
        "1 BRANCH 2 3",
        "1 SAVE-AS 2",
        "1 SAVE-AS ANC",
        "1 SAVE-AS 2 \"\"",
        "1 BRANCH 99999999999999999999999",
        "1 BRANCH-NEW",
        "1 BRANCH-NEW 0 1",
        "3000 BRANCH-NEW 3000",
        "1 BRANCH-NEWER 0",
        // An index no history can hold by the line's trial (one individual per trial at most),
        // and control bytes in a name to be written.
        "3000 BRANCH 99999",
        "3000 BRANCH 3000",
        "10 SAVE-AS 10 A",
        std::string("10 SAVE-AS 0 A\0B", 16),
        "10 SAVE-AS 0 A\tB",
        "10 SAVE-AS 0 \"A\x7f\"",
    };
    for (const std::string& text : texts) {
        try {
            KeyScript::parse("1 K\n" + text);
            ADD_FAILURE() << "accepted: " << text;
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()).rfind("key script line 2: ", 0), 0u)
                << text << " -> " << error.what();
        }
    }
}

// What passes the requests on reads the count after the script has moved to its front-end.
TEST(KeyScript, TheKeysTakenAreCountedWhereverTheScriptIs) {
    KeyScript script = KeyScript::parse("1 K\n1 BREED\n2 \"ab\"\n9 ESC\n");
    // The counter is shared, not a copy of the number. That is why it can be fetched before the
    // move and still follow the takes made through the moved script.
    const std::shared_ptr<const std::size_t> taken = script.keysTaken();
    KeyScript moved = std::move(script);
    EXPECT_EQ(*taken, 0u);
    EXPECT_EQ(moved.takeDueKey(1), "K");
    // The next key is a, for trial 2. The BREED line between gives no key and adds nothing to the
    // count.
    EXPECT_FALSE(moved.takeDueKey(1).has_value());
    EXPECT_EQ(*taken, 1u) << "a key not due is not taken";
    EXPECT_EQ(moved.takeDueKey(5), "a");
    EXPECT_EQ(moved.takeNextKey(), "b");
    EXPECT_EQ(moved.takeNextKey(), std::string(1, keycode::escape));
    EXPECT_FALSE(moved.takeNextKey().has_value());
    // K, a, b and ESC make four. Both ways of taking a key count, and the last call, which found
    // nothing, does not.
    EXPECT_EQ(*taken, 4u);
}

}  // namespace
}  // namespace codon
