// A gene dropped onto the window comes into the run's folder as the desktop launcher brings an
// opened gene into the garden: under its own name, the next free name beside another gene of
// that name, or not at all when the folder holds the same gene.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/dropped_gene.h"
#include "batch/batch_test_support.h"
#include "genefile/file_failure.h"

namespace codon {
namespace {

namespace fs = std::filesystem;
using batchtest::ScratchFolder;
using batchtest::writeBytes;

std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DroppedGene, ComesIntoTheFolderAsTheLauncherBringsIt) {
    struct Existing {
        const char* name;
        const char* bytes;
    };
    struct Case {
        const char* what;
        const char* droppedName;
        std::vector<Existing> folderHolds;
        const char* placedName;
        bool copied, renamed;
    };
    const char* const gene = "AGE=0\r\nMOM=\r\nDNA=TTGA\r\n";
    const std::vector<Case> cases = {
        {"a new name", "QUILT.DNA", {}, "QUILT.DNA", true, false},
        {"no extension", "quilt", {}, "quilt.DNA", true, false},
        {"the same gene under its name", "QUILT.DNA", {{"QUILT.DNA", gene}}, "QUILT.DNA", false, false},
        // The program finds the name ignoring case, and so does the placing.
        {"the same gene in other case", "Quilt.dna", {{"QUILT.DNA", gene}}, "QUILT.DNA", false, false},
        {"another gene of the name", "QUILT.DNA", {{"QUILT.DNA", "AGE=1\r\n"}}, "QUILT-2.DNA", true, true},
        {"two others", "QUILT.DNA", {{"QUILT.DNA", "A"}, {"QUILT-2.DNA", "B"}}, "QUILT-3.DNA", true, true},
        {"the same gene under the next name",
         "QUILT.DNA",
         {{"QUILT.DNA", "A"}, {"quilt-2.dna", gene}},
         "quilt-2.dna",
         false,
         true},
        {"the number goes before the first dot",
         "MY.GENE.DNA",
         {{"MY.GENE.DNA", "A"}},
         "MY-2.GENE.DNA",
         true,
         true},
    };
    for (const Case& c : cases) {
        ScratchFolder elsewhere;
        ScratchFolder folder;
        const fs::path dropped = elsewhere / c.droppedName;
        writeBytes(dropped, gene);
        std::vector<std::string> before;
        for (const Existing& existing : c.folderHolds) {
            writeBytes(folder / existing.name, existing.bytes);
            before.push_back(existing.bytes);
        }
        const PlacedGene placed = placeDroppedGene(dropped, folder.path());
        EXPECT_EQ(placed.name, c.placedName) << c.what;
        EXPECT_EQ(placed.copied, c.copied) << c.what;
        EXPECT_EQ(placed.renamed, c.renamed) << c.what;
        EXPECT_EQ(bytesOf(folder / placed.name), gene) << c.what;
        EXPECT_EQ(bytesOf(dropped), gene) << c.what;
        // Nothing the folder held is changed.
        for (std::size_t i = 0; i < c.folderHolds.size(); ++i) {
            EXPECT_EQ(bytesOf(folder / c.folderHolds[i].name), before[i])
                << c.what << ": " << c.folderHolds[i].name;
        }
    }
}

// A gene typed with LF line ends would be read as one line: it comes in with CR LF ones, and a
// folder that holds it so already is used as it is.
TEST(DroppedGene, OneWhoseLinesEndInLineFeedAloneComesInWithCarriageReturns) {
    const std::string typed = "AGE=5\nMOM=X\r\nDNA=TTGA\n";
    const std::string mended = "AGE=5\r\nMOM=X\r\nDNA=TTGA\r\n";
    const struct {
        const char* what;
        bool folderHoldsIt;
    } cases[] = {{"a new name", false}, {"the folder holds it mended", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchFolder elsewhere;
        ScratchFolder folder;
        writeBytes(elsewhere / "TYPED.DNA", typed);
        if (c.folderHoldsIt) writeBytes(folder / "TYPED.DNA", mended);
        const PlacedGene placed = placeDroppedGene(elsewhere / "TYPED.DNA", folder.path());
        EXPECT_EQ(placed.name, "TYPED.DNA");
        EXPECT_TRUE(placed.lineEndsMended);
        EXPECT_EQ(placed.copied, !c.folderHoldsIt);
        EXPECT_FALSE(placed.renamed);
        EXPECT_EQ(bytesOf(folder / "TYPED.DNA"), mended);
        EXPECT_EQ(bytesOf(elsewhere / "TYPED.DNA"), typed);
    }
    // A gene file as the program writes it is not touched.
    ScratchFolder elsewhere;
    ScratchFolder folder;
    writeBytes(elsewhere / "SAVED.DNA", mended);
    EXPECT_FALSE(placeDroppedGene(elsewhere / "SAVED.DNA", folder.path()).lineEndsMended);
    EXPECT_EQ(bytesOf(folder / "SAVED.DNA"), mended);
}

TEST(DroppedGene, AFileThatCannotBeReadIsRefusedAndNothingIsWritten) {
    ScratchFolder folder;
    EXPECT_THROW(placeDroppedGene(folder / "MISSING.DNA", folder.path()), FileFailure);
    EXPECT_THROW(placeDroppedGene(folder.path(), folder.path()), FileFailure);
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

}  // namespace
}  // namespace codon
