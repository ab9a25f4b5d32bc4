// The history file's blocks and records: what is written reads back bit for bit, and a file cut
// or damaged anywhere in its last block reads to the block before it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "genefile/file_failure.h"
#include "lineage/history_blocks.h"
#include "lineage/history_records.h"

namespace codon {
namespace {

namespace fs = std::filesystem;

// Declared first in a test, so that readers and writers made after it are destroyed, and their
// files closed, before the folder is removed.
class Scratch {
public:
    // A constructor cannot hold a fatal gtest assertion, since those return from the function, so
    // a failure is recorded with ADD_FAILURE instead.
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "codon-history-XXXXXX").string();
        // mkdtemp replaces the six X's in the buffer it is given, so the pattern has to be a
        // writable string and is the folder's real path only after the call.
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch folder";
        path_ = pattern;
    }
    ~Scratch() {
        // The overload taking an error code keeps a failed removal from throwing out of the
        // destructor, which would end the whole test program.
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path operator/(const char* name) const { return path_ / name; }

private:
    fs::path path_;
};

std::string fileBytes(const fs::path& path) {
    // Binary mode and stream buffer iterators keep every byte, line ends and white space included,
    // so offsets into the result are offsets into the file.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    // The unnamed stream is destroyed at the end of this statement, so the bytes are flushed and
    // the file closed before a reader opens it. Truncating lets a loop reuse one path without the
    // tail of a longer earlier file.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Collects blocks until next() gives none. A clean end and a damaged block both look like that, so
// the reader is asked afterwards which it was, and the answer goes to the caller only if a pointer
// was passed.
std::vector<std::string> readAllBlocks(const fs::path& path, bool* damaged = nullptr) {
    HistoryBlockReader reader(path);
    std::vector<std::string> blocks;
    while (std::optional<std::string> block = reader.next()) blocks.push_back(*block);
    if (damaged != nullptr) *damaged = reader.stoppedAtDamage();
    return blocks;
}

TEST(HistoryChecksum, IsTheCrc32OfZlibAndPng) {
    // The check values every CRC-32 table lists.
    EXPECT_EQ(historyChecksum(""), 0x00000000u);
    // The customary test input for CRC variants: another polynomial, bit order or final inversion
    // gives another number, so files already written would stop reading if this changed.
    EXPECT_EQ(historyChecksum("123456789"), 0xCBF43926u);
    EXPECT_EQ(historyChecksum("The quick brown fox jumps over the lazy dog"), 0x414FA339u);
}

TEST(HistoryBlocks, ReadBackInOrderWithTheHeaderFirst) {
    Scratch scratch;
    const fs::path path = scratch / "run.history";
    // The long block has more bytes than 16 bits can count (65535), and the last holds a zero, a
    // line end and a control byte that text handling would alter. It is built with its length
    // because a zero ends a plain literal.
    const std::vector<std::string> written{"first", "", std::string(100000, 'A'),
                                           std::string("\0\r\n\x1a", 4)};
    {
        // The inner scope destroys the writer before the file is read back.
        HistoryBlockWriter writer = HistoryBlockWriter::create(path);
        for (const std::string& block : written) writer.append(block);
        writer.sync();
        // The writer keeps its own count of bytes, header included, and it has to agree with the
        // file once everything is written.
        EXPECT_EQ(writer.size(), fs::file_size(path));
    }
    const std::string bytes = fileBytes(path);
    EXPECT_EQ(bytes.substr(0, historyMagic.size()), historyMagic);
    // The format version follows the magic as four bytes, lowest first, so version 1 is 01 00 00
    // 00.
    EXPECT_EQ(bytes.substr(historyMagic.size(), 4), std::string("\1\0\0\0", 4));
    // Starts at the wrong answer, so the check below fails if the reader's verdict is not stored.
    bool damaged = true;
    EXPECT_EQ(readAllBlocks(path, &damaged), written);
    EXPECT_FALSE(damaged);
}

TEST(HistoryBlocks, AFileCutAtEveryByteOfItsLastBlockReadsToTheBlockBefore) {
    Scratch scratch;
    const fs::path whole = scratch / "whole.history";
    {
        HistoryBlockWriter writer = HistoryBlockWriter::create(whole);
        writer.append("one");
        writer.append("two, a little longer");
        writer.append("three: the block that is cut");
    }
    const std::string bytes = fileBytes(whole);
    // Counted back from the end of the file: the last block is its header and 28 payload bytes, so
    // this is where the second block ends.
    const std::size_t lastStart = bytes.size() - historyBlockHeaderSize -
                                  std::string("three: the block that is cut").size();
    const fs::path cut = scratch / "cut.history";
    // Runs from no byte of the last block to all but one of them, so cuts inside the block header
    // and inside the payload are both tried.
    for (std::size_t size = lastStart; size < bytes.size(); ++size) {
        writeBytes(cut, bytes.substr(0, size));
        bool damaged = false;
        // The reader is used directly here because its offset is checked as well as its blocks.
        HistoryBlockReader reader(cut);
        std::vector<std::string> blocks;
        while (std::optional<std::string> block = reader.next()) blocks.push_back(*block);
        EXPECT_EQ(blocks, (std::vector<std::string>{"one", "two, a little longer"})) << "cut at " << size;
        // The offset stays at the end of the last whole block however much of the next one is
        // there, which is the place a file can be cut back to.
        EXPECT_EQ(reader.offset(), lastStart) << "cut at " << size;
        damaged = reader.stoppedAtDamage();
        // A cut exactly at lastStart leaves a file of two whole blocks, which cannot be told from
        // one that was closed there, so it is not damage.
        EXPECT_EQ(damaged, size != lastStart) << "cut at " << size;
    }
}

// The third block is intact in every case, yet must not be returned: reading stops at the first
// bad block, since a wrong length leaves no sure place to find the next.
TEST(HistoryBlocks, ADamagedByteOrAForgedLengthEndsTheWholeBlocks) {
    Scratch scratch;
    const fs::path whole = scratch / "whole.history";
    {
        HistoryBlockWriter writer = HistoryBlockWriter::create(whole);
        writer.append("kept");
        writer.append("damaged");
        writer.append("after the damage");
    }
    const std::string bytes = fileBytes(whole);
    // Start of the second block: the file header, then the first block's header and the four bytes
    // of "kept".
    const std::size_t second = historyHeaderSize + historyBlockHeaderSize + 4;
    struct Case {
        const char* what;
        std::size_t at;
        char value;
    };
    // A block header starts with the payload length, lowest byte first, and the checksum follows
    // from offset 4. "damaged" has length 7, so 0x7f in the top byte makes it 0x7f000007, far
    // beyond the file, while 6 in the low byte leaves a block that fits but whose checksum no
    // longer matches.
    const Case cases[] = {
        {"a payload byte", second + historyBlockHeaderSize + 2, 'X'},
        {"the checksum", second + 5, '\x55'},
        {"a length far past the end", second + 3, '\x7f'},
        {"a length one short", second, static_cast<char>(std::string("damaged").size() - 1)},
    };
    for (const Case& c : cases) {
        std::string forged = bytes;
        forged[c.at] = c.value;
        const fs::path path = scratch / "forged.history";
        writeBytes(path, forged);
        bool damaged = false;
        EXPECT_EQ(readAllBlocks(path, &damaged), std::vector<std::string>{"kept"}) << c.what;
        EXPECT_TRUE(damaged) << c.what;
    }
}

TEST(HistoryBlocks, WhatIsNotAHistoryFileIsRefusedByName) {
    Scratch scratch;
    struct Case {
        const char* what;
        std::string bytes;
        const char* words;
    };
    // The magic is right and the number after it is 2, so the refusal can come from the version
    // alone.
    std::string otherVersion(historyMagic);
    otherVersion += std::string("\2\0\0\0", 4);
    const Case cases[] = {
        {"empty", "", "not a history file"},
        {"a record log", "\"\x88\xe2\x93\x60\x8e\x71\x96\xbc=NUKL\"\r\n", "not a history file"},
        {"the header cut short", std::string(historyMagic).substr(0, 10), "not a history file"},
        {"a later version", otherVersion, "format version 2"},
    };
    for (const Case& c : cases) {
        const fs::path path = scratch / "other.history";
        writeBytes(path, c.bytes);
        // The exception is caught by hand because its message is checked too, which EXPECT_THROW
        // does not allow.
        try {
            HistoryBlockReader reader(path);
            ADD_FAILURE() << c.what << " was read as a history file";
        } catch (const HistoryFileError& error) {
            EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos)
                << c.what << ": " << error.what();
            // The message has to name the file as well as the reason, so that a user with several
            // files knows which was refused.
            EXPECT_NE(std::string(error.what()).find("other.history"), std::string::npos) << error.what();
        }
    }
    // A path that cannot be opened gives the same error type as a file of the wrong kind, so
    // callers need one handler for both.
    EXPECT_THROW(HistoryBlockReader(scratch / "missing.history"), HistoryFileError);
}

TEST(HistoryBlocks, AReopenedFileLosesItsTornTailAndGoesOnAfterTheLastWholeBlock) {
    Scratch scratch;
    const fs::path path = scratch / "run.history";
    {
        HistoryBlockWriter writer = HistoryBlockWriter::create(path);
        writer.append("before the kill");
        writer.append("torn by the kill");
    }
    // The second block's header still promises 16 bytes but 13 are left, as when a program is
    // stopped in the middle of a write.
    fs::resize_file(path, fs::file_size(path) - 3);
    {
        HistoryBlockWriter writer = HistoryBlockWriter::reopen(path);
        // Reopening has already dropped the torn block before anything is appended: what counts is
        // the file header and one block of 15 bytes.
        EXPECT_EQ(writer.size(),
                  historyHeaderSize + historyBlockHeaderSize + std::string("before the kill").size());
        // Were this written behind the torn bytes, a reader would stop at them and not reach it.
        writer.append("after the restart");
    }
    bool damaged = true;
    EXPECT_EQ(readAllBlocks(path, &damaged),
              (std::vector<std::string>{"before the kill", "after the restart"}));
    EXPECT_FALSE(damaged);
}

// The exception has to come from create itself, so the header must be pushed out to the device
// there and not wait in a buffer for a later call.
TEST(HistoryBlocks, AFullDiskIsAFileFailure) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    // /dev/full takes the header's open but refuses every write.
    EXPECT_THROW(HistoryBlockWriter::create("/dev/full"), FileFailure);
}

// Floats are compared by their bits because == takes 0.0 and -0.0 as equal and a NaN as unequal to
// itself.
std::uint32_t bitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// Builds an individual whose inserted letters are stored with it. Its own number is not a field:
// it follows from its place among the individuals written.
HistoryIndividual individual(std::uint64_t parent, std::int32_t birth, float life, std::uint32_t at,
                             std::uint32_t removed, std::string inserted) {
    HistoryIndividual made;
    made.parent = parent;
    made.birthGeneration = birth;
    made.lifeValue = life;
    // Mixing in the birth generation gives individuals of different births different states, so a
    // state read into the wrong record shows up.
    made.randomState = 0xABCDEFu ^ static_cast<std::uint32_t>(birth);
    made.at = at;
    made.removed = removed;
    // The length has to be taken before the next line moves the string away.
    made.insertedLength = static_cast<std::uint32_t>(inserted.size());
    made.inserted = std::move(inserted);
    return made;
}

// One record list covering the record kinds and their flags, made afresh at each call so that what
// is decoded can be compared with a second copy. Individuals number from 1 in list order, and a
// parent must be an earlier number, with 0 for the start: the one with parent 4 is itself number
// 5.
std::vector<HistoryRecord> sampleRun() {
    HistoryIndividual repeat = individual(2, 40, 1622, 30, 0, "");
    repeat.kind = HistoryIndividual::Inserted::repeatsBefore;
    // This kind carries a length but no letters, so the 0 that individual() took from the text is
    // replaced by hand.
    repeat.insertedLength = 12;
    // Born at 39, after an individual born at 40 in the list, so the step between generations is
    // negative here.
    HistoryIndividual picked = individual(1, 39, 0, 0, 3, "");
    picked.pickedByHand = true;
    HistoryRunChange saved{HistoryRunChange::Kind::saved, 41, 3, 0x123456, "BEST.DNA"};
    return {
        HistoryStart{"NUKL", "GOD", -5, 1230, 0x000001, "ACGTACGTTAG"},
        individual(0, 1, 1300, 4, 1, "G"),
        individual(1, 7, 7584, 0, 0, "ACGT\x82\xa0"),
        HistoryCheckpoint{20, 3, 2, 20, 7, 7584, 0x00FFFF, "ACGTGACGTTAG"},
        HistorySample{2, 7, 7584, 12, true},
        repeat,
        HistoryRunChange{HistoryRunChange::Kind::replay, 44, 1, 0x000777, ""},
        picked,
        saved,
        HistoryRunChange{HistoryRunChange::Kind::newFuture, 45, 2, 0xFFFFFF, ""},
        HistoryRunChange{HistoryRunChange::Kind::recordingStarted, 46, 0, 0, ""},
        // Generations go down after a branch, and a run may reach the ends of 32 bits.
        individual(4, std::numeric_limits<std::int32_t>::min(), 12, 1, 1, "T"),
        individual(5, std::numeric_limits<std::int32_t>::max(), 12, 1, 1, "A"),
        HistoryRunChange{HistoryRunChange::Kind::recordingStopped, std::int64_t{1} << 40, 0, 0, ""},
        HistoryCheckpoint{std::int64_t{1} << 40, 7, 6, 99, 98, 12, 0x00FFFF, "TTx\x82\xa0"},
        HistoryCheckpoint{std::int64_t{1} << 41, 7, 6, 99, 98, 12, 0x00FFFF, "", true},
        HistoryCheckpoint{std::int64_t{1} << 41, 7, 6, 99, 98, 12, 0x00FFFF, "C", true, true},
        HistoryCheckpoint{std::int64_t{1} << 41, 8, 7, 99, 98, 12, 0x00FFFF, "G", true, true, true},
        HistoryRunChange{HistoryRunChange::Kind::ended, std::int64_t{1} << 42, 0, 0, ""},
        HistoryCheckpoint{std::int64_t{1} << 42, 7, 6, 99, 98, 12, 0x00FFFF, "ACGTA"},
        HistorySample{6, 98, 12, 11, false},
        HistorySample{1u << 31, -7, 0.5f, 0, false},
    };
}

TEST(HistoryRecords, ReadBackEqualToWhatWasWritten) {
    // The argument is the number the first individual gets. The decoder must be given the same
    // one, as parents are written as distances back from the individual's own number.
    HistoryBlockEncoder encoder(1);
    for (const HistoryRecord& record : sampleRun()) encoder.add(record);
    // The sample holds six individuals, so numbers 1 to 6 are used; the other records take none.
    EXPECT_EQ(encoder.nextIndividual(), 7u);
    EXPECT_EQ(decodeHistoryBlock(encoder.bytes(), 1), sampleRun());
}

TEST(HistoryRecords, AShortEditTakesAFewBytes) {
    HistoryBlockEncoder encoder(100);
    encoder.add(individual(99, 5000, 4100, 300, 1, "C"));
    // The first record is left out of the count, so that what is measured is an individual with
    // one before it in the block: its generation is then a step of 7 from 5000 and fits one byte.
    const std::size_t first = encoder.bytes().size();
    encoder.add(individual(100, 5007, 4100, 310, 0, "G"));
    // tag, flags, parent, generation step, life (2 bytes), the 24-bit state (4), place (2),
    // removed, length, letter
    EXPECT_EQ(encoder.bytes().size() - first, 15u);
}

TEST(HistoryRecords, ACheckpointOfBasesAloneTakesTwoBitsALetter) {
    // A thousand letters. The first eight, ACGT and TGCA, fill two bytes when packed, with the
    // first letter in the lowest two bits: e4 and 1b.
    const std::string dna = "ACGTTGCAAC" + std::string(990, 'G');
    HistoryBlockEncoder packed(1);
    packed.add(HistoryCheckpoint{5, 1, 0, 5, 0, 100, 7, dna});
    HistoryBlockEncoder plain(1);
    // One letter outside A, C, G and T makes the whole text go in at a byte a letter, not just
    // that letter.
    plain.add(HistoryCheckpoint{5, 1, 0, 5, 0, 100, 7, dna + "x"});
    // 250 bytes of packed letters, with up to 19 more for the other fields.
    EXPECT_LT(packed.bytes().size(), 1000u / 4 + 20);
    EXPECT_GT(plain.bytes().size(), 1000u);
    // The letters' order within each byte, worked out by hand: A C G T is 0b11100100.
    EXPECT_NE(packed.bytes().find("\xe4\x1b"), std::string::npos);
    for (const HistoryBlockEncoder* encoder : {&packed, &plain}) {
        const auto back = decodeHistoryBlock(encoder->bytes(), 1);
        ASSERT_EQ(back.size(), 1u);
        // Cutting to 1000 letters drops the added x, so one check serves both encoders.
        EXPECT_EQ(std::get<HistoryCheckpoint>(back[0]).dna.substr(0, 1000), dna);
    }
}

TEST(HistoryRecords, EveryLifeValueComesBackBitForBit) {
    // Whole numbers sit beside values an integer form would spoil: -0.0 loses its sign, 0.5 its
    // fraction, and 2147483648 is one past the largest 32-bit signed integer. The last is a NaN
    // with its own payload bits, which arithmetic on it could change.
    const float values[] = {0.0f,
                            -0.0f,
                            1.0f,
                            7584.0f,
                            0.5f,
                            -1.0f,
                            2147483648.0f,
                            1e-30f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::bit_cast<float>(0x7fa00001u)};
    for (const float value : values) {
        HistoryBlockEncoder encoder(1);
        encoder.add(individual(0, 1, value, 0, 0, ""));
        const std::vector<HistoryRecord> back = decodeHistoryBlock(encoder.bytes(), 1);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(bitsOf(std::get<HistoryIndividual>(back[0]).lifeValue), bitsOf(value)) << value;
    }
}

TEST(HistoryRecords, EachBlockReadsByItselfFromItsFirstNumber) {
    HistoryBlockEncoder encoder(1);
    encoder.add(individual(0, 10, 100, 0, 0, "A"));
    encoder.add(individual(1, 20, 200, 0, 0, "C"));
    // A copy, because the encoder's buffer is emptied next.
    const std::string first = encoder.bytes();
    // Clearing drops the bytes but not the numbering: the next individual is 3. The generation
    // that steps are counted from must start afresh, or the second block could not be read without
    // the first.
    encoder.clear();
    encoder.add(individual(2, 30, 300, 0, 0, "G"));
    // Its parent, number 1, is in the earlier block. A distance back is enough to name it, so the
    // decoder does not need that block.
    encoder.add(individual(1, 25, 250, 0, 0, "T"));
    const std::vector<HistoryRecord> second = decodeHistoryBlock(encoder.bytes(), 3);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(std::get<HistoryIndividual>(second[0]), individual(2, 30, 300, 0, 0, "G"));
    EXPECT_EQ(std::get<HistoryIndividual>(second[1]), individual(1, 25, 250, 0, 0, "T"));
    EXPECT_EQ(decodeHistoryBlock(first, 1).size(), 2u);
}

// Cuts one block at each length short of the whole. A cut between records gives the records before
// it, while a cut inside one refuses the block outright and does not return the part that could be
// read.
TEST(HistoryRecords, ABlockCutInsideARecordIsRefusedAndAtItsEndReadsWhole) {
    HistoryBlockEncoder encoder(1);
    std::vector<std::size_t> ends;
    for (const HistoryRecord& record : sampleRun()) {
        encoder.add(record);
        ends.push_back(encoder.bytes().size());
    }
    const std::string bytes = encoder.bytes();
    std::size_t records = 0;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // Length 0 counts as an end too: an empty block is valid and holds no records.
        const bool atAnEnd = size == 0 || std::find(ends.begin(), ends.end(), size) != ends.end();
        if (atAnEnd) {
            // The count rises once per end reached, so it equals the whole records before the cut:
            // 0 at length 0, 1 at the first entry of ends.
            EXPECT_EQ(decodeHistoryBlock(std::string_view(bytes).substr(0, size), 1).size(), records)
                << size;
            ++records;
        } else {
            EXPECT_THROW(decodeHistoryBlock(std::string_view(bytes).substr(0, size), 1), HistoryRecordError)
                << size;
        }
    }
}

// A length or count read from the file has to be checked against the bytes left before memory is
// reserved for it. An attempt to allocate it would throw another exception type, and the test
// would fail.
TEST(HistoryRecords, ForgedNumbersAreRefusedWithoutAllocatingForThem) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    // The byte strings are given with their lengths because many contain zero bytes, at which a
    // plain literal would end. A parent at distance 0 would make an individual its own parent, so
    // distances start at 1.
    const Case cases[] = {
        {"an unknown tag", std::string("\x09", 1)},
        {"a gene name of 2^62 bytes", std::string("\x01\x80\x80\x80\x80\x80\x80\x80\x80\x40", 10)},
        {"a number of eleven bytes", std::string("\x02\xff\xff\xff\xff\xff\xff\xff\xff\xff\x7f", 11)},
        {"a parent after the individual", std::string("\x03\x00\x05", 3)},
        {"a parent of distance 0", std::string("\x03\x00\x00", 3)},
        {"unknown flags", std::string("\x03\x80\x01", 3)},
        {"an unknown run change", std::string("\x04\x09\x00\x00\x00\x00", 6)},
        {"a random state beyond 32 bits", std::string("\x04\x00\x00\x00\x80\x80\x80\x80\x80\x01\x00", 11)},
        {"a sample's number beyond 64 bits",
         std::string("\x05\x00\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01\x00\x00\x00"
                     "\x05\x00\x80\x80\x80\x80\x80\x80\x80\x80\x80\x01\x00\x00\x00",
                     30)},
        {"unknown flags on a checkpoint", std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x10\x00", 10)},
        {"a packed text longer than its block",
         std::string("\x02\x00\x00\x00\x00\x00\x00\x00\x01\x09\x00", 11)},
    };
    for (const Case& c : cases) {
        EXPECT_THROW(decodeHistoryBlock(c.bytes, 1), HistoryRecordError) << c.what;
    }
}

}  // namespace
}  // namespace codon
