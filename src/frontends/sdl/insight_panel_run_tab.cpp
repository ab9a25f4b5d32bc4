// The insight panel's Run tab: the run's figures (gene, pace, trials, acceptances, recording),
// the reference and the mutant side by side, the tallies per kind of mutation, and the life
// value's terms with the switch of the explaining overlay.
#include "frontends/sdl/insight_panel.h"

#include <imgui.h>

#include <cstdio>
#include <string>

#include "frontends/sdl/insight_panel_text.h"
#include "machine/charset.h"

namespace codon {

namespace {

const char* const kindNames[] = {"insertion", "substitution", "deletion", "duplication", "loss"};
// Said while Space has hidden the mutants.
const char* const mutantsHiddenLine = "Mutants hidden (Space shows them)";

}  // namespace

void InsightPanel::drawFigures(const InsightSnapshot& snapshot, const PanelStatus& status) {
    ImGui::Text("Gene %s", shiftJisToUtf8(snapshot.geneName).c_str());
    ImGui::Text("Pace: %s%s", status.pace.c_str(), status.paused ? "  (paused)" : "");
    // The screen shows page 1 at each acceptance even while the mutants are hidden (while the
    // bell rings, most of the time), so the underline alone would not tell.
    if (snapshot.mutantsHidden) ImGui::TextUnformatted(mutantsHiddenLine);
    ImGui::Text("Trials: %s   %.0f trials/s", withThousands(snapshot.trials).c_str(),
                trialRate_.perSecond());
    const double rate = snapshot.trials == 0 ? 0.0
                                             : 100.0 * static_cast<double>(snapshot.acceptances) /
                                                   static_cast<double>(snapshot.trials);
    ImGui::Text("Accepted: %s (%.2f %%)", withThousands(snapshot.acceptances).c_str(), rate);
    if (snapshot.recording) {
        const std::optional<std::uint64_t> bytes = recordLogGrowth_.bytes();
        const double perSecond = recordLogGrowth_.bytesPerSecond();
        if (!bytes) {
            ImGui::TextUnformatted("Recording: ...");
        } else if (perSecond <= 0.0) {
            ImGui::Text("Recording: %s", byteSize(*bytes).c_str());
        } else {
            // How fast it grows tells whether the disk lasts the night.
            ImGui::Text("Recording: %s, %s/s", byteSize(*bytes).c_str(),
                        byteSize(static_cast<std::uintmax_t>(perSecond)).c_str());
        }
    } else {
        ImGui::TextDisabled("Not recording");
    }

    ImGui::Separator();
    if (ImGui::BeginTable("individuals", 3, ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableSetupColumn("");
        ImGui::TableSetupColumn("reference");
        ImGui::TableSetupColumn("mutant");
        ImGui::TableHeadersRow();
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("generation");
        ImGui::TableNextColumn();
        ImGui::Text("%d", status.screen.reference.generation.value_or(snapshot.referenceGeneration));
        ImGui::TableNextColumn();
        if (status.screen.mutant.generation) {
            ImGui::Text("%d", *status.screen.mutant.generation);
        } else if (snapshot.mutantKnown) {
            ImGui::Text("%d", snapshot.mutantGeneration);
        }
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("life value");
        ImGui::TableNextColumn();
        ImGui::Text("%.0f", static_cast<double>(
                                status.screen.reference.lifeValue.value_or(snapshot.referenceLifeValue)));
        ImGui::TableNextColumn();
        if (status.screen.mutant.lifeValue) {
            ImGui::Text("%.0f", static_cast<double>(*status.screen.mutant.lifeValue));
        } else if (snapshot.mutantKnown) {
            ImGui::Text("%.0f", static_cast<double>(snapshot.mutantLifeValue));
        }
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted("length");
        ImGui::TableNextColumn();
        ImGui::Text("%zu", snapshot.referenceDna.size());
        ImGui::TableNextColumn();
        if (snapshot.mutantKnown) ImGui::Text("%zu", snapshot.mutantDna.size());
        ImGui::EndTable();
    }

    ImGui::Separator();
    if (ImGui::BeginTable("kinds", 4, ImGuiTableFlags_SizingStretchProp)) {
        ImGui::TableSetupColumn("mutation");
        ImGui::TableSetupColumn("tried");
        ImGui::TableSetupColumn("accepted");
        ImGui::TableSetupColumn("rate");
        ImGui::TableHeadersRow();
        for (std::size_t kind = 0; kind < snapshot.kinds.size(); ++kind) {
            const KindTally& tally = snapshot.kinds[kind];
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(kindNames[kind]);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(withThousands(tally.tried).c_str());
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(withThousands(tally.accepted).c_str());
            ImGui::TableNextColumn();
            if (tally.tried > 0) {
                ImGui::Text("%.2f %%",
                            100.0 * static_cast<double>(tally.accepted) / static_cast<double>(tally.tried));
            }
        }
        ImGui::EndTable();
    }
}

void InsightPanel::drawTerms(const InsightSnapshot& snapshot, const PanelStatus& status) {
    if (snapshot.referenceGeneration != termsReferenceGeneration_ ||
        snapshot.referenceDna.size() != termsReferenceLength_) {
        referenceTerms_ = lifeValueTerms(snapshot.referenceDna);
        termsReferenceGeneration_ = snapshot.referenceGeneration;
        termsReferenceLength_ = snapshot.referenceDna.size();
    }
    if (snapshot.mutantKnown && snapshot.mutantGeneration != termsMutantGeneration_) {
        mutantTerms_ = lifeValueTerms(snapshot.mutantDna);
        termsMutantGeneration_ = snapshot.mutantGeneration;
    }
    ImGui::Separator();
    if (ImGui::BeginTable("terms", 3, ImGuiTableFlags_SizingStretchSame)) {
        // The terms take a mutant's whole text, which is copied only now and then: the heading
        // says which mutant they are of.
        char mutantHeading[48] = "mutant";
        // The mutant on the screen's page, when the screen prints its generation: its terms
        // then always agree with the figures above, even just after a pause.
        // Hidden mutants leave page 1 as the last acceptance drew it.
        const bool fromScreen = status.screenMutantTerms && status.screen.mutant.generation &&
                                !snapshot.mutantsHidden;
        if (fromScreen) {
            std::snprintf(mutantHeading, sizeof mutantHeading, "mutant %d",
                          *status.screen.mutant.generation);
        } else if (snapshot.mutantKnown) {
            std::snprintf(mutantHeading, sizeof mutantHeading, "mutant %d", snapshot.mutantGeneration);
        }
        ImGui::TableSetupColumn("life value");
        ImGui::TableSetupColumn("reference");
        ImGui::TableSetupColumn(mutantHeading);
        ImGui::TableHeadersRow();
        const bool mutant = fromScreen || snapshot.mutantKnown;
        const LifeValueTerms& mutantTerms = fromScreen ? *status.screenMutantTerms : mutantTerms_;
        auto row = [&](const char* label, auto valueOf) {
            ImGui::TableNextRow();
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(label);
            ImGui::TableNextColumn();
            ImGui::TextUnformatted(valueOf(referenceTerms_).c_str());
            ImGui::TableNextColumn();
            if (mutant) ImGui::TextUnformatted(valueOf(mutantTerms).c_str());
        };
        row("block term", [](const LifeValueTerms& t) { return std::to_string(t.blockTerm); });
        row("symmetry term", [](const LifeValueTerms& t) { return std::to_string(t.symmetryTerm); });
        row("border",
            [](const LifeValueTerms& t) { return std::string(t.reachesBorder ? "reached: 0" : "clear"); });
        ImGui::EndTable();
    }
    bool overlay = overlayShown_;
    if (ImGui::Checkbox("Explain the creature on display (F2)", &overlay)) overlayShown_ = overlay;
}

}  // namespace codon
