// The command-text rule, the file and gene names it gives, and how names reach the host's files.
#include "genefile/file_names.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scratch_folder.h"

namespace codon {
namespace {

using testfiles::ScratchFolder;
using testfiles::writeBytes;

// One command line followed through both steps: makeCommandText turns the arguments into the
// command text, and deriveFileNames turns that into the file's name and the gene's name.
struct NameCase {
    const char* label;
    std::vector<std::string> arguments;
    std::string commandText;
    std::string fileName;
    std::string geneName;
};

// Arguments are joined with one space, leading half-width spaces are dropped and ASCII letters are
// upper-cased. If the own name has no dot, .DNA is added, and the gene's name ends before the
// first dot of the own name: a.b.c gives the file A.B.C and the gene A. Full-width spaces in front
// stay in the command text and go only when the names are derived. If nothing is left, the name is
// NUKL.
const std::vector<NameCase> nameCases = {
    {"no argument", {}, "", "NUKL.DNA", "NUKL"},
    {"lower case", {"abc"}, "ABC", "ABC.DNA", "ABC"},
    {"own extension", {"ABC.TXT"}, "ABC.TXT", "ABC.TXT", "ABC"},
    {"several dots", {"A.B.C"}, "A.B.C", "A.B.C", "A"},
    {"only an extension", {".DNA"}, ".DNA", ".DNA", ""},
    {"two arguments", {"MY", "SEQ"}, "MY SEQ", "MY SEQ.DNA", "MY SEQ"},
    {"inner space", {"my seq"}, "MY SEQ", "MY SEQ.DNA", "MY SEQ"},
    {"directory part", {"A:\\POOL\\ABC.DNA"}, "A:\\POOL\\ABC.DNA", "A:\\POOL\\ABC.DNA", "A:\\POOL\\ABC"},
    {"host directory", {"pool/abc"}, "POOL/ABC", "POOL/ABC.DNA", "POOL/ABC"},
    // The "." rules read the own name only; the folder part stays in the gene's name.
    {"folder above", {"../pool/NUKL.DNA"}, "../POOL/NUKL.DNA", "../POOL/NUKL.DNA", "../POOL/NUKL"},
    {"folder with a dot",
     {"/srv/my.genes/NUKL.DNA"},
     "/SRV/MY.GENES/NUKL.DNA",
     "/SRV/MY.GENES/NUKL.DNA",
     "/SRV/MY.GENES/NUKL"},
    {"folder with a dot, no extension",
     {"../my.genes/nukl"},
     "../MY.GENES/NUKL",
     "../MY.GENES/NUKL.DNA",
     "../MY.GENES/NUKL"},
    {"several dots after a folder", {"my.d/a.b.c"}, "MY.D/A.B.C", "MY.D/A.B.C", "MY.D/A"},
    {"current folder", {"./abc"}, "./ABC", "./ABC.DNA", "./ABC"},
    {"only an extension in a folder", {"pool/.dna"}, "POOL/.DNA", "POOL/.DNA", "POOL/"},
    {"parent folder alone", {".."}, "..", "..", ""},
    {"trailing slash", {"pool/"}, "POOL/", "POOL/.DNA", "POOL/"},
    {"parent folder with a trailing slash", {"../"}, "../", "../.DNA", "../"},
    {"double-byte name in a dotted folder",
     {"a.b/\x92\x61x"},
     "A.B/\x92\x61X",
     "A.B/\x92\x61X.DNA",
     "A.B/\x92\x61X"},
    {"leading half-width spaces", {"  abc"}, "ABC", "ABC.DNA", "ABC"},
    {"trailing spaces stay", {"abc "}, "ABC ", "ABC .DNA", "ABC "},
    {"only spaces", {"   "}, "", "NUKL.DNA", "NUKL"},
    {"leading full-width spaces",
     {"\x81\x40\x81\x40"
      "abc"},
     "\x81\x40\x81\x40"
     "ABC",
     "ABC.DNA",
     "ABC"},
    {"mixed leading spaces", {" \x81\x40 abc"}, "\x81\x40 ABC", "ABC.DNA", "ABC"},
    {"only a full-width space", {"\x81\x40"}, "\x81\x40", "NUKL.DNA", "NUKL"},
    {"full-width space inside",
     {"a\x81\x40"
      "b"},
     "A\x81\x40"
     "B",
     "A\x81\x40"
     "B.DNA",
     "A\x81\x40"
     "B"},
    // 0x83 0x61 is one double-byte character whose second byte looks like "a".
    {"second byte like a letter",
     {"\x83\x61"
      "bc"},
     "\x83\x61"
     "BC",
     "\x83\x61"
     "BC.DNA",
     "\x83\x61"
     "BC"},
    {"kanji with letter-like second bytes",
     {"\x92\x61\x90\xb6"
      "x"},
     "\x92\x61\x90\xb6"
     "X",
     "\x92\x61\x90\xb6"
     "X.DNA",
     "\x92\x61\x90\xb6"
     "X"},
    // Half-width katakana are single bytes: the letter after one is a letter of its own.
    {"half-width katakana",
     {"\xb1"
      "a"},
     "\xb1"
     "A",
     "\xb1"
     "A.DNA",
     "\xb1"
     "A"},
    {"lead byte at the end", {"a\x83"}, "A\x83", "A\x83.DNA", "A\x83"},
    {"lead byte not followed by a second byte",
     {"\x83\x0a"
      "a"},
     "\x83\x0a"
     "A",
     "\x83\x0a"
     "A.DNA",
     "\x83\x0a"
     "A"},
};

TEST(FileNames, CommandTextAndDerivedNames) {
    for (const auto& c : nameCases) {
        SCOPED_TRACE(c.label);
        std::string commandText = makeCommandText(c.arguments);
        EXPECT_EQ(commandText, c.commandText);
        // Derives from the text just made and not from the expected one, so the two steps are
        // tested as they work together.
        FileNames names = deriveFileNames(commandText);
        EXPECT_EQ(names.fileName, c.fileName);
        EXPECT_EQ(names.geneName, c.geneName);
    }
}

// Only the forward slash separates folders here. A name with backslashes is its own name as a
// whole, and a name that ends in a slash has an empty one.
TEST(FileNames, OwnNameIsThePartAfterTheLastSlash) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"NUKL", "NUKL"}, {"../POOL/NUKL", "NUKL"},           {"/SRV/MY.GENES/NUKL", "NUKL"}, {"POOL/", ""},
        {"", ""},         {"A:\\POOL\\ABC", "A:\\POOL\\ABC"},
    };
    for (const auto& [name, own] : cases) EXPECT_EQ(ownName(name), own) << name;
}

// Calls deriveFileNames without the first step. It must not change the case, as upper-casing
// belongs to makeCommandText, and it has to drop leading spaces of both widths in any order.
TEST(FileNames, DeriveKeepsCaseAndTakesAnyLeadingSpaceMixture) {
    struct Case {
        std::string commandText;
        std::string fileName;
        std::string geneName;
    };
    const std::vector<Case> cases = {
        {"abc", "abc.DNA", "abc"},
        {"  \x81\x40  \x81\x40x.y", "x.y", "x"},
        // 0x81 0x81 is a character, not a space, though its second pair would look like one.
        {"\x81\x81\x40", "\x81\x81\x40.DNA", "\x81\x81\x40"},
        {"\x81", "\x81.DNA", "\x81"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandText);
        FileNames names = deriveFileNames(c.commandText);
        EXPECT_EQ(names.fileName, c.fileName);
        EXPECT_EQ(names.geneName, c.geneName);
    }
}

TEST(HostPath, ConvertsShiftJisAndKeepsWhatDoesNotConvert) {
    struct Case {
        const char* label;
        std::string shiftJis;
        std::string hostName;
    };
    // Names are converted character by character from Shift-JIS to UTF-8. Bytes that stand for no
    // character are kept as they are instead of being dropped or replaced, so such a name still
    // leads to a file of exactly those bytes.
    const std::vector<Case> cases = {
        {"plain", "ABC.DNA", "ABC.DNA"},
        // The second byte of ソ is 0x5C; converting byte by byte would leave a backslash.
        {"second byte 0x5C", "\x83\x5c.DNA", "ソ.DNA"},
        {"kanji", "\x88\xe2\x93\x60\x8e\x71", "遺伝子"},
        {"half-width katakana", "\xb1", "ｱ"},
        {"folder kept", "POOL/\x83\x5c", "POOL/ソ"},
        {"lone byte 0x80", "\x80X", "\x80X"},
        {"unassigned double-byte",
         "A\x85\x40"
         "B",
         "A\x85\x40"
         "B"},
        {"lead byte at the end", "A\x83", "A\x83"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(hostPath(c.shiftJis).string(), c.hostName);
    }
}

class FindIgnoringCase : public ::testing::Test {
protected:
    ScratchFolder folder;
};

// Both spellings exist, and the exact one must win before any search that ignores case.
TEST_F(FindIgnoringCase, ExistingPathIsKept) {
    writeBytes(folder / "NUKL.DNA", "x");
    writeBytes(folder / "nukl.dna", "y");
    EXPECT_EQ(findIgnoringCase(folder / "NUKL.DNA"), folder / "NUKL.DNA");
}

TEST_F(FindIgnoringCase, FindsTheFileThatDiffersOnlyInCase) {
    writeBytes(folder / "nukl.dna", "x");
    // Begins with the wanted name but is longer, so comparing only the start of the names would
    // accept it wrongly.
    writeBytes(folder / "nukl.dnax", "x");
    EXPECT_EQ(findIgnoringCase(folder / "NUKL.DNA"), folder / "nukl.dna");
}

// Each folder on the way differs in case too, so the search has to go from folder to folder and
// look for the next name inside the one it found.
TEST_F(FindIgnoringCase, FoldersOfThePathAreFoundTheSameWay) {
    std::filesystem::create_directories(folder / "pool" / "old");
    writeBytes(folder / "pool" / "old" / "nukl.dna", "x");
    EXPECT_EQ(findIgnoringCase(folder / "POOL" / "OLD" / "NUKL.DNA"), folder / "pool" / "old" / "nukl.dna");
}

// "." and ".." stand for folders by their place; upper-casing them would find nothing.
TEST_F(FindIgnoringCase, DotAndDotDotAreKeptAsTheyAre) {
    // The folder sub has to exist, because the host looks it up before it goes back with the
    // dot-dot.
    std::filesystem::create_directories(folder / "pool" / "sub");
    writeBytes(folder / "pool" / "nukl.dna", "x");
    const struct {
        const char* label;
        std::filesystem::path wanted;
        std::filesystem::path found;
    } cases[] = {
        {"dot", folder / "POOL" / "." / "NUKL.DNA", folder / "pool" / "." / "nukl.dna"},
        {"dot dot", folder / "POOL" / "SUB" / ".." / "NUKL.DNA",
         folder / "pool" / "sub" / ".." / "nukl.dna"},
        {"both", folder / "." / "POOL" / "SUB" / "." / ".." / "NUKL.DNA",
         folder / "." / "pool" / "sub" / "." / ".." / "nukl.dna"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Paths are compared part by part without being simplified, so a result that had resolved
        // the dots would not be equal.
        EXPECT_EQ(findIgnoringCase(c.wanted), c.found);
        EXPECT_TRUE(std::filesystem::exists(c.found));
    }
}

TEST_F(FindIgnoringCase, SeveralCandidatesGiveTheFirstInSortedOrder) {
    // Every other casing of the name, so that the folder's own order is unlikely to be sorted.
    const std::string letters = "abcdna";
    // Bit i of the mask makes letter i upper case. Six letters give 64 spellings, and the loop
    // leaves out mask 63, the wanted ABC.DNA itself, which would be taken at once as an exact
    // match.
    for (unsigned mask = 0; mask + 1 < 64; ++mask) {
        std::string name;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            // The dot goes in before the fourth letter, so mask 31 gives ABC.DNa.
            if (i == 3) name += '.';
            name += (mask >> i & 1) != 0 ? char(letters[i] - 'a' + 'A') : letters[i];
        }
        writeBytes(folder / name, "x");
    }
    // Capitals come before small letters in byte order, so the first name is the one whose only
    // small letter stands last.
    EXPECT_EQ(findIgnoringCase(folder / "ABC.DNA"), folder / "ABC.DNa");
}

TEST_F(FindIgnoringCase, NoCandidateLeavesThePathUnchanged) {
    struct Case {
        const char* label;
        std::filesystem::path path;
    };
    // The wanted path below has the full-width capital of this letter. Only the letters A to Z are
    // matched across case, so the two names stay different.
    writeBytes(folder / "\xef\xbd\x81.dna", "x");  // full-width ａ: not an ASCII letter
    const std::vector<Case> cases = {
        {"nothing alike", folder / "OTHER.DNA"},
        {"only non-ASCII case differs", folder / "\xef\xbc\xa1.DNA"},
        {"missing folder", folder / "NOWHERE" / "NUKL.DNA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The path comes back as it was asked for, so that opening it gives the host's own error
        // for the name the user typed.
        EXPECT_EQ(findIgnoringCase(c.path), c.path);
    }
}

TEST_F(FindIgnoringCase, NameWithoutFolderIsLookedUpInTheCurrentFolder) {
    writeBytes(folder / "seq.dna", "x");
    std::filesystem::path previous = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back before the check and
    // before the scratch folder goes away. The search itself has to run in between.
    std::filesystem::current_path(folder.path());
    std::filesystem::path found = findIgnoringCase("SEQ.DNA");
    std::filesystem::current_path(previous);
    // The name comes back without a folder in front, just as it was given.
    EXPECT_EQ(found, std::filesystem::path("seq.dna"));
}

}  // namespace
}  // namespace codon
