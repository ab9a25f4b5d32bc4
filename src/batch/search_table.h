// The table of a search as its lineages finish, in memory bounded whatever their number: the
// entries are sorted in runs spilled to unnamed files, then merged in table order; and the best
// few lineages with their genes, for the contact sheet.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include "batch/search.h"
#include "genefile/regular_file.h"

namespace codon {

class TableCollector {
public:
    // Runs of more than runEntries entries go to unnamed files in spillFolder.
    explicit TableCollector(std::filesystem::path spillFolder, std::size_t runEntries = 1 << 18);

    // Not safe from several threads at once. Throws FileFailure when a run cannot be spilled.
    void add(const TableEntry& entry);
    std::int64_t size() const { return size_; }

    // Every entry once, in table order. Throws FileFailure when a run cannot be read back.
    void forEachInOrder(const std::function<void(const TableEntry&)>& each);

private:
    void spill();

    std::filesystem::path spillFolder_;
    std::size_t runEntries_;
    std::vector<TableEntry> current_;
    std::vector<FileDescriptor> runs_;
    std::vector<std::int64_t> runSizes_;
    std::int64_t size_ = 0;
};

// The best count lineages offered, with their final genes.
class BestLineages {
public:
    explicit BestLineages(std::size_t count) : count_(count) {}
    void offer(const LineageEnd& end);
    // Best first.
    const std::vector<LineageEnd>& best() const { return best_; }

private:
    std::size_t count_;
    std::vector<LineageEnd> best_;
};

}  // namespace codon
