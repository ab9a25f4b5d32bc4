// Tests of the search's pieces: lineages made in the order they start, the table's order kept
// when it is spilled to files, the best lineages kept, the default number of jobs and the
// labelled contact sheet.
#include "batch/search.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <random>
#include <set>

#include "batch/batch_test_support.h"
#include "batch/random_genes.h"
#include "batch/search_sheet.h"
#include "batch/search_table.h"
#include "pictures/creature_picture.h"
#include "pictures/image_drawing.h"

namespace codon {
namespace {

namespace fs = std::filesystem;

// Gives the search's parts small inputs whose right answers can be worked out by hand and compares
// the results. Each test makes its own objects, and those that write files use a scratch folder of
// their own, so no state passes between them. The one thing changed outside a test is the calling
// thread's processor mask, which is put back before the result is checked. The sheet test works on
// pixels: it finds a tile by its picture, then reads the label below it.
TEST(LineageSource, StartsTheLongestGenesFirstAndMakesEachLineageOfTheShard) {
    batchtest::ScratchFolder folder;
    // Gene files of 50, 400, 90 and 700 letters around random genes of 100.
    const std::size_t lengths[] = {50, 400, 90, 700};
    SearchPlan plan;
    for (std::size_t k = 0; k < 4; ++k) {
        const fs::path path = folder / ("G" + std::to_string(k + 1) + ".DNA");
        batchtest::writeGene(path, 0, "GOD", std::string(lengths[k], "ACGT"[k]));
        plan.geneFiles.push_back(path.string());
    }
    plan.randomCount = 5;
    plan.randomLength = 100;
    plan.seed = 9;
    // Lineages 1 to 4 are the gene files in plan order and 5 to 9 the random genes. Longer genes
    // start first and equal lengths keep their number order, which puts the random genes between
    // 400 and 90. A shard keeps that order but leaves out the numbers of others: shard 2 of 2 has
    // 2, 4, 6 and 8, started as 4, 2, 6, 8.
    const struct {
        std::int64_t shard;
        std::vector<std::int64_t> started;
    } cases[] = {
        {1, {4, 2, 5, 6, 7, 8, 9, 3, 1}},  // 700, 400, the random genes, 90, 50
        {2, {4, 2, 6, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shard);
        plan.shardIndex = c.shard;
        plan.shardCount = c.shard == 1 ? 1 : 2;
        std::string failedPath;
        const LineageSource source(plan, failedPath);
        EXPECT_EQ(source.total(), 9);
        ASSERT_EQ(source.count(), static_cast<std::int64_t>(c.started.size()));
        for (std::int64_t k = 0; k < source.count(); ++k) {
            const Lineage lineage = source.started(k);
            EXPECT_EQ(lineage.number, c.started[static_cast<std::size_t>(k)]) << k;
            EXPECT_TRUE(source.inShard(lineage.number));
            // Random genes are numbered after the 4 gene files, so lineage 5 is random gene 1:
            // start "random:9:1" under seed 9, name "R1".
            if (lineage.number > 4) {
                const auto randomNumber = static_cast<std::uint64_t>(lineage.number - 4);
                EXPECT_EQ(lineage.start, "random:9:" + std::to_string(randomNumber));
                EXPECT_EQ(lineage.record.geneName, "R" + std::to_string(randomNumber));
                EXPECT_EQ(lineage.record.dna, randomGene(9, randomNumber, 100));
            } else {
                EXPECT_EQ(lineage.start, plan.geneFiles[static_cast<std::size_t>(lineage.number - 1)]);
                EXPECT_EQ(lineage.record.dna.size(), lengths[lineage.number - 1]);
            }
        }
    }
}

TEST(TableCollector, GivesTableOrderWhetherItsRunsAreSpilledOrNot) {
    batchtest::ScratchFolder folder;
    // Many equal life values, added in a shuffled order: the ties must come out by lineage.
    std::vector<TableEntry> entries;
    for (std::int64_t number = 1; number <= 1000; ++number) {
        TableEntry entry;
        entry.number = number;
        // Only 13 different values arise for 1000 entries, so each is shared by 76 or 77 lineages.
        // Lineages 1 and 14 both get 2, and 1 must come out first.
        entry.lifeValue = static_cast<float>((number * 7919) % 13);
        entry.acceptances = number * 3;
        entries.push_back(entry);
    }
    std::shuffle(entries.begin(), entries.end(), std::mt19937(5));
    // 1000 entries never fill a run of 262144, while runs of 7 fill 142 times with 6 entries over,
    // and a run of 1 is full at each entry.
    for (const std::size_t runEntries : {std::size_t{1} << 18, std::size_t{7}, std::size_t{1}}) {
        SCOPED_TRACE(runEntries);
        TableCollector table(folder.path(), runEntries);
        for (const TableEntry& entry : entries) table.add(entry);
        EXPECT_EQ(table.size(), 1000);
        std::vector<TableEntry> order;
        table.forEachInOrder([&](const TableEntry& entry) { order.push_back(entry); });
        ASSERT_EQ(order.size(), 1000u);
        for (std::size_t k = 1; k < order.size(); ++k) {
            const TableEntry& a = order[k - 1];
            const TableEntry& b = order[k];
            // The order is strict, so an entry given twice would fail here as well.
            ASSERT_TRUE(a.lifeValue > b.lifeValue || (a.lifeValue == b.lifeValue && a.number < b.number))
                << k << ": " << a.number << " before " << b.number;
            EXPECT_EQ(b.acceptances, b.number * 3);
        }
        // The spilled runs have no names: nothing is left in the folder.
        EXPECT_TRUE(fs::is_empty(folder.path()));
    }
}

// With room for 3, lineages 1, 4 and 5 are held after three offers. Lineage 2 ties with 4 at 20
// and displaces 5, lineage 3 is too low, and 6 at 30 displaces 4, which loses its tie with 2 by
// the higher number.
TEST(BestLineages, KeepsTheBestByLifeValueThenLineage) {
    BestLineages best(3);
    const std::pair<std::int64_t, float> offered[] = {{5, 10}, {1, 30}, {4, 20}, {2, 20}, {3, 5}, {6, 30}};
    for (const auto& [number, life] : offered) {
        LineageEnd end;
        end.number = number;
        end.lifeValue = life;
        best.offer(end);
    }
    std::vector<std::int64_t> numbers;
    for (const LineageEnd& end : best.best()) numbers.push_back(end.number);
    EXPECT_EQ(numbers, (std::vector<std::int64_t>{1, 6, 2}));
}

TEST(SearchJobs, DefaultToTheProcessorsThisThreadMayRunOn) {
    cpu_set_t before;
    ASSERT_EQ(::sched_getaffinity(0, sizeof(before), &before), 0);
    EXPECT_EQ(usableProcessors(), CPU_COUNT(&before));
    // One processor of those allowed, as `taskset -c N` gives.
    int first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(::sched_setaffinity(0, sizeof(one), &one), 0);
    // Read while the thread is held to one processor but checked only after the old mask is back,
    // so later tests in this process keep their processors even if the check fails.
    const int seen = usableProcessors();
    ::sched_setaffinity(0, sizeof(before), &before);
    EXPECT_EQ(seen, 1);
}

TEST(SearchSheet, LabelsEachTileAndGivesTheTrueRangesInItsHeader) {
    const std::string dna = batchtest::lively.data();
    const std::vector<SheetTile> tiles = {
        {7, "random:5:3", 2997, 1204.0f, dna},
        {2, "NUKL.DNA", 2895, 980.0f, dna},
    };
    // The ranges run from the smallest to the largest value among the tiles, whatever their order:
    // the first tile has generation 2997, yet the range begins at 2895.
    EXPECT_EQ(searchSheetHeader(tiles, 12, ""),
              (std::vector<std::string>{"best 2 of 12 lineages, by life value",
                                        "generations 2895 to 2997, life values 980 to 1204"}));
    EXPECT_EQ(searchSheetHeader({tiles[0]}, 1, "2 of 3")[0],
              "best 1 of 1 lineage of shard 2 of 3, by life value");
    EXPECT_EQ(searchSheetHeader({tiles[0]}, 1, "")[1], "generations 2997, life values 1204");

    const RgbImage sheet = searchSheet(tiles, 12, "", 2);
    // The second tile's first label line is "#2 NUKL.DNA" under its creature, drawn as the font
    // draws it; the creature above it is the gene's.
    const RgbImage creature = creaturePicture(dna);
    // Slides the creature's picture along the row of pictures that begins at y 60, comparing
    // creatureSide * 3 bytes for each pixel row. Both tiles hold the same gene, so the first
    // creature matches too; a match at x 12 or less is passed over to reach the second.
    int tileX = -1;
    for (int x = 0; x + creatureSide <= sheet.width && tileX < 0; ++x) {
        bool same = true;
        for (int y = 0; y < creatureSide && same; ++y) {
            same = std::equal(creature.rgb.begin() + y * creatureSide * 3,
                              creature.rgb.begin() + (y + 1) * creatureSide * 3,
                              sheet.rgb.begin() + ((y + 60) * sheet.width + x) * 3);
        }
        if (same && x > 12) tileX = x;
    }
    ASSERT_GT(tileX, 12) << "no second creature found in the first row";
    RgbImage expected(creatureSide, fontHeight, Rgb{48, 48, 48});
    drawText(expected, 0, 0, "#2 NUKL.DNA", Rgb{0, 255, 255});
    RgbImage drawn(creatureSide, fontHeight, Rgb{0, 0, 0});
    // Cuts out the label's area, which starts 2 pixels below the creature and is as wide as it, so
    // the background around the text is compared too.
    for (int y = 0; y < fontHeight; ++y) {
        for (int x = 0; x < creatureSide; ++x) {
            for (int c = 0; c < 3; ++c) {
                drawn.rgb[(y * creatureSide + x) * 3 + c] =
                    sheet.rgb[((60 + creatureSide + 2 + y) * sheet.width + tileX + x) * 3 + c];
            }
        }
    }
    EXPECT_TRUE(drawn.rgb == expected.rgb);
}

}  // namespace
}  // namespace codon
