// The program's own state folder and the stamped names of the files it keeps there (recovery
// copies, replaced genes): NAME-YYYYMMDD-HHMMSS.DNA, with -2, -3 ... for the same second.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace codon {

// $XDG_STATE_HOME/codon-garden when XDG_STATE_HOME is an absolute path, otherwise
// $HOME/.local/state/codon-garden; nothing when neither gives a folder. The arguments are the
// two variables' values (null when unset).
std::optional<std::filesystem::path> stateFolder(const char* xdgStateHome, const char* home);
std::optional<std::filesystem::path> stateFolderFromEnvironment();

// Makes each missing folder of the path, readable by its owner only: a state folder may hold
// what other users need not see. Throws FileFailure.
void makePrivateFolders(const std::filesystem::path& folder);

// "YYYYMMDD-HHMMSS" in local time.
std::string fileTimeStamp(std::time_t when);

struct StampedName {
    std::string stem;   // the name before the stamp, as the host spells it
    std::string stamp;  // YYYYMMDD-HHMMSS
    int serial = 1;     // 1 for the first of its second, then 2, 3 ...
};

// STEM-STAMP.DNA, or STEM-STAMP-SERIAL.DNA from serial 2.
std::string stampedFileName(const StampedName& name);
// The parts of such a name; nothing for any other name.
std::optional<StampedName> readStampedFileName(std::string_view fileName);

// Which of two stamped names is the later: the stamp, then the serial.
bool stampedEarlier(const StampedName& a, const StampedName& b);

}  // namespace codon
