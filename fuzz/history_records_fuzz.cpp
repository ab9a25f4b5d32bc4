// Fuzz target for the history's records: any bytes either read as records or fail with a
// HistoryRecordError, and records that read are written again to bytes that read back to the
// same bytes once more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "lineage/history_records.h"

namespace {

std::string encode(const std::vector<codon::HistoryRecord>& records, std::uint64_t first) {
    codon::HistoryBlockEncoder encoder(first);
    for (const codon::HistoryRecord& record : records) encoder.add(record);
    return encoder.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the block's first individual, so that parents near 0 are tried.
    const std::uint64_t first = data[0] % 4;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    std::vector<codon::HistoryRecord> records;
    try {
        records = codon::decodeHistoryBlock(bytes, first);
    } catch (const codon::HistoryRecordError&) {
        return 0;
    }
    const std::string once = encode(records, first);
    const std::string twice = encode(codon::decodeHistoryBlock(once, first), first);
    if (once != twice) std::abort();
    return 0;
}
