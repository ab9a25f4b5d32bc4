// Staging a merge's files and moving them into place together.
#include "batch/merge_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "batch/search_folder.h"
#include "genefile/file_failure.h"

namespace codon {

namespace {

// Collects a merge's new files in a staging folder inside the output folder, then renames them
// into place. The constructor deals with folders left by earlier merges and makes its own; callers
// write to the paths add and addLast return, then call commit. During commit the old files wait in
// a subfolder, from which they are restored if a step fails. The destructor deletes the staging
// folder with whatever it still holds, including old files after a finished commit.
constexpr std::string_view stagingPrefix = ".codon-garden-merge-";
constexpr const char* replacedFolder = "replaced";

// Asks for the folder's renames to reach the disk. A failure is ignored, as the files are already
// under their names by then.
void syncFolder(const std::filesystem::path& folder) {
    const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return;
    ::fsync(descriptor);
    ::close(descriptor);
}

// lstat looks at the name itself, so a symbolic link whose target is missing still counts as
// taken.
bool nameTaken(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0;
}

// A symbolic link to a folder is not a folder here, and is replaced as a file would be.
bool isFolder(const std::filesystem::path& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace

StagedOutputs::StagedOutputs(const std::filesystem::path& folder) : folder_(folder) {
    std::error_code error;
    for (std::filesystem::directory_iterator entries(folder, error), end; !error && entries != end;
         entries.increment(error)) {
        const std::string name = entries->path().filename().string();
        if (name.rfind(stagingPrefix, 0) != 0 || !entries->is_directory()) continue;
        std::error_code emptyError;
        const std::filesystem::path replaced = entries->path() / replacedFolder;
        // Files in this subfolder may be the only copies of what a stopped commit replaced, so the
        // folder must not be deleted with the other leftovers.
        if (std::filesystem::exists(replaced) && !std::filesystem::is_empty(replaced, emptyError)) {
            throw FolderRefused(folder.string() +
                                ": an earlier merge was stopped while it moved its files into "
                                "place; the files it replaced are in " +
                                replaced.string() + ": move them back or away first");
        }
        std::filesystem::remove_all(entries->path(), emptyError);
    }
    staging_ = folder / (std::string(stagingPrefix) + std::to_string(::getpid()));
    std::filesystem::remove_all(staging_, error);
    // create_directory also returns false, with no error set, when the folder already exists, so
    // its result is tested and not the error.
    if (!std::filesystem::create_directory(staging_, error) ||
        !std::filesystem::create_directory(staging_ / replacedFolder, error)) {
        throw FolderRefused(folder.string() + ": cannot make a staging folder in it (" + error.message() +
                            ")");
    }
}

StagedOutputs::~StagedOutputs() {
    std::error_code error;
    std::filesystem::remove_all(staging_, error);
}

std::filesystem::path StagedOutputs::add(const std::string& name) {
    names_.push_back(name);
    return staging_ / name;
}

// Only one name is held for the end; a second call replaces the first.
std::filesystem::path StagedOutputs::addLast(const std::string& name) {
    last_ = name;
    return staging_ / name;
}

void StagedOutputs::commit(std::string& failedPath) {
    if (!last_.empty()) names_.push_back(last_);
    struct Moved {
        std::filesystem::path target;
        std::filesystem::path kept;  // the file it replaced, empty when there was none
    };
    std::vector<Moved> moved;
    // Undoes the finished moves, newest first. A target that had no earlier file is removed;
    // otherwise the old file is renamed over the new one.
    const auto putBack = [&] {
        for (auto step = moved.rbegin(); step != moved.rend(); ++step) {
            if (step->kept.empty()) {
                ::unlink(step->target.c_str());
            } else {
                ::rename(step->kept.c_str(), step->target.c_str());
            }
        }
        syncFolder(folder_);
    };
    for (const std::string& name : names_) {
        Moved step{folder_ / name, {}};
        // Set before anything can throw, so that the caller finds the file at fault here; it is
        // cleared once all are moved.
        failedPath = step.target.string();
        // A hard link keeps the old file under a second name, so that the new one replaces it
        // in one rename, with no moment where the name is missing.
        // A folder under the name is the user's, never moved aside or replaced.
        if (isFolder(step.target)) {
            putBack();
            throw FileFailure(FailureCode::badPath, "a folder is in the way");
        }
        if (nameTaken(step.target)) {
            step.kept = staging_ / replacedFolder / name;
            // Where a hard link cannot be made, the old file is moved aside instead, and its name
            // is missing until the new file arrives.
            if (::link(step.target.c_str(), step.kept.c_str()) != 0 &&
                ::rename(step.target.c_str(), step.kept.c_str()) != 0) {
                // Saved first, because the calls in putBack can overwrite errno.
                const int reason = errno;
                putBack();
                throw FileFailure(failureCodeFromErrno(reason, false));
            }
        }
        const std::filesystem::path staged = staging_ / name;
        // This step is not in moved yet, so putBack does not cover it and its old file is handled
        // separately below.
        if (::rename(staged.c_str(), step.target.c_str()) != 0) {
            const int reason = errno;
            // A kept name that was moved rather than linked goes back where it was.
            if (!step.kept.empty() && !nameTaken(step.target))
                ::rename(step.kept.c_str(), step.target.c_str());
            putBack();
            // A folder can still appear under the name after the check above, and rename then
            // reports it with one of these codes.
            if (reason == EISDIR || reason == ENOTEMPTY || reason == EEXIST) {
                throw FileFailure(FailureCode::badPath, "a folder is in the way");
            }
            throw FileFailure(failureCodeFromErrno(reason, false));
        }
        moved.push_back(step);
    }
    syncFolder(folder_);
    failedPath.clear();
}

}  // namespace codon
