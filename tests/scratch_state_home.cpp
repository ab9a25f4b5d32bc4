// Linked into every test program: whatever the program under test keeps in the user's home or
// state folder (the recovery copy) goes to a scratch folder of this test process instead, even
// for a test that does not set its own.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct ScratchStateHome {
    ScratchStateHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "codon-test-home-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        folder = pattern;
        ::setenv("HOME", folder.c_str(), 1);
        ::setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    }
    ~ScratchStateHome() {
        // A forked child that exits (a death test) must not take the folder from its parent.
        if (folder.empty() || ::getpid() != owner) return;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    pid_t owner = ::getpid();
};

const ScratchStateHome scratchStateHome;

}  // namespace
