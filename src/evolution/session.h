// What the evolution loop and its key step share for one run: the host, the gene record, the two
// flags, the record log and a file failure waiting to be seen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "evolution/deferred_painting.h"
#include "evolution/deferred_panel_text.h"
#include "genefile/gene_record.h"
#include "genefile/record_log.h"
#include "evolution/host.h"

namespace codon {

struct EvolutionSession;
class FileFailure;
void restoreFailureMessage(EvolutionSession& session);

struct EvolutionSession {
    // With deferPainting the creatures are painted and the panels' numbers printed only when
    // someone looks (DeferredPainting, DeferredPanelText). logWriting is how the record log
    // reaches its file.
    EvolutionSession(Host& host, GeneRecord& record, std::filesystem::path folder,
                     bool deferPainting = false, RecordLogWriting logWriting = {})
        : host(host),
          record(record),
          folder(std::move(folder)),
          log(logWriting),
          panelText(host.screen, deferPainting),
          painting(host.screen, host.plane, record.dna, deferPainting,
                   [this] { restoreFailureMessage(*this); }) {}

    Host& host;
    GeneRecord& record;
    // KIROKU.DAT and saved genes are written here.
    std::filesystem::path folder;
    // A gene file that a save replaces is kept here first; none keeps nothing.
    std::optional<std::filesystem::path> replacedFolder;
    std::int16_t showMutants = 1;
    std::int16_t recording = 0;
    // Open exactly while recording; its destructor closes it complete when the run unwinds.
    RecordLog log;
    // A failed save or record-log write, shown on row 25 from column 27 until the next key has
    // been handled. Empty when nothing waits.
    std::string failureMessage;
    // The columns of row 25 from column 27 that the message shown last covers, blanked when it
    // goes: a message may be wider than the menu area that the menu bar redraws.
    int failureShownWidth = 0;
    // Set when the reference is replaced other than by an acceptance (a branch), so that a
    // scorer that keeps the reference's reading starts again from the new one.
    bool referenceReplaced = false;
    // Before the painting, whose echo prints it first when both wait as the run unwinds.
    DeferredPanelText panelText;
    // Last, so that it paints what is left while everything it reprints is still there.
    DeferredPainting painting;

    std::filesystem::path recordLogPath() const { return folder / recordLogFileName; }
};

// Shows a file failure in the menu area and keeps it there until the next key has been handled.
// Whatever painting was put off is done first, as the message goes over it.
void showFailureInMenuArea(EvolutionSession& session, std::string shiftJisMessage);
// A failure the run goes on after: shown in the menu area, and told to the host's progress
// observer with the file it was about, so that the run's end can say it and end with status 1.
void showRunFailure(EvolutionSession& session, const std::filesystem::path& file,
                    const FileFailure& failure);
// Prints the waiting failure again, after the codon echo of a drawing has written over row 25.
void restoreFailureMessage(EvolutionSession& session);
// Takes the failure off the screen and forgets it: blanks every column it covered.
void eraseFailureMessage(EvolutionSession& session);

// Closes the log with what it holds and clears the indicator; a failure to write the last lines
// is shown in the menu area.
void stopRecording(EvolutionSession& session);

}  // namespace codon
