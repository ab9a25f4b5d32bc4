// --list-recovery and --resume: the recovery folder read for the user.
#include "app/recovery_choice.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "frontends/shared/notices.h"
#include "genefile/file_names.h"
#include "machine/charset.h"
#include "recovery/recovery_folder.h"
#include "recovery/recovery_listing.h"

namespace codon {

namespace {

// Local time in the process's time zone, always to the minute: a four-digit year gives 16
// characters, such as 2031-04-09 07:05, which just fills the table's "written" column.
std::string localMinute(std::time_t when) {
    std::tm local{};
    ::localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// A name as a terminal may show it: control bytes (an escape would drive the terminal, a new
// line would fake a row of the table) and the backslash written as \xHH.
std::string printable(std::string_view bytes) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string text;
    for (const char c : bytes) {
        // Where char is signed, a byte of 0x80 or more would be negative, pass the test for
        // control bytes and index hex out of range. As unsigned it is copied unchanged, so UTF-8
        // names stay readable.
        const auto byte = static_cast<unsigned char>(c);
        // The backslash is escaped as well so that a name really holding the characters \x1b can
        // be told from one holding that byte.
        if (byte < 0x20 || byte == 0x7F || byte == '\\') {
            text += "\\x";
            // High half first, then low: 0x1B gives hex[1] and hex[11], hence \x1b.
            text += hex[byte >> 4];
            text += hex[byte & 15];
        } else {
            text += c;
        }
    }
    return text;
}

// Has already told the user when it returns nothing, so callers just end with their own failure
// value.
std::optional<std::filesystem::path> folderOrSay() {
    std::optional<std::filesystem::path> folder = recoveryFolderFromEnvironment();
    if (!folder) {
        std::fputs("codon-garden: no recovery folder: neither XDG_STATE_HOME nor HOME names a folder\n",
                   stderr);
    }
    return folder;
}

// The same text is printed in the table and compared by copyNamed, so what the user reads there is
// what --resume accepts. It has no leading zeros: 007 does not match copy 7.
std::string numberOf(const KeptRecoveryCopy& copy) {
    if (!copy.stamped || copy.stamped->sequence == 0) return "-";
    return std::to_string(copy.stamped->sequence);
}

// False for an empty word, which would otherwise pass the loop untested. It also keeps "-", the
// mark of a copy without a number, from being looked up as one.
bool allDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

// The copy a word names by its file name (or path) or its number.
std::optional<KeptRecoveryCopy> copyNamed(const std::filesystem::path& folder, const std::string& word) {
    // The first match in the listing's order is taken. Paths are compared as written, without
    // asking the file system, so a relative path does not match a copy listed by its absolute one.
    for (KeptRecoveryCopy& copy : listRecoveryCopies(folder)) {
        if (copy.path.filename() == word || copy.path == word || numberOf(copy) == word)
            return std::move(copy);
    }
    return std::nullopt;
}

}  // namespace

// An empty listing is an answer and ends with 0; having no recovery folder to look in gives 1.
int printRecoveryCopies(const std::optional<std::string>& shiftJisGeneName) {
    const std::optional<std::filesystem::path> folder = folderOrSay();
    if (!folder) return 1;
    std::optional<std::string> stem;
    if (shiftJisGeneName) stem = recoveryStem(*shiftJisGeneName);
    const auto copies = listRecoveryCopies(*folder, stem);
    if (copies.empty()) {
        std::printf("no recovery copies%s in %s\n", stem ? (" of " + printable(*stem)).c_str() : "",
                    printable(folder->string()).c_str());
        return 0;
    }
    // These widths are repeated in both row formats below; a change to one must be made to all
    // three.
    std::printf("%5s  %-12s %-16s %6s %10s %8s  %s\n", "no.", "gene", "written", "life", "trials", "length",
                "made from");
    for (const KeptRecoveryCopy& copy : copies) {
        const std::string origin = copy.origin ? printable(copy.origin->folder.string())
                                               : "(an unknown folder)";
        const std::optional<std::int64_t> trials = copy.trials();
        // Without a readable gene there is no life value, trial count or length to show, so that
        // row has dashes but keeps its number, name and time.
        if (copy.gene) {
            std::printf("%5s  %-12s %-16s %6ld %10s %8zu  %s\n", numberOf(copy).c_str(),
                        printable(copy.stem).c_str(), localMinute(copy.written).c_str(),
                        std::lround(copy.lifeValue), trials ? withThousands(*trials).c_str() : "-",
                        copy.gene->dna.size(), origin.c_str());
            std::printf("%5s  %s\n", "", printable(copy.path.string()).c_str());
        } else {
            std::printf("%5s  %-12s %-16s %6s %10s %8s  %s\n", numberOf(copy).c_str(),
                        printable(copy.stem).c_str(), localMinute(copy.written).c_str(), "-", "-", "-",
                        origin.c_str());
            std::printf("%5s  %s (not readable as a gene)\n", "", printable(copy.path.string()).c_str());
        }
    }
    return 0;
}

// Tries a single word as a copy's number or file name first, then falls back to the gene that
// commandText names. Past both branches chosen is set.
std::optional<ResumedCopy> copyToResume(const std::vector<std::string>& names,
                                        const std::string& commandText,
                                        const std::filesystem::path& runFolder) {
    const std::optional<std::filesystem::path> folder = folderOrSay();
    if (!folder) return std::nullopt;
    std::optional<KeptRecoveryCopy> chosen;
    std::string runText = commandText;
    // A copy's own file name or number names that copy; a gene named like a number is still
    // found by its name when no copy has that number.
    if (names.size() == 1 &&
        (allDigits(names[0]) || readStampedFileName(std::filesystem::path(names[0]).filename().string()))) {
        chosen = copyNamed(*folder, names[0]);
        // A copy named outright but unreadable ends the search here instead of falling back to a
        // gene of that name; the closing message also reads chosen->gene.
        if (chosen && !chosen->gene) {
            std::fprintf(stderr, "codon-garden: --resume: %s does not hold a gene\n",
                         printable(chosen->path.string()).c_str());
            return std::nullopt;
        }
        if (chosen) {
            // The stem is UTF-8 while command text is Shift-JIS; a stem that cannot be converted
            // runs as UNNAMED.
            const std::optional<std::string> shiftJis = utf8ToShiftJis(chosen->stem);
            runText = shiftJis ? *shiftJis : "UNNAMED";
        }
    }
    // Must be taken before the fallback fills chosen, after which the two ways could not be told
    // apart.
    const bool chosenByName = !chosen;
    if (!chosen) {
        const FileNames fileNames = deriveFileNames(commandText);
        const std::string stem = recoveryStem(fileNames.geneName);
        const std::filesystem::path geneFolder = geneFolderOf(runFolder, hostPath(fileNames.fileName));
        chosen = bestRecoveryCopy(*folder, stem, geneFolder);
        if (!chosen) {
            // Counted again without the folder condition, so the message can point to copies of
            // the same gene that the search passed over.
            const std::size_t elsewhere = listRecoveryCopies(*folder, stem).size();
            std::fprintf(stderr, "codon-garden: --resume: no recovery copy of %s made from %s in %s",
                         printable(stem).c_str(), printable(geneFolder.string()).c_str(),
                         printable(folder->string()).c_str());
            if (elsewhere > 0) {
                std::fprintf(stderr,
                             "; %zu made elsewhere are kept: 'codon-garden --list-recovery %s' lists them "
                             "and --resume NUMBER (or FILE) takes one",
                             elsewhere, printable(stem).c_str());
            }
            std::fputs("\n", stderr);
            return std::nullopt;
        }
    }
    if (chosenByName) {
        // Copies kept before copies knew their folder may be of this gene: one that scores higher
        // is pointed out, never taken unasked.
        for (const KeptRecoveryCopy& copy : listRecoveryCopies(*folder, chosen->stem)) {
            // The unrounded values are compared, and equal ones are skipped: 812.4 is pointed out
            // over 812.2 although both print as life 812.
            if (copy.origin || !copy.gene || copy.lifeValue <= chosen->lifeValue) continue;
            std::fprintf(stderr,
                         "codon-garden: %s (life %ld) is of an unknown folder; --resume %s takes it\n",
                         printable(copy.path.string()).c_str(), std::lround(copy.lifeValue),
                         printable(copy.path.filename().string()).c_str());
        }
    }
    const std::optional<std::int64_t> trials = chosen->trials();
    // Carries its own comma, so an unknown count drops out whole: "life 812, 1 trial, generation
    // 40" becomes "life 812, generation 40".
    const std::string trialsText = trials
                                       ? withThousands(*trials) + (*trials == 1 ? " trial, " : " trials, ")
                                       : "";
    // The gene's name comes from runText, not commandText, which may hold just a copy's number.
    std::fprintf(stderr, "codon-garden: %s starts from %s (life %ld, %sgeneration %s, written %s)\n",
                 shiftJisToUtf8(ownName(deriveFileNames(runText).geneName)).c_str(),
                 printable(chosen->path.string()).c_str(), std::lround(chosen->lifeValue),
                 trialsText.c_str(), withThousands(chosen->gene->birthGeneration).c_str(),
                 localMinute(chosen->written).c_str());
    return ResumedCopy{chosen->path, runText, chosen->origin};
}

}  // namespace codon
