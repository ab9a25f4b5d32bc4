// The origin file beside a recovery copy: written with the copy's claim, read when copies are
// listed, offered and resumed.
#include "recovery/recovery_origin.h"

#include <charconv>
#include <string>

#include "genefile/file_replacement.h"
#include "genefile/regular_file.h"

namespace codon {

namespace {

// Turns a copy's origin into a small text file and back, and settles the spelling of the gene
// folder that copies are matched by. Writing escapes control bytes and "%", so a newline in a
// folder name becomes %0A and cannot end the FOLDER line early; reading splits the lines first and
// unescapes afterwards. Writing lets failures through, while reading answers nothing for them.
std::string escaped(std::string_view bytes) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || byte == '%') {
            text += '%';
            text += hex[byte >> 4];
            text += hex[byte & 15];
        } else {
            text += c;
        }
    }
    return text;
}

// Undoes escaped, refusing the whole text when a "%" lacks two hex digits: "%25" gives "%", while
// "%2" and "%2G" give nothing.
std::optional<std::string> unescaped(std::string_view text) {
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes += text[i];
            continue;
        }
        unsigned value = 0;
        if (i + 2 >= text.size()) return std::nullopt;
        const auto [end, error] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // from_chars also succeeds after a single digit, so the end position has to be checked as
        // well.
        if (error != std::errc{} || end != text.data() + i + 3) return std::nullopt;
        bytes += static_cast<char>(value);
        i += 2;
    }
    return bytes;
}

}  // namespace

// An absolute geneFile replaces runFolder in the join. The file name is dropped before links are
// resolved, so a gene file that is itself a link counts as being in the folder that holds the
// link. If resolving fails, "." and ".." are still removed by spelling alone.
std::filesystem::path geneFolderOf(const std::filesystem::path& runFolder,
                                   const std::filesystem::path& geneFile) {
    std::error_code error;
    const std::filesystem::path folder =
        std::filesystem::absolute(runFolder / geneFile, error).parent_path();
    std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
    if (error) resolved = folder.lexically_normal();
    return resolved;
}

// ROSE.DNA gives .ROSE.origin in the same folder; the leading dot keeps it out of the listing of
// copies.
std::filesystem::path recoveryOriginPath(const std::filesystem::path& copyPath) {
    std::string stem = copyPath.filename().string();
    if (stem.size() > 4) stem.resize(stem.size() - 4);  // the ".DNA"
    return copyPath.parent_path() / ("." + stem + ".origin");
}

void writeRecoveryOrigin(const std::filesystem::path& copyPath, const RecoveryOrigin& origin) {
    writeFileWhole(recoveryOriginPath(copyPath), "FOLDER=" + escaped(origin.folder.string()) + "\nAGE=" +
                                                     std::to_string(origin.baseGeneration) + "\n");
}

std::optional<RecoveryOrigin> readRecoveryOrigin(const std::filesystem::path& copyPath) {
    // A few hundred bytes: more is not an origin of ours.
    std::string bytes;
    try {
        const FileDescriptor file = openRegularFileForReading(recoveryOriginPath(copyPath));
        char buffer[8192];
        const std::size_t read = readSome(file.get(), buffer, sizeof buffer);
        // A full buffer may mean that more bytes follow, so a file of exactly 8192 bytes is
        // refused too.
        if (read == sizeof buffer) return std::nullopt;
        bytes.assign(buffer, read);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::optional<std::string> folder;
    std::optional<std::int32_t> age;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        // The last line may lack its newline; emptying rest then ends the loop.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (line.substr(0, 7) == "FOLDER=") folder = unescaped(line.substr(7));
        if (line.substr(0, 4) == "AGE=") {
            std::int32_t value = 0;
            const std::string_view digits = line.substr(4);
            const auto [at, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
            // The number must fill the line: "12x" or a value beyond 32 bits does not set age.
            if (error == std::errc{} && at == digits.data() + digits.size() && !digits.empty()) age = value;
        }
    }
    // Both lines are needed, in either order; lines with other keys are passed over.
    if (!folder || folder->empty() || !age) return std::nullopt;
    return RecoveryOrigin{*folder, *age};
}

}  // namespace codon
