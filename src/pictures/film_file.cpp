// Films go through the same whole-or-untouched write as every other file: a temporary file
// beside the target, synced and renamed over it; on any failure or signal the old file stays.
#include "pictures/film_file.h"

#include "genefile/file_replacement.h"

namespace codon {

void writeFilmFile(const std::filesystem::path& path,
                   const std::function<void(std::FILE* out)>& writeContents) {
    writeFileWhole(path, [&writeContents](std::FILE* out) { writeContents(out); });
}

}  // namespace codon
