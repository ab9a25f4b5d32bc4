// The browser front-end.
#include "frontends/web/web_front_end.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <fstream>
#include <charconv>
#include <iostream>
#include <iterator>
#include <variant>

#include "genefile/dna_file.h"
#include "genefile/file_names.h"
#include "machine/charset.h"
#include "pictures/creature_picture.h"
#include "pictures/explain_overlay.h"
#include "display/screen_image.h"
#include "display/screen_dump.h"
#include "machine/graphics_plane.h"
#include "machine/interrupt.h"
#include "evolution/platform_hooks.h"
#include "machine/text_screen.h"
#include "frontends/web/insight_json.h"
#include "frontends/shared/failure_words.h"
#include "frontends/shared/notices.h"
#include "frontends/shared/typed_keys.h"
#include "frontends/web/web_brood.h"
#include "frontends/web/web_bridge.h"
#include "frontends/web/web_captions.h"

namespace codon {

namespace {
// Keys and pace changes reach the worker only while it gives the browser a turn: often enough
// that typing feels immediate, seldom enough that the turns cost the run little.
constexpr double yieldEveryMs = 8;
// The clock is read about this often while the run goes freely: reading it at every call costs
// a trial of a short gene a good part of its time.
constexpr double clockReadEveryMs = 1;
constexpr int mostCallsBetweenClockReads = 4096;
// The longest single sleep while waiting, so that the page's requests are served promptly.
constexpr int longestWaitMs = 16;
constexpr double bellLengthMs = 100;
}  // namespace

WebFrontEnd::WebFrontEnd(TextScreen& screen, GraphicsPlane& plane, KeyScript script,
                         std::filesystem::path folder, bool keepRecovery)
    : screen_(screen),
      plane_(plane),
      script_(std::move(script)),
      folder_(std::move(folder)),
      keepRecovery_(keepRecovery) {
    readClock();
    lastYieldMs_ = nowMs_;
    // The page's start message has set the controls' state before the program started.
    takeRequests();
}

WebFrontEnd::Clock::time_point WebFrontEnd::clockNow() const {
    return Clock::time_point{} +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(nowMs_));
}

void WebFrontEnd::readClock() {
    nowMs_ = web::nowMs();
    // As many calls between reads as keep them about clockReadEveryMs apart.
    const double since = nowMs_ - lastClockReadMs_;
    if (since < clockReadEveryMs / 2 && callsBetweenClockReads_ < mostCallsBetweenClockReads) {
        callsBetweenClockReads_ *= 2;
    } else if (since > clockReadEveryMs * 2 && callsBetweenClockReads_ > 1) {
        callsBetweenClockReads_ /= 2;
    }
    lastClockReadMs_ = nowMs_;
    callsUntilClockRead_ = callsBetweenClockReads_;
}

void WebFrontEnd::service(bool readClockNow) {
    if (!readClockNow && --callsUntilClockRead_ > 0) return;
    readClock();
    if (nowMs_ - lastYieldMs_ >= yieldEveryMs) yieldFor(0);
    serveTimers();
}

void WebFrontEnd::yieldFor(int ms) {
    web::yieldToBrowser(ms);
    readClock();
    lastYieldMs_ = nowMs_;
    takeRequests();
}

void WebFrontEnd::takeRequests() {
    const int requests = web::takeRequests();
    muted_ = (requests & web::request::mute) != 0;
    const Clock::time_point now = clockNow();
    pace_.setPaused((requests & web::request::paused) != 0, now);
    if (requests & web::request::step) pace_.apply(PaceCommand::step, now);
    pace_.setTrialsPerSecond(web::trialsPerSecond(), now);
    for (TypedKey typed = web::takeTypedKey(); !typed.bytes.empty(); typed = web::takeTypedKey()) {
        if (std::optional<std::string> key = keyForTypedText(typed.bytes))
            keys_.push_back(TypedKey{std::move(*key), typed.repeat});
    }
    if (requests & web::request::breakRun) throw ProgramEnd{interruptExitStatus};
    if ((requests & web::request::insight) && insight_) sendInsight();
    if (requests & web::request::lineage) serveLineage();
    captionsWanted_ = (requests & web::request::captions) != 0;
    if (!captionsWanted_) captionsSent_.reset();
    if (requests & web::request::frame) {
        const bool blinkLit = (requests & web::request::blinkLit) != 0;
        if (drawnSinceFrame_ || (frameBlinks_ && blinkLit != frameBlinkLit_)) {
            sendFrame(blinkLit, false);
        } else {
            web::postFrameUnchanged();
        }
    }
    // Captions just turned on are sent at once, whether or not a frame is.
    if (captionsWanted_ && !captionsSent_) sendCaptions();
}

void WebFrontEnd::serveTimers() {
    const Clock::time_point now = clockNow();
    if (keepRecovery_ && recoverySchedule_.due(now)) sendRecoveryCopy();
    if (recording_ && now - recordLogLookedAt_ >= RecordLogGrowth::lookEvery) {
        recordLogLookedAt_ = now;
        recordLogGrowth_.sample(now, web::recordLogSize());
        sendTitle();
    }
    if (now >= notice_.endsAt()) sendTitle();
}

void WebFrontEnd::sendRecoveryCopy() {
    // The reference as Save would write it, under its own name.
    web::postRecoveryCopy(shiftJisToUtf8(recoveryRecord_.geneName + ".DNA"),
                          geneFileBytes(recoveryRecord_.birthGeneration, recoveryRecord_.parentName,
                                        recoveryRecord_.dna),
                          recoveryLifeValue_, currentTrial_);
    recoverySchedule_.kept(clockNow());
}

void WebFrontEnd::sendTitle() {
    std::string note = recording_
                           ? recordingNote(recordLogGrowth_.bytes(), recordLogGrowth_.bytesPerSecond())
                           : "";
    if (std::string news = notice_.current(clockNow()); !news.empty()) {
        note = note.empty() ? news : note + " \xE2\x80\x94 " + news;
    }
    const std::string title = windowTitle(titleName_, note, false);
    if (title == titleSent_) return;
    web::postTitle(title);
    titleSent_ = title;
}

void WebFrontEnd::sendInsight() {
    // The page asks only while its panel is open, so the mutant is kept only then.
    const InsightSnapshot snapshot = insight_->snapshot(true);
    if (!referenceTerms_ || snapshot.referenceGeneration != referenceTermsGeneration_ ||
        snapshot.referenceDna != referenceTermsDna_) {
        referenceTerms_ = lifeValueTerms(snapshot.referenceDna);
        referenceTermsGeneration_ = snapshot.referenceGeneration;
        referenceTermsDna_ = snapshot.referenceDna;
    }
    if (snapshot.mutantKnown && (!mutantTerms_ || snapshot.mutantDna != mutantTermsDna_)) {
        mutantTerms_ = lifeValueTerms(snapshot.mutantDna);
        mutantTermsDna_ = snapshot.mutantDna;
    }
    InsightExtras extras;
    extras.referenceTerms = referenceTerms_;
    if (snapshot.mutantKnown) extras.mutantTerms = mutantTerms_;
    if (history_) {
        extras.lineageSize = history_->size();
        extras.lineageCurrent = history_->currentIndex();
    }
    web::postInsight(insightJson(snapshot, extras));
}

namespace {

// "show I", "explain I", "branch I" (a new future), "replay I" or "save I NAME": the page's
// lineage requests, NAME in UTF-8.
struct LineageCommand {
    std::string verb;
    std::size_t index = 0;
    std::string name;
};

std::optional<LineageCommand> parseLineageCommand(const std::string& text) {
    LineageCommand command;
    const std::size_t verbEnd = text.find(' ');
    if (verbEnd == std::string::npos) return std::nullopt;
    command.verb = text.substr(0, verbEnd);
    const std::size_t indexEnd = std::min(text.find(' ', verbEnd + 1), text.size());
    const char* first = text.data() + verbEnd + 1;
    const char* last = text.data() + indexEnd;
    const auto [end, error] = std::from_chars(first, last, command.index);
    if (error != std::errc{} || end != last || first == last) return std::nullopt;
    if (indexEnd < text.size()) command.name = text.substr(indexEnd + 1);
    return command;
}

// "breed", "again" or "pick K" (K 0 for the first tile): the page's breeding requests.
bool serveBreeding(RunRequests& requests, const std::string& text) {
    if (text == "breed") {
        requests.requestBreeding();
        return true;
    }
    if (text == "again") {
        requests.requestAnotherBrood();
        return true;
    }
    if (text.rfind("pick ", 0) != 0) return false;
    std::size_t tile = 0;
    const char* first = text.data() + 5;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, tile);
    if (error == std::errc{} && end == last && first != last) requests.requestPick(tile);
    return true;
}

// The picture as the canvas takes it, four bytes a pixel.
std::vector<std::uint8_t> rgbaOf(const RgbImage& picture) {
    const std::size_t pixels = static_cast<std::size_t>(picture.width) * picture.height;
    std::vector<std::uint8_t> rgba(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        rgba[i * 4] = picture.rgb[i * 3];
        rgba[i * 4 + 1] = picture.rgb[i * 3 + 1];
        rgba[i * 4 + 2] = picture.rgb[i * 3 + 2];
        rgba[i * 4 + 3] = 255;
    }
    return rgba;
}

}  // namespace

void WebFrontEnd::broodChanged(const Brood* brood) {
    noteDrawn();
    web::postBrood(brood);
}

void WebFrontEnd::awaitChoice() {
    noteDrawn();
    service(true);
    // The page's tap arrives as a lineage command, served from the browser's turn.
    yieldFor(longestWaitMs);
}

void WebFrontEnd::serveLineage() {
    for (std::string text = web::takeLineageCommand(); !text.empty(); text = web::takeLineageCommand()) {
        if (!history_ || !requests_) continue;
        if (serveBreeding(*requests_, text)) continue;
        const std::optional<LineageCommand> command = parseLineageCommand(text);
        if (!command) continue;
        if (command->verb == "show") {
            // The page may ask for an individual a branch has just made unreachable: only one
            // past the end is ever asked for, and nothing is sent for it.
            if (command->index < history_->size()) sendIndividual(command->index);
        } else if (command->verb == "explain") {
            if (command->index < history_->size()) sendExplanation(command->index);
        } else if (command->verb == "branch") {
            requests_->requestBranchAnew(command->index);
        } else if (command->verb == "replay") {
            requests_->requestBranch(command->index);
        } else if (command->verb == "save" && !command->name.empty()) {
            // File names in the worker's folder are UTF-8, the host's encoding here.
            requests_->requestSaveAs(command->index, command->name);
        }
    }
}

void WebFrontEnd::sendIndividual(std::size_t index) {
    const std::string dna = history_->dnaAt(index);
    const RgbImage picture = creaturePicture(dna, 1);
    const std::vector<std::uint8_t> rgba = rgbaOf(picture);
    web::postIndividual(individualJson(index, history_->parentOf(index), history_->entry(index), dna,
                                       lifeValueTerms(dna)),
                        rgba.data(), picture.width, picture.height);
}

// As render --explain draws it, at its own scale.
void WebFrontEnd::sendExplanation(std::size_t index) {
    const RgbImage picture = explainPicture(history_->dnaAt(index), defaultExplainScale);
    const std::vector<std::uint8_t> rgba = rgbaOf(picture);
    web::postExplanation(index, rgba.data(), picture.width, picture.height);
}

std::optional<RunChange> WebFrontEnd::takeRunChange() {
    // The run has made the change handed out last; a save-as has written its file by now.
    for (const std::string& fileName : savedAs_) sendSavedFile(fileName);
    savedAs_.clear();
    if (!requests_) return std::nullopt;
    std::optional<RunChange> change = requests_->takeRunChange();
    if (change) {
        if (const auto* saveAs = std::get_if<SaveAsChange>(&*change)) {
            // Only a file right in the run's folder has a place in the page's storage.
            if (!saveAs->path.has_parent_path()) savedAs_.push_back(saveAs->path.string());
        }
    }
    return change;
}

void WebFrontEnd::sendSavedFile(const std::string& fileName) {
    const std::filesystem::path path = folder_ / fileName;
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (!file) return;
    web::postSavedFile(fileName, bytes);
}

void WebFrontEnd::sendCaptions() {
    std::string json = placedCaptionsJson(screen_);
    if (json != captionsSent_) web::postCaptions(json);
    captionsSent_ = std::move(json);
}

void WebFrontEnd::sendFrame(bool blinkLit, bool final) {
    // Sent as colour codes, a byte a pixel: the page turns them into the canvas's four bytes on
    // its own thread rather than the run's.
    composeScreenCodes(screen_, plane_, blinkLit, frameCodes_);
    static const std::array<std::uint8_t, 8 * 3> palette = [] {
        std::array<std::uint8_t, 8 * 3> bytes{};
        for (int code = 0; code < 8; ++code) {
            bytes[code * 3] = screenPalette()[code].r;
            bytes[code * 3 + 1] = screenPalette()[code].g;
            bytes[code * 3 + 2] = screenPalette()[code].b;
        }
        return bytes;
    }();
    web::postFrame(frameCodes_.data(), GraphicsPlane::width, GraphicsPlane::height, palette.data(),
                   currentTrial_, final);
    if (captionsWanted_) sendCaptions();
    drawnSinceFrame_ = false;
    frameBlinkLit_ = blinkLit;
    frameBlinks_ = false;
    for (int row = 1; row <= TextScreen::rowCount && !frameBlinks_; ++row) {
        for (int column = 1; column <= TextScreen::columnCount; ++column) {
            if (screen_.cell(row, column).attribute & attribute::blinkBit) {
                frameBlinks_ = true;
                break;
            }
        }
    }
}

std::optional<std::string> WebFrontEnd::takeKey(KeyContext context) {
    while (!keys_.empty()) {
        TypedKey key = std::move(keys_.front());
        keys_.pop_front();
        if (keyCounts(key, context)) return std::move(key.bytes);
    }
    // The script's keys are taken one at a time, only when the program takes them, so that the
    // script's lines after a key wait for it as they do in a headless run.
    return script_.takeDueKey(currentTrial_);
}

std::optional<std::string> WebFrontEnd::pollKey() {
    noteDrawn();
    service();
    return takeKey(KeyContext::topLevel);
}

std::string WebFrontEnd::waitKey() {
    noteDrawn();
    service(true);
    for (;;) {
        if (std::optional<std::string> key = takeKey(KeyContext::dialog)) return *key;
        if (std::optional<std::string> key = script_.takeNextKey()) return *key;
        yieldFor(longestWaitMs);
        serveTimers();
    }
}

void WebFrontEnd::ringBell() {
    noteDrawn();
    service();
    if (muted_) return;
    web::postBell();
    // The page plays each beep at once; the program keeps the window's rhythm of one beep
    // after another.
    readClock();
    for (;;) {
        const double left = bellEndsMs_ - nowMs_;
        if (left <= 0) break;
        yieldFor(static_cast<int>(std::min<double>(left, longestWaitMs)) + 1);
        serveTimers();
        if (muted_) break;
    }
    bellEndsMs_ = nowMs_ + bellLengthMs;
}

void WebFrontEnd::reportFailure(std::string_view shiftJisMessage) {
    noteDrawn();
    web::postFailure(shiftJisToUtf8(shiftJisMessage), failureInEnglish(shiftJisMessage));
}

void WebFrontEnd::trialStarting(std::int64_t trial) {
    currentTrial_ = trial;
    noteDrawn();
    // A run going freely needs no clock to start its trial.
    service(!pace_.runsFreely());
    for (;;) {
        const PaceControl::Turn turn = pace_.turn(clockNow());
        if (turn.go) break;
        // Breed pressed while paused: the brood is made at the step between trials.
        if (requests_ && requests_->breedingWaiting()) return;
        const double waitMs =
            turn.notBefore == Clock::time_point::max()
                ? longestWaitMs
                : std::chrono::duration<double, std::milli>(turn.notBefore - clockNow()).count();
        yieldFor(static_cast<int>(std::clamp<double>(waitMs, 0, longestWaitMs)));
        serveTimers();
    }
    pace_.trialStarted(clockNow());
}

void WebFrontEnd::referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                                   ReferenceChange why) {
    (void)randomState;
    if (why == ReferenceChange::loaded || titleName_.empty()) {
        titleName_ = shiftJisToUtf8(record.geneName);
        // A notice already on show (a gene read as one line) gets the gene's name beside it.
        if (why == ReferenceChange::loaded) sendTitle();
    }
    if (!keepRecovery_) return;
    recoveryRecord_ = record;
    recoveryLifeValue_ = lifeValue;
    recoverySchedule_.referenceChanged();
    // Kept at once when none was kept for the interval, otherwise when it is up.
    if (recoverySchedule_.due(clockNow())) sendRecoveryCopy();
}

void WebFrontEnd::lineFeedGeneFile(const std::string& fileNameUtf8) {
    readClock();
    notice_.show(lineFeedNotice(fileNameUtf8), clockNow(), lineFeedNoticeLength);
    sendTitle();
}

void WebFrontEnd::geneRenamed(const GeneRecord& record) {
    const std::string fileName = record.geneName + ".DNA";
    // The title follows the gene's new name, and says for a while that it was saved.
    titleName_ = shiftJisToUtf8(record.geneName);
    readClock();
    notice_.show(savedNotice(shiftJisToUtf8(fileName)), clockNow());
    sendTitle();
    if (keepRecovery_) {
        recoveryRecord_.geneName = record.geneName;
        recoveryRecord_.parentName = record.parentName;
    }
    const std::filesystem::path path = folder_ / hostPath(fileName);
    std::ifstream file(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Save has just written the file; if it cannot be read back the page has nothing to keep.
    if (!file) return;
    web::postSavedFile(shiftJisToUtf8(fileName), bytes);
}

void WebFrontEnd::recordingChanged(bool recording, const std::filesystem::path& logPath) {
    (void)logPath;
    recording_ = recording;
    recordLogGrowth_.sample(clockNow(), std::nullopt);
    web::postRecording(recording);
    sendTitle();
}

void WebFrontEnd::recordLogStopped(const std::filesystem::path& logPath, const std::string& reason) {
    const std::string notice = recordLogStoppedNotice(logPath.filename().string(), reason);
    notice_.show(notice, clockNow(), recordLogStoppedNoticeLength);
    sendTitle();
    // The worker shows what reaches standard error on the page's status line.
    std::cerr << "codon-garden: " << notice << '\n' << std::flush;
}

void WebFrontEnd::finish(int exitStatus) {
    // The last reference is kept whatever the interval says, as the window keeps it at the end.
    if (keepRecovery_ && recoverySchedule_.unkept()) sendRecoveryCopy();
    sendFrame(true, true);
    web::postFinished(exitStatus, textDump(screen_));
}

}  // namespace codon
