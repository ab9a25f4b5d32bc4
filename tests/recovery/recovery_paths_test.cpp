// Tests of where the recovery copy goes: the folder the environment gives and the file a gene's
// name gives in it.
#include <gtest/gtest.h>

#include "recovery/recovery_folder.h"

namespace codon {
namespace {

TEST(RecoveryFolder, FollowsTheStateHomeThenTheHomeFolder) {
    const struct {
        const char* what;
        const char* xdgStateHome;
        const char* home;
        std::optional<std::string> folder;
    } cases[] = {
        {"state home set", "/var/st", "/home/u", "/var/st/codon-garden/recovery"},
        {"state home unset", nullptr, "/home/u", "/home/u/.local/state/codon-garden/recovery"},
        {"state home empty", "", "/home/u", "/home/u/.local/state/codon-garden/recovery"},
        {"state home relative is ignored", "st", "/home/u", "/home/u/.local/state/codon-garden/recovery"},
        {"neither", nullptr, nullptr, std::nullopt},
        {"home empty", nullptr, "", std::nullopt},
        {"only the state home", "/st", nullptr, "/st/codon-garden/recovery"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto folder = recoveryFolder(c.xdgStateHome, c.home);
        ASSERT_EQ(folder.has_value(), c.folder.has_value());
        if (folder) {
            EXPECT_EQ(folder->string(), *c.folder);
        }
    }
}

TEST(RecoveryFolder, AGeneNameGivesOneFileInTheFolder) {
    const struct {
        std::string geneName;  // Shift-JIS
        std::string fileName;  // UTF-8
    } cases[] = {
        {"NUKL", "NUKL.DNA"},
        {"POOL/ABC", "ABC.DNA"},
        {"/HOME/U/POOL/ABC", "ABC.DNA"},
        {"\x88\xe2\x93\x60", "\xe9\x81\xba\xe4\xbc\x9d.DNA"},  // 遺伝
        {"MY SEQ", "MY SEQ.DNA"},
        {"", "UNNAMED.DNA"},
        {"POOL/", "UNNAMED.DNA"},
        {"..", "UNNAMED.DNA"},
        {"A/..", "UNNAMED.DNA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.geneName);
        EXPECT_EQ(recoveryFileName(c.geneName).string(), c.fileName);
    }
}

}  // namespace
}  // namespace codon
