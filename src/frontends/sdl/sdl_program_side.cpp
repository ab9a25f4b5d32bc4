// The window front-end on the program's thread: the host's hooks (keys, the bell, failures,
// progress, breeding's wait), each trial's turn under the pace, and the holds that keep a
// screen on show.
#include "frontends/sdl/sdl_window_state.h"

#include <SDL.h>

#include <iostream>
#include <string>
#include <string_view>

#include "frontends/shared/notices.h"
#include "frontends/shared/window_title.h"
#include "machine/charset.h"

namespace codon {

using namespace sdlwindow;

namespace {

constexpr milliseconds closingHold{3000};
constexpr milliseconds failureHold{2000};
constexpr milliseconds startupFailureHold{30000};
// A device that stops taking sound must not hold the program for good.
constexpr milliseconds bellQueueGrace{1000};

PaceCommand paceCommandFor(WindowKey key) {
    switch (key) {
    case WindowKey::pause:
        return PaceCommand::togglePause;
    case WindowKey::step:
        return PaceCommand::step;
    case WindowKey::slower:
        return PaceCommand::slower;
    case WindowKey::faster:
        break;
    }
    return PaceCommand::faster;
}

}  // namespace

// Holds the program before a trial while paused (a step lets one trial through) or while the
// pace says it is too soon. It returns, rather than throws, on the break key: the key step
// that follows ends the program where it always does.
void SdlFrontEnd::Impl::waitForTurn() {
    bool shown = false;
    for (;;) {
        const std::uint64_t controlSeen = link.controlSerial();
        PaceControl::Turn turn;
        {
            const std::lock_guard lock(paceMutex);
            const Clock::time_point now = Clock::now();
            turn = pace.turn(now);
            if (turn.go) pace.trialStarted(now);
        }
        if (turn.go || breakPending() || breedingAsked.exchange(false)) return;
        link.noteDrawn();
        if (!shown && turn.notBefore == Clock::time_point::max()) {
            // Paused: the window shows the screen as the last trial left it.
            link.publishIfDrawn(screen, plane);
            shown = true;
        }
        link.waitUntil(sliceEnd(turn.notBefore), screen, plane, false, controlSeen);
    }
}

void SdlFrontEnd::Impl::throwIfBreak() const {
    if (breakPending()) throw ProgramEnd{interruptExitStatus};
}

// Keys typed in the window come before the script's keys due now, as they were typed
// during the trial just ended.
void SdlFrontEnd::Impl::gatherKeys() { link.takeKeys(keys); }

// The next key that counts where the program asks; repeats that do not count are dropped. The
// script's keys are taken one at a time, only when the program takes them, so that the
// script's lines after a key wait for it as they do without a window.
std::optional<std::string> SdlFrontEnd::Impl::takeKey(KeyContext context) {
    while (!keys.empty()) {
        TypedKey key = std::move(keys.front());
        keys.pop_front();
        if (keyCounts(key, context)) return std::move(key.bytes);
    }
    if (options.script) return options.script->takeDueKey(currentTrial);
    return std::nullopt;
}

// Shows the screen until a new key comes, the break key is used or the time is up; the key
// that ends the wait is not kept, nor any before it.
void SdlFrontEnd::Impl::hold(milliseconds length) {
    link.noteDrawn();
    link.publish(screen, plane);
    const Clock::time_point end = Clock::now() + length;
    // Counted before the keys already typed are taken, so that one typed in between ends
    // the hold instead of being missed.
    const std::uint64_t arrivedBefore = link.keysArrived();
    link.takeKeys(keys);
    while (Clock::now() < end && !breakPending() && link.keysArrived() == arrivedBefore) {
        link.waitUntil(sliceEnd(end), screen, plane, true);
    }
    if (link.keysArrived() != arrivedBefore) {
        link.discardKeys();
        keys.clear();
    }
}

std::optional<std::string> SdlFrontEnd::pollKey() {
    Impl& s = *impl_;
    // The program has been drawing since its last call: this is where a frame is consistent.
    s.link.noteDrawn();
    s.link.serveSnapshot(s.screen, s.plane);
    s.throwIfBreak();
    s.gatherKeys();
    return s.takeKey(KeyContext::topLevel);
}

std::string SdlFrontEnd::waitKey() {
    Impl& s = *impl_;
    s.link.noteDrawn();
    for (;;) {
        s.throwIfBreak();
        s.gatherKeys();
        if (auto key = s.takeKey(KeyContext::dialog)) return *key;
        // While the program waits, the script's next key is taken whatever its trial; once the
        // script has run out the real keyboard still works.
        if (s.options.script) {
            if (auto key = s.options.script->takeNextKey()) return *key;
        }
        s.link.publishIfDrawn(s.screen, s.plane);
        s.link.waitUntil(sliceEnd(Clock::time_point::max()), s.screen, s.plane, true);
    }
}

void SdlFrontEnd::ringBell() {
    Impl& s = *impl_;
    if (s.muted.load(std::memory_order_acquire)) return;
    s.link.noteDrawn();
    // The previous beep ends first.
    const Clock::time_point giveUpAt = s.bellEndsAt + bellQueueGrace;
    for (;;) {
        s.link.serveSnapshot(s.screen, s.plane);
        s.throwIfBreak();
        const Clock::time_point now = Clock::now();
        const bool timeLeft = now < s.bellEndsAt;
        const bool soundLeft = s.bellPending && s.beep->stillQueued() && now < giveUpAt;
        if (!timeLeft && !soundLeft) break;
        s.link.publishIfDrawn(s.screen, s.plane);
        // The device's queue tells no one when it empties: look again each millisecond.
        const Clock::time_point until = timeLeft ? s.bellEndsAt : now + milliseconds(1);
        s.link.waitUntil(sliceEnd(until), s.screen, s.plane, false);
    }
    s.bellPending = s.beep->play();
    s.bellRings.fetch_add(1, std::memory_order_relaxed);
    // With no audio device the bell keeps its length in silence.
    s.bellEndsAt = Clock::now() + bellLength;
}

void SdlFrontEnd::reportFailure(std::string_view shiftJisMessage) {
    // Standard error gets the failure in English from the command line (a start-up failure, with
    // its file) or from runFailed.
    if (impl_->referenceLoaded) {
        // The caller has put the message on the text screen; give the user a moment to read it.
        impl_->hold(failureHold);
        return;
    }
    // The gene could not be read: the title says why in words a desktop user reads, beside the
    // screen's own message, until a key or the window's close (or half a minute) ends it.
    const std::string notice = startupFailureNotice(impl_->options.geneFileUtf8, shiftJisMessage,
                                                    impl_->options.samplesFolderUtf8);
    impl_->link.setTitle(notice);
    {
        // Also over the screen, with the screen's captions, for a window whose title is out of
        // sight; the screen's font holds ASCII only.
        std::string words = notice + " - any key quits";
        for (char& c : words) {
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        }
        const std::lock_guard lock(impl_->startupNoteMutex);
        impl_->startupNote = std::move(words);
    }
    impl_->link.noteDrawn();
    impl_->hold(startupFailureHold);
}

void SdlFrontEnd::runFailed(const std::string& problem) {
    std::cerr << "codon-garden: " << problem << '\n' << std::flush;
}

void SdlFrontEnd::recordingChanged(bool recording, const std::filesystem::path& logPath) {
    const std::lock_guard lock(impl_->recordingMutex);
    impl_->recordingLog = recording ? std::optional(logPath) : std::nullopt;
}

void SdlFrontEnd::recordLogStopped(const std::filesystem::path& logPath, const std::string& reason) {
    // Standard error has it from runFailed; the title says it where the window's user looks.
    showNotice(recordLogStoppedNotice(logPath.filename().string(), reason), recordLogStoppedNoticeLength);
}

void SdlFrontEnd::lineFeedGeneFile(const std::string& fileNameUtf8) {
    showNotice(lineFeedNotice(fileNameUtf8), lineFeedNoticeLength);
}

void SdlFrontEnd::trialStarting(std::int64_t trial) {
    Impl& s = *impl_;
    s.currentTrial = trial;
    s.trialsStarted.store(trial, std::memory_order_relaxed);
    if (s.options.script) {
        while (auto key = s.options.script->takeDueWindowKey(trial)) s.applyPace(paceCommandFor(*key));
    }
    // An F3 from before this trial is taken at its step between trials anyway; only one pressed
    // while the run waits lets it go there.
    s.breedingAsked.store(false, std::memory_order_release);
    if (s.runsFreely.load(std::memory_order_acquire)) return;
    s.waitForTurn();
}

void SdlFrontEnd::referenceChanged(const GeneRecord&, float, std::uint32_t, ReferenceChange) {
    impl_->referenceLoaded = true;
}

void SdlFrontEnd::geneRenamed(const GeneRecord& record) {
    impl_->link.setTitle(shiftJisToUtf8(record.geneName));
}

void SdlFrontEnd::broodChanged(const Brood* brood) {
    if (impl_->brood) impl_->brood->setBrood(brood);
    impl_->link.noteDrawn();
}

void SdlFrontEnd::awaitChoice() {
    Impl& s = *impl_;
    s.link.noteDrawn();
    s.throwIfBreak();
    // Without requests no click can ever come: the run ends as a script out of keys does.
    if (!s.options.requests) throw ProgramEnd{0};
    const std::uint64_t controlSeen = s.link.controlSerial();
    s.link.publishIfDrawn(s.screen, s.plane);
    s.link.waitUntil(sliceEnd(Clock::time_point::max()), s.screen, s.plane, false, controlSeen);
}

void SdlFrontEnd::geneSaved(const std::filesystem::path& file,
                            const std::optional<std::filesystem::path>& keptOld) {
    const std::string kept = keptOld ? keptOld->string() : std::string();
    impl_->notice.show(savedNotice(file.filename().string(),
                                   keptOld ? std::optional<std::string_view>(kept) : std::nullopt),
                       shortNoticeLength);
}

void SdlFrontEnd::setEndingAfterDisplayLoss(std::function<int()> ending) {
    impl_->endingAfterDisplayLoss = std::move(ending);
}

void SdlFrontEnd::holdClosingScreen() { impl_->hold(closingHold); }

void SdlFrontEnd::showNotice(std::string utf8, std::chrono::milliseconds length) {
    impl_->notice.show(std::move(utf8), length);
}

std::optional<DroppedGene> SdlFrontEnd::droppedGene() const { return impl_->dropped; }

}  // namespace codon
