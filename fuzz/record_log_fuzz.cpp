// Fuzz target for the record log: names and records made of any bytes are written as the log
// writes them and read back the same; the log cut anywhere reads back the records before the
// cut; and any bytes at all either read or fail with a RecordLogError.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "genefile/record_log.h"
#include "genefile/record_log_reader.h"
#include "machine/charset.h"

namespace {

void check(bool condition) {
    if (!condition) std::abort();
}

struct Written {
    std::int32_t birthGeneration;
    float lifeValue;
    std::string dna;
};

// Names that hold the header's own separators cannot be told apart from it, by any reader.
bool namesAreReadable(const std::string& gene, const std::string& parent) {
    static const std::string separator = "\",\"" + codon::sjis("親遺伝子=");
    static const std::string secondHeader = "\n" +
                                            codon::sjis("\"誕生世代\",\"生命値\",\"遺伝子長\",\"遺伝子\"");
    return gene.find(separator) == std::string::npos &&
           (gene + "\",\"" + parent + "\"").find(secondHeader) == std::string::npos;
}

void quiet(const std::string&) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Any bytes as a log: read, or refused with the place named; never anything else.
    try {
        codon::parseRecordLog(std::string_view(reinterpret_cast<const char*>(data), size), quiet);
    } catch (const codon::RecordLogError&) {
    }

    FuzzedDataProvider input(data, size);
    const std::string gene = input.ConsumeRandomLengthString(64);
    const std::string parent = input.ConsumeRandomLengthString(64);
    std::vector<Written> written;
    std::string bytes = codon::recordLogHeader(gene, parent);
    std::vector<std::size_t> ends;
    while (input.remaining_bytes() > 0 && written.size() < 64) {
        Written record;
        record.birthGeneration = input.ConsumeIntegral<std::int32_t>();
        // Life values are whole numbers up to 7584, printed exactly.
        record.lifeValue = static_cast<float>(input.ConsumeIntegralInRange<int>(0, 7584));
        record.dna = input.ConsumeRandomLengthString(300);
        bytes += codon::recordLine(record.dna, record.birthGeneration, record.lifeValue);
        ends.push_back(bytes.size());
        written.push_back(std::move(record));
    }

    if (!namesAreReadable(gene, parent)) {
        try {
            codon::parseRecordLog(bytes, quiet);
        } catch (const codon::RecordLogError&) {
        }
        return 0;
    }
    const codon::RecordLogContents read = codon::parseRecordLog(bytes, quiet);
    check(read.geneName == gene);
    check(read.parentName == parent);
    check(read.individuals.size() == written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        check(read.individuals[i].birthGeneration == written[i].birthGeneration);
        check(read.individuals[i].lifeValue == written[i].lifeValue);
        check(read.individuals[i].dna == written[i].dna);
    }

    // Cut inside the records: every record whose closing quote came before the cut is read,
    // and a record cut before its closing quote is skipped with one warning.
    if (!written.empty()) {
        const std::size_t start = ends.size() > 1 ? ends[ends.size() - 2]
                                                  : codon::recordLogHeader(gene, parent).size();
        const std::size_t cut = start + (size % (ends.back() - start + 1));
        int warnings = 0;
        const codon::RecordLogContents cutRead = codon::parseRecordLog(
            std::string_view(bytes).substr(0, cut), [&](const std::string&) { ++warnings; });
        const bool lastWhole = cut + 2 >= ends.back();
        check(cutRead.individuals.size() == written.size() - (lastWhole ? 0 : 1));
        check(warnings == (lastWhole || cut == start ? 0 : 1));
        for (std::size_t i = 0; i < cutRead.individuals.size(); ++i) {
            check(cutRead.individuals[i].dna == written[i].dna);
        }
    }
    return 0;
}
