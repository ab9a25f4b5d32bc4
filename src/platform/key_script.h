// A key script: keys given ahead of time, each made available at the key step of a numbered
// trial, for headless runs, tests and scripted demos.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace codon {

struct ScriptedKey {
    std::int64_t trial = 0;  // 1 is the first trial after start-up
    std::string key;         // one key: a byte, or a double-byte character's two bytes
};

// Keys that belong to the window rather than to the program: they produce no key byte, and a
// run without a window ignores them.
enum class WindowKey { pause, step, slower, faster };

struct ScriptedWindowKey {
    std::int64_t trial = 0;
    WindowKey key = WindowKey::pause;
};

class KeyScript {
public:
    // Lines "TRIAL KEY"; blank lines and lines starting with '#' ignored. KEY is one printable
    // ASCII character, SPACE, ESC, ENTER, LEFT, RIGHT, UP, DOWN, BACKSPACE, a double-quoted
    // UTF-8 text typed character by character, or one of the window's keys F5 (also PAUSE),
    // F6, F7 and F8. Throws std::runtime_error naming the line.
    static KeyScript parse(std::string_view text);
    static KeyScript load(const std::filesystem::path& path);

    // The next key due at or before this trial, taken from the script.
    std::optional<std::string> takeDueKey(std::int64_t currentTrial);
    // The next key whatever its trial, for a program that waits for a key.
    std::optional<std::string> takeNextKey();
    bool empty() const { return keys_.empty(); }

    // The window's keys are a list of their own, in script order, so that the program's keys
    // never wait behind them: the next one due at or before this trial.
    std::optional<WindowKey> takeDueWindowKey(std::int64_t currentTrial);

private:
    std::deque<ScriptedKey> keys_;
    std::deque<ScriptedWindowKey> windowKeys_;
};

}  // namespace codon
