// The files a merge makes, written first into a staging folder inside the output folder and
// moved into place together once every one is complete: a merge that fails or is stopped leaves
// the output folder exactly as it was, and one that replaces an earlier merge's files keeps each
// old file until all the new ones are in place.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace codon {

class StagedOutputs {
public:
    // Makes the staging folder in folder, which the caller holds alone. Staging folders left by
    // merges that were killed before they moved anything are removed; one killed while moving
    // its files holds the files it replaced, and is refused (FolderRefused) naming it.
    explicit StagedOutputs(const std::filesystem::path& folder);
    // Removes the staging folder and whatever is left in it.
    ~StagedOutputs();
    StagedOutputs(const StagedOutputs&) = delete;
    StagedOutputs& operator=(const StagedOutputs&) = delete;

    // Where to write the new file name; it is moved into place by commit(), in the order added.
    std::filesystem::path add(const std::string& name);
    // The same for the file moved last of all, after every added one: the table, whose presence
    // says that the rest is there.
    std::filesystem::path addLast(const std::string& name);

    // Moves every added file into the folder, replacing what is there, and syncs the folder.
    // Throws FileFailure naming in failedPath the file that could not be moved; every file moved
    // before it is then put back, so the folder is as it was.
    void commit(std::string& failedPath);

private:
    std::filesystem::path folder_;
    std::filesystem::path staging_;
    std::vector<std::string> names_;
    std::string last_;
};

}  // namespace codon
