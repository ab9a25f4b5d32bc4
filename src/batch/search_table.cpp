// Sorting a search's table entries in spilled runs and merging them back, and keeping the best.
#include "batch/search_table.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <queue>

#include "genefile/file_failure.h"

namespace codon {

namespace {

// The one order behind sorting each run, merging the runs and, through the same tabledBefore,
// ranking the best. The merge is correct only while the runs were sorted by this very comparison.
bool entryBefore(const TableEntry& a, const TableEntry& b) {
    return tabledBefore(a.lifeValue, a.number, b.lifeValue, b.number);
}

// A file with no name in the folder: nothing is left behind whatever ends the run.
FileDescriptor unnamedFile(const std::filesystem::path& folder) {
    FileDescriptor file(::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600));
    if (file.get() >= 0) return file;
    // File systems without unnamed files: a fresh name, removed at once.
    std::string pattern = (folder / ".codon-garden-search-run-XXXXXX").string();
    // mkostemp replaces the X's inside pattern itself, which is why the unlink below finds the
    // real name. The open descriptor keeps the file usable after its name is gone.
    file = FileDescriptor(::mkostemp(pattern.data(), O_CLOEXEC));
    if (file.get() < 0) throw FileFailure(failureCodeFromErrno(errno, false));
    ::unlink(pattern.c_str());
    return file;
}

// Repeats after short writes until all bytes are out. A write of zero bytes is reported as EIO, as
// retrying it could loop forever.
void writeAllAt(int descriptor, const char* bytes, std::size_t size, off_t offset) {
    while (size > 0) {
        const ssize_t written = ::pwrite(descriptor, bytes, size, offset);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) throw FileFailure(failureCodeFromErrno(written < 0 ? errno : EIO, false));
        bytes += written;
        size -= static_cast<std::size_t>(written);
        offset += written;
    }
}

// One spilled run read back a block at a time.
class RunReader {
public:
    // size counts entries, not bytes. The descriptor is only borrowed, so the collector must keep
    // the run open while it is read.
    RunReader(int descriptor, std::int64_t size) : descriptor_(descriptor), left_(size) {}
    bool next(TableEntry& entry) {
        // Also true before the first read, when both are 0, so the first call loads a block. A run
        // of 10000 entries is read as 4096, 4096 and 1808.
        if (at_ == block_.size()) {
            if (left_ == 0) return false;
            block_.resize(static_cast<std::size_t>(std::min<std::int64_t>(left_, 4096)));
            const std::size_t bytes = block_.size() * sizeof(TableEntry);
            std::size_t got = 0;
            while (got < bytes) {
                const ssize_t n = ::pread(descriptor_, reinterpret_cast<char*>(block_.data()) + got,
                                          bytes - got, offset_ + static_cast<off_t>(got));
                if (n < 0 && errno == EINTR) continue;
                // Reading nothing here means the file ends before the entries it was said to hold,
                // which is a failure and not the end of the run.
                if (n <= 0) throw FileFailure(failureCodeFromErrno(n < 0 ? errno : EIO, true));
                got += static_cast<std::size_t>(n);
            }
            offset_ += static_cast<off_t>(bytes);
            left_ -= static_cast<std::int64_t>(block_.size());
            at_ = 0;
        }
        entry = block_[at_++];
        return true;
    }

private:
    int descriptor_;
    std::int64_t left_;
    // In bytes, unlike left_, and moved on only once a whole block has arrived.
    off_t offset_ = 0;
    std::vector<TableEntry> block_;
    std::size_t at_ = 0;
};

}  // namespace

TableCollector::TableCollector(std::filesystem::path spillFolder, std::size_t runEntries)
    : spillFolder_(std::move(spillFolder)), runEntries_(std::max<std::size_t>(runEntries, 1)) {}

// The vector is spilled as soon as it holds runEntries_ entries: with 3, seven additions leave two
// runs on disk and one entry in memory.
void TableCollector::add(const TableEntry& entry) {
    current_.push_back(entry);
    ++size_;
    if (current_.size() >= runEntries_) spill();
}

void TableCollector::spill() {
    std::sort(current_.begin(), current_.end(), entryBefore);
    FileDescriptor file = unnamedFile(spillFolder_);
    // Entries go out as their raw memory and come back the same way in RunReader, so TableEntry
    // must stay trivially copyable, without strings or vectors.
    writeAllAt(file.get(), reinterpret_cast<const char*>(current_.data()),
               current_.size() * sizeof(TableEntry), 0);
    // The run is recorded only after it is fully written, and the entries are cleared last, so a
    // failed write leaves them in memory. runs_ and runSizes_ must grow together, since they are
    // matched by index.
    runs_.push_back(std::move(file));
    runSizes_.push_back(static_cast<std::int64_t>(current_.size()));
    current_.clear();
}

// Merges the sorted runs by keeping the next entry of each source in a heap. The runs are left in
// place and new readers start at their beginning, so it can be called again. The callback must not
// add to this collector, as that would change the vector being walked.
void TableCollector::forEachInOrder(const std::function<void(const TableEntry&)>& each) {
    std::sort(current_.begin(), current_.end(), entryBefore);
    if (runs_.empty()) {
        for (const TableEntry& entry : current_) each(entry);
        return;
    }
    // The entries in memory are one more run, read from the vector.
    std::vector<RunReader> readers;
    for (std::size_t r = 0; r < runs_.size(); ++r) readers.emplace_back(runs_[r].get(), runSizes_[r]);
    struct Head {
        TableEntry entry;
        std::size_t source;  // a reader, or readers.size() for the entries in memory
    };
    // A priority_queue puts its greatest element on top, so the comparison is reversed to bring
    // the earliest entry in table order there.
    const auto after = [](const Head& a, const Head& b) { return entryBefore(b.entry, a.entry); };
    std::priority_queue<Head, std::vector<Head>, decltype(after)> heads(after);
    std::size_t inMemory = 0;
    // A source that has run out pushes nothing and so drops out of the merge.
    const auto advance = [&](std::size_t source) {
        Head head{{}, source};
        if (source < readers.size()) {
            if (readers[source].next(head.entry)) heads.push(head);
        } else if (inMemory < current_.size()) {
            head.entry = current_[inMemory++];
            heads.push(head);
        }
    };
    // The bound is inclusive because the index readers.size() stands for the entries in memory.
    for (std::size_t source = 0; source <= readers.size(); ++source) advance(source);
    while (!heads.empty()) {
        const Head head = heads.top();
        heads.pop();
        each(head.entry);
        // The refill must come from the source just used, as its next entry may precede all other
        // heads. With runs holding table places 1, 4 and 2, 5, and 3 in memory, the heap starts as
        // 1, 2, 3, and 4 enters once 1 is out.
        advance(head.source);
    }
}

void BestLineages::offer(const LineageEnd& end) {
    const auto before = [](const LineageEnd& a, const LineageEnd& b) {
        return tabledBefore(a.lifeValue, a.number, b.lifeValue, b.number);
    };
    // A lineage that would not make the list is turned away before its genes are copied. The test
    // for a count of 0 comes first because back() on an empty vector is undefined.
    if (best_.size() == count_ && (count_ == 0 || !before(end, best_.back()))) return;
    // Keeps the list sorted, one over its limit for a moment: with a count of 3 and places 2, 5, 9
    // held, offering 4 gives 2, 4, 5, 9 and then 9 is dropped.
    best_.insert(std::upper_bound(best_.begin(), best_.end(), end, before), end);
    if (best_.size() > count_) best_.pop_back();
}

}  // namespace codon
