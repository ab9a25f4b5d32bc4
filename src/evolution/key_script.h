// A key script: keys given ahead of time, each made available at the key step of a numbered
// trial, for headless runs, tests and scripted demos.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace codon {

struct ScriptedKey {
    std::int64_t trial = 0;  // 1 is the first trial after start-up
    std::string key;  // one key: a byte, or a double-byte character's two bytes
};

// Keys that belong to the window rather than to the program: they produce no key byte, and a
// run without a window ignores them.
enum class WindowKey { pause, step, slower, faster };

struct ScriptedWindowKey {
    std::int64_t trial = 0;
    WindowKey key = WindowKey::pause;
};

// A change of the run that a script asks for beside its keys: branch from, or save, the
// individual at an index of the run's history (0 is the loaded gene, then one per acceptance);
// or breed by eye: start or end breeding, pick a tile of the brood on show, pass it over.
// branch replays the trials after the individual as they first ran; branchAnew goes on from it
// with the generator as it is, into a future of its own.
struct ScriptedRequest {
    enum class Kind { branch, branchAnew, saveAs, breed, pick, again, keep, undo };
    std::int64_t trial = 0;  // made at the key step of this trial
    Kind kind = Kind::branch;
    std::size_t historyIndex = 0;
    std::string fileName;  // saveAs only: UTF-8, as written in the script
    std::size_t tile = 0;  // pick and keep: 1 is the first tile; undo: how many picks
    // The keys written before this line: it waits until the program has taken them, so that
    // the lines of one trial act in the script's order (a K before a BREED records the pick).
    std::size_t keysBefore = 0;
};

class KeyScript {
public:
    // Lines "TRIAL KEY"; blank lines and lines starting with '#' ignored. KEY is one printable
    // ASCII character, SPACE, ESC, ENTER, LEFT, RIGHT, UP, DOWN, BACKSPACE, a double-quoted
    // UTF-8 text typed character by character, or one of the window's keys F5 (also PAUSE),
    // F6, F7 and F8. Lines "TRIAL BRANCH INDEX", "TRIAL BRANCH-NEW INDEX" and "TRIAL SAVE-AS
    // INDEX NAME" are requests
    // rather than keys, and so are the breeding lines "TRIAL BREED" (start or end breeding),
    // "TRIAL PICK J" (tile J, 1 the first), "TRIAL AGAIN" (another brood), "TRIAL KEEP J"
    // (tile J written as a gene file under a fresh name) and "TRIAL UNDO" or "TRIAL UNDO N"
    // (the last pick, or the last N, taken back); while a brood is
    // on show the next of these is taken whatever its trial. The whole script is checked here,
    // so that a mistake stops the run before it starts: unknown words, malformed numbers, an
    // index the history cannot hold by the line's trial (at most one individual per trial), a
    // control byte in a SAVE-AS name. Throws std::runtime_error naming the line.
    static KeyScript parse(std::string_view text);
    static KeyScript load(const std::filesystem::path& path);

    // The next key due at or before this trial, taken from the script.
    std::optional<std::string> takeDueKey(std::int64_t currentTrial);
    // How many keys have been taken from the script so far, by whoever holds it now: shared,
    // so that what passes the script's requests on can hold each one until the keys before it
    // are taken, wherever the script has been moved to.
    std::shared_ptr<const std::size_t> keysTaken() const { return keysTaken_; }
    // The next key whatever its trial, for a program that waits for a key.
    std::optional<std::string> takeNextKey();
    bool empty() const { return keys_.empty(); }

    // The window's keys are a list of their own, in script order, so that the program's keys
    // never wait behind them: the next one due at or before this trial.
    std::optional<WindowKey> takeDueWindowKey(std::int64_t currentTrial);

    // The script's requests, in order, taken out of it.
    std::deque<ScriptedRequest> takeRequests() { return std::move(requests_); }

private:
    std::deque<ScriptedKey> keys_;
    std::deque<ScriptedWindowKey> windowKeys_;
    std::deque<ScriptedRequest> requests_;
    std::shared_ptr<std::size_t> keysTaken_ = std::make_shared<std::size_t>(0);
};

}  // namespace codon
