// Everything the interactive program reaches of its host, bundled: the screen models it draws
// on and the hooks a front-end provides.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "evolution/brood.h"
#include "evolution/trial.h"
#include "genefile/gene_record.h"
#include "machine/graphics_plane.h"
#include "machine/keyboard.h"
#include "evolution/platform_hooks.h"
#include "evolution/run_changes.h"
#include "machine/text_screen.h"

namespace codon {

// Why the reference is what it is now: the loaded gene, an accepted mutant, an earlier
// individual made the reference again by a branch, or a mutant of a brood picked by hand (an
// acceptance in every other way). A branch either replays (branched: the individual's own
// generator state is restored, so the trials after it run again as they first did) or opens a
// new future (branchedAnew: the generator goes on as it was, so the trials after it differ).
enum class ReferenceChange { loaded, accepted, branched, picked, branchedAnew };

// Told where the program is, so that a front-end can show frames, a key script can release keys
// by trial, and what a front-end keeps beside the run (recovery copy, history, panel) can follow
// it. Every call comes from the program's thread, and none of them may change the run.
class ProgressObserver {
public:
    virtual ~ProgressObserver() = default;
    // Before the key step of each trial; 1 is the first trial after start-up.
    virtual void trialStarting(std::int64_t trial) { (void)trial; }
    // After the key step has acted on a key (and on all the menu or the save dialog it opened
    // waited for), before the trial's mutation: the script's lines after that key may follow.
    virtual void keyHandled(std::int64_t trial) { (void)trial; }
    // After each trial, accepted or not; mutantDna is the mutant as it was scored.
    virtual void trialFinished(std::int64_t trial, const TrialResult& result,
                               const std::string& mutantDna) {
        (void)trial;
        (void)result;
        (void)mutantDna;
    }
    // The reference once it is loaded and scored, again after each acceptance (after
    // trialFinished), and after a branch has made an earlier individual the reference (before
    // the key step). randomState is the generator's state from which the next trial goes on
    // (after a branchedAnew, the state it went on with rather than the individual's own).
    virtual void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                                  ReferenceChange why) {
        (void)record;
        (void)lifeValue;
        (void)randomState;
        (void)why;
    }
    // Breeding: the brood now on show, each time a new one is made (on entering breeding, after
    // a pick, after a brood passed over, after a branch); nullptr once breeding has ended. The
    // brood lives until the next call.
    virtual void broodChanged(const Brood* brood) { (void)brood; }
    // After a Save has given the gene a new name (and made the former name its parent's).
    virtual void geneRenamed(const GeneRecord& record) { (void)record; }
    // After a gene file has been written by a save (the dialog, a SAVE-AS, the panel); keptOld
    // is where the file it replaced is kept, when it replaced one.
    virtual void geneSaved(const std::filesystem::path& file,
                           const std::optional<std::filesystem::path>& keptOld) {
        (void)file;
        (void)keptOld;
    }
    // Space has hidden the mutants (shown false) or shown them again. While they are hidden the
    // screen still shows page 1 during each acceptance, so a front-end may want to say which it is.
    virtual void mutantsShownChanged(bool shown) { (void)shown; }
    // Recording has started or stopped (by a key, or because a write failed); logPath is the
    // record log's file.
    virtual void recordingChanged(bool recording, const std::filesystem::path& logPath) {
        (void)recording;
        (void)logPath;
    }
    // Recording stopped by itself before the disk was full (past --record-limit, or less free
    // than --record-reserve): logPath is the log, left whole, and reason says why in English
    // ("it reached its limit of 10.0 MiB"). runFailed follows, as for a full disk.
    virtual void recordLogStopped(const std::filesystem::path& logPath, const std::string& reason) {
        (void)logPath;
        (void)reason;
    }
    // A file operation failed and the run went on without it (a save, a SAVE-AS, the record
    // log): the file and the failure in English, in UTF-8 ("KIROKU.DAT: the storage is full
    // (ERR=61)"). The screen shows the Japanese message; the run's end status says it too.
    virtual void runFailed(const std::string& problem) { (void)problem; }
    // The gene file was read, but its lines end in LF alone, so it was read as one line (usually
    // an empty DNA): fileNameUtf8 names it, for a front-end to say so where its user looks.
    // Standard error has the warning already; called once, before the reference is first told.
    virtual void lineFeedGeneFile(const std::string& fileNameUtf8) { (void)fileNameUtf8; }
};

struct Host {
    TextScreen& screen;
    GraphicsPlane& plane;
    KeySource& keys;
    Bell& bell;
    FailureHook& failure;
    ProgressObserver& progress;
    // Branches, saves and breeding asked for beside the run; none when nothing can ask.
    RunChangeSource* runChanges = nullptr;
    // What the loop waits on while a brood is on show; without one, breeding ends the program
    // as soon as nothing waits in runChanges.
    ChoiceWait* choices = nullptr;
};

}  // namespace codon
