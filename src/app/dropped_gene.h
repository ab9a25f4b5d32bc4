// A gene file dropped onto the window: brought into the run's folder as the desktop launcher
// brings an opened file into the garden, and the program started afresh on it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace codon {

struct PlacedGene {
    // The gene's file name in the folder, to start the program on.
    std::string name;
    // Whether a copy was made (false when the folder held the gene already).
    bool copied = false;
    // Whether the name is not the dropped file's own: the folder held another gene of that name.
    bool renamed = false;
    // Whether the dropped file's lines end in LF alone, so that it was brought in (or found) with
    // CR LF line ends, to be read as it shows rather than as one line.
    bool lineEndsMended = false;
};

// The dropped file's name (with ".DNA" added to a name without "."), as the folder holds it: a
// file of that name (ignoring case, as the program finds it) with the same bytes is used as it
// is; one with other bytes is kept, and the dropped gene is copied in under the next free name
// (NAME-2.DNA, NAME-3.DNA ...); otherwise it is copied in under its own name. A file whose lines
// end in LF alone is placed with CR LF line ends, as the launcher places it. The dropped file is
// only ever read. Throws FileFailure when it cannot be read or the copy cannot be written.
PlacedGene placeDroppedGene(const std::filesystem::path& dropped, const std::filesystem::path& folder);

// Replaces the process with the program started on the gene (after "--"), with the window's
// options given; returns only when that fails, having said why on standard error.
void restartOnGene(const std::vector<std::string>& options, const std::string& geneName);

}  // namespace codon
