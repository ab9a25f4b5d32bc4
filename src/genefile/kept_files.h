// The program's own state folder and the names of the files it keeps there (recovery copies,
// replaced genes): NAME-YYYYMMDDTHHMMSSZ-SEQ.DNA, the time in UTC and SEQ a number the folder
// never gives twice. Names of the older kind, NAME-YYYYMMDD-HHMMSS.DNA in local time with -2,
// -3 ... for the same second, are still read.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codon {

// $XDG_STATE_HOME/codon-garden when XDG_STATE_HOME is an absolute path, otherwise
// $HOME/.local/state/codon-garden; nothing when neither gives a folder. The arguments are the
// two variables' values (null when unset).
std::optional<std::filesystem::path> stateFolder(const char* xdgStateHome, const char* home);
std::optional<std::filesystem::path> stateFolderFromEnvironment();

// Makes each missing folder of the path, readable by its owner only: a state folder may hold
// what other users need not see. Throws FileFailure.
void makePrivateFolders(const std::filesystem::path& folder);

// "YYYYMMDDTHHMMSSZ" in UTC: the stamp of the names kept now, the same in every time zone.
std::string fileTimeStamp(std::time_t when);

struct StampedName {
    std::string stem;  // the name before the stamp, as the host spells it
    std::string stamp;  // YYYYMMDDTHHMMSSZ, or YYYYMMDD-HHMMSS in an older name
    // The folder's number for the file, from 1; 0 in an older name, which has none.
    std::uint64_t sequence = 0;
    int serial = 1;  // older names only: 1 for the first of its second, then 2, 3 ...
};

// STEM-STAMP-SEQUENCE.DNA; an older name (sequence 0) as it was spelt: STEM-STAMP.DNA, or
// STEM-STAMP-SERIAL.DNA from serial 2.
std::string stampedFileName(const StampedName& name);
// The parts of such a name; nothing for any other name.
std::optional<StampedName> readStampedFileName(std::string_view fileName);

// The longest stem a kept name is given, in bytes: room is left for the stamp, the number and
// the hidden files beside a copy within a file name's 255 bytes.
inline constexpr std::size_t longestKeptStem = 192;
// The stem cut to longestKeptStem bytes, never inside a UTF-8 character.
std::string shortenedStem(std::string stem);

// A kept file as the folder's order sees it: its name, and when its entry was last changed
// (the status change time, which a link, a rename or a write sets and nothing can set back).
struct KeptFile {
    std::filesystem::path path;
    StampedName name;
    std::int64_t changedNanoseconds = 0;
};

// Which of two kept files is the earlier: every numbered name is later than every older name;
// numbered names by their number; older names by when they were last changed, then by stamp and
// serial. Neither the clock's changes nor the time zone can turn this order around.
bool keptEarlier(const KeptFile& a, const KeptFile& b);

// The kept files of the folder (of one stem only, when given), earliest first.
std::vector<KeptFile> listKeptFiles(const std::filesystem::path& folder,
                                    std::optional<std::string_view> stem = std::nullopt);

// The next number of the folder, never given before: one more than both the folder's count
// (its hidden file .sequence, kept under a lock so that two programs never take one number) and
// every number in its names. Throws FileFailure.
std::uint64_t takeKeptSequence(const std::filesystem::path& folder);

}  // namespace codon
