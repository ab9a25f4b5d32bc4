// Finding the bundled samples folder from the program's own location.
#include "app/bundled_samples.h"

#include <cstdio>
#include <system_error>

#include "genefile/file_names.h"

#ifndef CODON_INSTALLED_SAMPLES
// The build can define its own path; this one applies otherwise.
#define CODON_INSTALLED_SAMPLES "/usr/local/share/codon-garden/samples"
#endif

namespace codon {

std::optional<std::filesystem::path> bundledSamplesFolder() {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path beside = program.parent_path().parent_path() / "share" / "codon-garden" / "samples";
        if (fs::is_directory(beside, error)) return beside.lexically_normal();
    }
    const fs::path configured = CODON_INSTALLED_SAMPLES;
    if (fs::is_directory(configured, error)) return configured;
    return std::nullopt;
}

bool defaultGenePresent() {
    std::error_code error;
    // A check that fails with an error counts as absent.
    return std::filesystem::exists(findIgnoringCase(hostPath("NUKL.DNA")), error);
}

void tellWhereTheSamplesAre() {
    const auto folder = bundledSamplesFolder();
    if (folder) {
        std::fprintf(stderr,
                     "codon-garden: there is no NUKL.DNA in this folder; the bundled samples are in "
                     "%s (copy them here: cp %s/*.DNA .)\n",
                     folder->c_str(), folder->c_str());
    } else {
        std::fputs("codon-garden: there is no NUKL.DNA in this folder; name a DNA file to start\n", stderr);
    }
}

}  // namespace codon
