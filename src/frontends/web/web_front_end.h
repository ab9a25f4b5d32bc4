// The browser front-end: the program's host hooks for a run inside a Web Worker, with keys,
// frames, the bell and files passing to and from the page through the bridge.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "insight/run_insight.h"
#include "lifevalue/life_value_terms.h"
#include "lineage/lineage_history.h"
#include "lineage/run_requests.h"
#include "evolution/front_end.h"
#include "evolution/key_script.h"
#include "evolution/run_changes.h"
#include "frontends/shared/held_keys.h"
#include "frontends/shared/pace_control.h"
#include "frontends/shared/record_log_growth.h"
#include "recovery/recovery_policy.h"
#include "frontends/shared/window_title.h"

namespace codon {

class WebFrontEnd : public FrontEnd, public RunChangeSource {
public:
    // script holds the keys given ahead (the page's keys= hook), on top of the real keyboard.
    // Without keepRecovery no recovery copy is posted (the page's scripted runs keep none).
    WebFrontEnd(TextScreen& screen, GraphicsPlane& plane, KeyScript script, std::filesystem::path folder,
                bool keepRecovery = true);

    // Keys typed on the page come before the script's keys due now; a key the keyboard repeats
    // is dropped here, as the window drops it. The page's break request throws ProgramEnd{130}.
    std::optional<std::string> pollKey() override;
    // Gives the browser turns until a key comes; the script's next key is taken whatever its
    // trial. Repeats type again, except Enter's and Esc's.
    std::string waitKey() override;
    // Unless muted, tells the page to sound it and waits for the previous beep to end, as the
    // window does; muted, it costs nothing.
    void ringBell() override;
    void reportFailure(std::string_view shiftJisMessage) override;
    // Holds the trial back while paused or ahead of the chosen pace.
    void trialStarting(std::int64_t trial) override;
    void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                          ReferenceChange why) override;
    void geneRenamed(const GeneRecord& record) override;
    // The page's title says so, in English, for half a minute.
    void lineFeedGeneFile(const std::string& fileNameUtf8) override;
    void recordingChanged(bool recording, const std::filesystem::path& logPath) override;
    // The title says why for half a minute, and the page's status line from standard error.
    void recordLogStopped(const std::filesystem::path& logPath, const std::string& reason) override;
    // Breeding by eye: the brood goes to the page's grid, and the run waits here for a tap.
    void broodChanged(const Brood* brood) override;
    void awaitChoice() override;

    // The insight the page's panel is shown, sent when the page asks for it.
    void setInsight(RunInsight* insight) { insight_ = insight; }
    // The lineage the page's panel browses, and where its branch and save-as requests go.
    void setLineage(LineageHistory* history, RunRequests* requests) {
        history_ = history;
        requests_ = requests;
    }

    // The panel's requests as the run takes them. A file a save-as has written since the last
    // call is sent to the page, as a Save is, to be kept in its storage.
    std::optional<RunChange> takeRunChange() override;
    // The run takes its changes through the front-end, which sees each save-as go by.
    RunChangeSource& runChanges(RunChangeSource& requests) override {
        (void)requests;
        return *this;
    }

    // Sends the final screen (blinking cells lit, as a screenshot has them) and text dump.
    void finish(int exitStatus);

private:
    using Clock = PaceControl::Clock;

    // Gives the browser a turn when one is due. The clock is read only every so many calls,
    // as many as keep the turns about yieldEveryMs apart, unless readClock asks for it now.
    void service(bool readClock = false);
    // A turn of the browser's event loop of about ms, then the page's requests and keys.
    void yieldFor(int ms);
    void readClock();
    void takeRequests();
    std::optional<std::string> takeKey(KeyContext context);
    // What falls due with time: the recovery copy, the end of the title's notice.
    void serveTimers();
    void sendRecoveryCopy();
    void sendTitle();
    Clock::time_point clockNow() const;
    void sendFrame(bool blinkLit, bool final);
    void sendInsight();
    // The captions of the screen just sent, when the page shows them and they have changed.
    void sendCaptions();
    // Answers the page's lineage requests: an individual to show, a branch, a save-as.
    void serveLineage();
    void sendIndividual(std::size_t index);
    void sendExplanation(std::size_t index);
    void sendSavedFile(const std::string& fileName);
    // The program may have drawn since it last called its host.
    void noteDrawn() { drawnSinceFrame_ = true; }

    TextScreen& screen_;
    GraphicsPlane& plane_;
    KeyScript script_;
    std::filesystem::path folder_;
    std::deque<TypedKey> keys_;
    PaceControl pace_;
    std::int64_t currentTrial_ = 0;
    double nowMs_ = 0;  // as last read
    double lastYieldMs_ = 0;
    double lastClockReadMs_ = 0;
    int callsBetweenClockReads_ = 1;
    int callsUntilClockRead_ = 0;
    double bellEndsMs_ = 0;
    bool muted_ = false;
    // The recovery copy: the reference as last told, kept as the shared policy says.
    bool keepRecovery_;
    RecoverySchedule recoverySchedule_;
    GeneRecord recoveryRecord_;
    float recoveryLifeValue_ = 0;
    // The title: the gene's name, and a notice after a save.
    std::string titleName_;
    TitleNotice notice_;
    std::string titleSent_;
    // While K records, the title shows the log's size and growth, looked at twice a second.
    bool recording_ = false;
    RecordLogGrowth recordLogGrowth_;
    Clock::time_point recordLogLookedAt_{};
    // What the last frame sent showed, so that a paused or waiting program sends no copies of it.
    bool drawnSinceFrame_ = true;
    std::vector<std::uint8_t> frameCodes_;  // kept from frame to frame, to be composed into
    bool frameBlinks_ = false;
    bool frameBlinkLit_ = true;
    // Whether the page shows captions, and the ones it was last sent (none since it began to).
    bool captionsWanted_ = false;
    std::optional<std::string> captionsSent_;
    RunInsight* insight_ = nullptr;
    // The terms of the reference and mutant last sent, worked out again only when they change.
    std::optional<LifeValueTerms> referenceTerms_;
    std::int32_t referenceTermsGeneration_ = 0;
    std::string referenceTermsDna_;
    std::optional<LifeValueTerms> mutantTerms_;
    std::string mutantTermsDna_;
    LineageHistory* history_ = nullptr;
    RunRequests* requests_ = nullptr;
    // Save-as files, in the run's folder, written since takeRunChange last handed one out.
    std::vector<std::string> savedAs_;
};

}  // namespace codon
