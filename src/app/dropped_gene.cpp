// Bringing a dropped gene into the run's folder and starting the program afresh on it.
#include "app/dropped_gene.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "genefile/dna_file.h"
#include "genefile/file_bytes.h"
#include "genefile/file_names.h"
#include "genefile/regular_file.h"

namespace codon {

namespace {

std::string wholeFile(const std::filesystem::path& path) {
    const FileDescriptor file = openRegularFileForReading(path);
    std::string bytes;
    char buffer[65536];
    while (const std::size_t count = readSome(file.get(), buffer, sizeof buffer))
        bytes.append(buffer, count);
    return bytes;
}

std::string upperCased(std::string name) {
    for (char& c : name) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return name;
}

}  // namespace

PlacedGene placeDroppedGene(const std::filesystem::path& dropped, const std::filesystem::path& folder) {
    const std::string read = wholeFile(dropped);
    const std::string bytes = withCarriageReturnLineEnds(read);
    std::string name = dropped.filename().string();
    if (name.find('.') == std::string::npos) name += ".DNA";
    // The name ends at its first "." for the program, so the number goes before it.
    const std::size_t dot = name.find('.');
    const std::string stem = name.substr(0, dot);
    const std::string extension = name.substr(dot);
    PlacedGene placed;
    placed.lineEndsMended = bytes != read;
    for (int number = 1;; ++number) {
        placed.name = number == 1 ? name : stem + "-" + std::to_string(number) + extension;
        placed.renamed = number > 1;
        // The file the program would open for this name.
        const std::filesystem::path existing = findIgnoringCase(folder / upperCased(placed.name));
        std::error_code error;
        if (!std::filesystem::exists(existing, error)) break;
        if (std::filesystem::is_regular_file(existing, error) && wholeFile(existing) == bytes) {
            placed.name = existing.filename().string();
            return placed;
        }
    }
    writeFileBytes(folder / placed.name, bytes);
    placed.copied = true;
    return placed;
}

void restartOnGene(const std::vector<std::string>& options, const std::string& geneName) {
    std::vector<std::string> words{"codon-garden"};
    words.insert(words.end(), options.begin(), options.end());
    words.push_back("--");
    words.push_back(geneName);
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    std::fflush(stderr);
    // The program's own file, wherever it was started from.
    ::execv("/proc/self/exe", argv.data());
    std::fprintf(stderr, "codon-garden: cannot start again on %s: %s\n", geneName.c_str(),
                 std::strerror(errno));
}

}  // namespace codon
