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
#include "evolution/host.h"
#include "evolution/key_script.h"
#include "evolution/run_changes.h"
#include "frontends/web/pace_gate.h"

namespace codon {

class WebFrontEnd : public KeySource, public Bell, public FailureHook, public ProgressObserver,
                    public RunChangeSource, public ChoiceWait {
public:
    // script holds the keys given ahead (the page's keys= hook), on top of the real keyboard.
    WebFrontEnd(TextScreen& screen, GraphicsPlane& plane, KeyScript script, std::filesystem::path folder);

    // Keys typed on the page come before the script's keys due now. The page's break request
    // throws ProgramEnd{130}.
    std::optional<std::string> pollKey() override;
    // Gives the browser turns until a key comes; the script's next key is taken whatever its
    // trial.
    std::string waitKey() override;
    // Tells the page to sound it; unless muted, waits for the previous beep to end, as the
    // window does.
    void ringBell() override;
    void reportFailure(std::string_view shiftJisMessage) override;
    // Holds the trial back while paused or ahead of the chosen pace.
    void trialStarting(std::int64_t trial) override;
    void referenceChanged(const GeneRecord& record, float lifeValue, std::uint32_t randomState,
                          ReferenceChange why) override;
    void geneRenamed(const GeneRecord& record) override;
    void recordingChanged(bool recording, const std::filesystem::path& logPath) override;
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

    // Sends the final screen (blinking cells lit, as a screenshot has them) and text dump.
    void finish(int exitStatus);

private:
    // Gives the browser a turn when one is due, then reads and serves the page's requests.
    void service();
    void gatherKeys();
    std::optional<std::string> takeKey();
    void sendFrame(bool blinkLit, bool final);
    void sendInsight();
    // Answers the page's lineage requests: an individual to show, a branch, a save-as.
    void serveLineage();
    void sendIndividual(std::size_t index);
    void sendSavedFile(const std::string& fileName);
    // The program may have drawn since it last called its host.
    void noteDrawn() { drawnSinceFrame_ = true; }

    TextScreen& screen_;
    GraphicsPlane& plane_;
    KeyScript script_;
    std::filesystem::path folder_;
    std::deque<std::string> keys_;
    PaceGate pace_;
    std::int64_t currentTrial_ = 0;
    double lastYieldMs_ = 0;
    double bellEndsMs_ = 0;
    bool muted_ = false;
    // What the last frame sent showed, so that a paused or waiting program sends no copies of it.
    bool drawnSinceFrame_ = true;
    bool frameBlinks_ = false;
    bool frameBlinkLit_ = true;
    std::vector<std::uint8_t> rgba_;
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
