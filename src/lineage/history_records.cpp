// Coding the history's records as bytes: a tag, then varints and counted strings.
#include "lineage/history_records.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace codon {

namespace {

// Turns history records into compact bytes and back. The encoder appends a tag and then the
// record's fields in a fixed order with nothing between them, and the decoder reads tags until the
// block ends, through a Reader that throws when a count or value cannot be right. Some numbers are
// steps from an earlier record of the block: births from the last individual or sample, sample
// numbers from the last sample, parents back from the next individual's number. Both sides must
// therefore move these along at the same records, and a field changed in one must change in the
// other. The tag values stand in the files, so renumbering them makes existing files unreadable.
enum Tag : std::uint8_t {
    startTag = 1,
    checkpointTag = 2,
    individualTag = 3,
    runChangeTag = 4,
    sampleTag = 5
};

// The same bits serve different records: the first two flags belong to individuals, the next four
// to checkpoints, the last to samples. The decoder refuses bits it does not know, so a new flag
// has to be added to its mask as well.
constexpr std::uint8_t repeatsBeforeFlag = 1;
constexpr std::uint8_t pickedByHandFlag = 2;
constexpr std::uint8_t packedFlag = 1;
constexpr std::uint8_t afterChangeFlag = 2;
constexpr std::uint8_t newReferenceFlag = 4;
constexpr std::uint8_t unrecordedFlag = 8;
constexpr std::uint8_t roseFlag = 1;

// Seven bits a byte, lowest first, with the top bit set on every byte but the last: 300 becomes
// 0xAC 0x02. Zero still takes one byte.
void putVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Folds the sign into the lowest bit, so 0, -1, 1, -2 become 0, 1, 2, 3. Cast straight to 64
// unsigned bits, -1 would take a varint of ten bytes.
std::uint64_t zigzag(std::int64_t value) {
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}

// The low bit picks a mask of all zeros or all ones: 3 gives 1 ^ -1 = -2.
std::int64_t unzigzag(std::uint64_t value) {
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

// Life values are whole numbers, which take a varint of twice their value; any other single
// (a fraction, -0, a NaN) takes an odd marker and its four bytes, so that every value comes back
// bit for bit. The bytes are copied with memcpy: the page's library has no std::bit_cast.
void putSingle(std::string& out, float value) {
    // A NaN fails the first comparison and infinity the second, so the cast below is in range. 5
    // is written as the varint 10; 0.5, -3 and whole numbers from 2^31 up take the marker. The
    // bound must match the one in Reader::single.
    if (value >= 0.0f && value < 2147483648.0f && std::floor(value) == value && !std::signbit(value)) {
        putVarint(out, static_cast<std::uint64_t>(value) << 1);
        return;
    }
    putVarint(out, 1);
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    // Shifts fix the order at lowest byte first, whatever the machine's own.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((bits >> (8 * k)) & 0xff));
}

void putText(std::string& out, std::string_view text) {
    putVarint(out, text.size());
    out.append(text);
}

// A letter's place here is its two-bit code in the file, and baseCode must stay its inverse.
constexpr char bases[4] = {'A', 'C', 'G', 'T'};

int baseCode(char letter) {
    switch (letter) {
    case 'A':
        return 0;
    case 'C':
        return 1;
    case 'G':
        return 2;
    case 'T':
        return 3;
    default:
        return -1;
    }
}

// Case counts: a lower-case letter makes the whole text unpacked. An empty text passes, and is
// packed as a count of 0 with no bytes.
bool onlyBases(std::string_view dna) {
    return std::all_of(dna.begin(), dna.end(), [](char letter) { return baseCode(letter) >= 0; });
}

// The letters' count, then four letters a byte, the first in the lowest two bits.
void putPacked(std::string& out, std::string_view dna) {
    putVarint(out, dna.size());
    // ACGTA becomes the count 5, then 0xE4 (0 + 1*4 + 2*16 + 3*64) and 0x00. The count is what
    // tells a last A from the unused bits of the last byte, which are zero too.
    for (std::size_t at = 0; at < dna.size(); at += 4) {
        unsigned byte = 0;
        for (std::size_t k = 0; k < 4 && at + k < dna.size(); ++k) {
            byte |= static_cast<unsigned>(baseCode(dna[at + k])) << (2 * k);
        }
        out.push_back(static_cast<char>(byte));
    }
}

// A cursor over bytes it does not own, which must outlive it. Reads check what is left before they
// touch the bytes, and at_ never passes the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool atEnd() const { return at_ == bytes_.size(); }

    std::uint8_t byte() {
        need(1);
        return static_cast<std::uint8_t>(bytes_[at_++]);
    }
    std::uint64_t varint() {
        std::uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t next = byte();
            // The tenth byte may carry only the top bit of 64.
            if (shift == 63 && next > 1) fail("a number of more than 64 bits");
            value |= std::uint64_t{next & 0x7fu} << shift;
            if ((next & 0x80) == 0) return value;
        }
        // Never reached, as a tenth byte of 0 or 1 has no top bit and so returns above; being
        // noreturn, it spares the function a value to return here.
        fail("a number of more than 64 bits");
    }
    // Refuses a larger number instead of cutting it to its low 32 bits.
    std::uint32_t varint32() {
        const std::uint64_t value = varint();
        if (value > std::numeric_limits<std::uint32_t>::max()) fail("a number beyond 32 bits");
        return static_cast<std::uint32_t>(value);
    }
    std::int32_t signed32() {
        const std::int64_t value = unzigzag(varint());
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max()) {
            fail("a generation beyond 32 bits");
        }
        return static_cast<std::int32_t>(value);
    }
    float single() {
        const std::uint64_t marker = varint();
        if ((marker & 1) == 0) {
            // putSingle writes no whole number this large, so one here means damage.
            if ((marker >> 1) >= (std::uint64_t{1} << 31)) fail("a life value beyond 2^31");
            return static_cast<float>(marker >> 1);
        }
        // Of the odd markers only 1 is ever written.
        if (marker != 1) fail("an unknown kind of number");
        std::uint32_t bits = 0;
        for (int k = 0; k < 4; ++k) bits |= std::uint32_t{byte()} << (8 * k);
        float value = 0.0f;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    std::string text(std::uint64_t length) {
        // The length is checked against what is left before anything is allocated for it.
        need(length);
        std::string out(bytes_.substr(at_, static_cast<std::size_t>(length)));
        at_ += static_cast<std::size_t>(length);
        return out;
    }
    std::string text() { return text(varint()); }
    std::string packed() {
        const std::uint64_t letters = varint();
        // Rounds up without adding first, which could wrap for a damaged count: 5 letters give 1 +
        // 1 = 2 bytes.
        const std::uint64_t bytes = letters / 4 + (letters % 4 != 0);
        if (letters > std::uint64_t{1} << 40) fail("a packed text beyond its block");
        // Comes before the allocation, so the text made is at most four times as long as the bytes
        // left.
        need(bytes);
        std::string out(static_cast<std::size_t>(letters), '\0');
        for (std::size_t k = 0; k < out.size(); ++k) {
            const auto byte = static_cast<unsigned char>(bytes_[at_ + k / 4]);
            // Letter 5 sits in byte 1, two bits up. Unused bits of the last byte are not looked
            // at.
            out[k] = bases[(byte >> (2 * (k % 4))) & 3];
        }
        at_ += static_cast<std::size_t>(bytes);
        return out;
    }

    [[noreturn]] void fail(const char* what) const {
        // The position is where reading stands, which for a bad value is just after it.
        throw HistoryRecordError(std::string("history block damaged at byte ") + std::to_string(at_) +
                                 ": " + what);
    }

private:
    void need(std::uint64_t count) const {
        // Compares with what is left because at_ + count could wrap for a huge count and pass.
        if (count > bytes_.size() - at_) fail("a record runs past the end of its block");
    }
    std::string_view bytes_;
    std::size_t at_ = 0;
};

}  // namespace

// An individual or sample is checked before its tag is written, so a refused one leaves the
// block's bytes and the running numbers as they were.
void HistoryBlockEncoder::add(const HistoryRecord& record) {
    std::string& out = bytes_;
    if (const auto* start = std::get_if<HistoryStart>(&record)) {
        out.push_back(static_cast<char>(startTag));
        putText(out, start->geneName);
        putText(out, start->parentName);
        putVarint(out, zigzag(start->birthGeneration));
        putSingle(out, start->lifeValue);
        putVarint(out, start->randomState);
        // The loaded gene is kept as plain text even when it is all bases; only checkpoints are
        // packed.
        putText(out, start->dna);
    } else if (const auto* checkpoint = std::get_if<HistoryCheckpoint>(&record)) {
        out.push_back(static_cast<char>(checkpointTag));
        putVarint(out, zigzag(checkpoint->trial));
        putVarint(out, checkpoint->individuals);
        putVarint(out, checkpoint->referenceIndex);
        putVarint(out, zigzag(checkpoint->generationCounter));
        putVarint(out, zigzag(checkpoint->birthGeneration));
        putSingle(out, checkpoint->lifeValue);
        putVarint(out, checkpoint->randomState);
        // Packing takes a quarter of the room: 3000 bases need 750 bytes and a count of two. The
        // flag tells the decoder which form follows.
        const bool packed = onlyBases(checkpoint->dna);
        out.push_back(static_cast<char>((packed ? packedFlag : 0) |
                                        (checkpoint->afterChange ? afterChangeFlag : 0) |
                                        (checkpoint->newReference ? newReferenceFlag : 0) |
                                        (checkpoint->unrecorded ? unrecordedFlag : 0)));
        if (packed) {
            putPacked(out, checkpoint->dna);
        } else {
            putText(out, checkpoint->dna);
        }
    } else if (const auto* individual = std::get_if<HistoryIndividual>(&record)) {
        // An earlier parent makes the step back at least 1, and the decoder takes 0 as damage.
        // Individual 10 with parent 7 is written as 3.
        if (individual->parent >= nextIndividual_) {
            throw std::invalid_argument("an individual's parent must come before it in the history");
        }
        const bool repeats = individual->kind == HistoryIndividual::Inserted::repeatsBefore;
        // Literal bytes are written without a count of their own, so the decoder cuts them off by
        // insertedLength; a mismatch would shift everything read after them.
        if (!repeats && individual->inserted.size() != individual->insertedLength) {
            throw std::invalid_argument("an individual's inserted bytes must be as many as its edit says");
        }
        out.push_back(static_cast<char>(individualTag));
        out.push_back(static_cast<char>((repeats ? repeatsBeforeFlag : 0) |
                                        (individual->pickedByHand ? pickedByHandFlag : 0)));
        putVarint(out, nextIndividual_ - individual->parent);
        // Taken in 64 bits, as two 32-bit generations can lie further apart than 32 bits hold. The
        // step may be negative, hence the zigzag.
        putVarint(out, zigzag(std::int64_t{individual->birthGeneration} - previousBirth_));
        putSingle(out, individual->lifeValue);
        putVarint(out, individual->randomState);
        putVarint(out, individual->at);
        putVarint(out, individual->removed);
        putVarint(out, individual->insertedLength);
        if (!repeats) out.append(individual->inserted);
        previousBirth_ = individual->birthGeneration;
        ++nextIndividual_;
    } else if (const auto* sample = std::get_if<HistorySample>(&record)) {
        // Samples come in order of their numbers, so each is coded as the step from the last.
        if (sample->index < previousSample_)
            throw std::invalid_argument("history samples must come in order");
        out.push_back(static_cast<char>(sampleTag));
        out.push_back(static_cast<char>(sample->rose ? roseFlag : 0));
        putVarint(out, sample->index - previousSample_);
        putVarint(out, zigzag(std::int64_t{sample->birthGeneration} - previousBirth_));
        putSingle(out, sample->lifeValue);
        putVarint(out, sample->dnaLength);
        previousSample_ = sample->index;
        // Shared with the individuals, so the next birth of either kind is a step from this one.
        previousBirth_ = sample->birthGeneration;
    } else {
        // Takes what is left of the variant; a record type added without a branch above would make
        // std::get throw here.
        const auto& change = std::get<HistoryRunChange>(record);
        out.push_back(static_cast<char>(runChangeTag));
        // The kind goes out as its number, which makes the order of the enum part of the file
        // format.
        out.push_back(static_cast<char>(change.kind));
        putVarint(out, zigzag(change.trial));
        putVarint(out, change.individual);
        putVarint(out, change.randomState);
        putText(out, change.name);
    }
}

// firstIndividual must be the number the encoder gave the block's first individual, as parents are
// worked out from it; a block without individuals does not use it. Births and sample numbers start
// from 0, so a block is read without those before it. Damage anywhere throws, and no partial list
// is returned.
std::vector<HistoryRecord> decodeHistoryBlock(std::string_view bytes, std::uint64_t firstIndividual) {
    std::vector<HistoryRecord> records;
    Reader in(bytes);
    std::uint64_t nextIndividual = firstIndividual;
    std::int64_t previousBirth = 0;
    std::uint64_t previousSample = 0;
    // A generation coded as a step from the one before.
    const auto nextBirth = [&] {
        const std::int64_t birth = previousBirth + unzigzag(in.varint());
        if (birth < std::numeric_limits<std::int32_t>::min() ||
            birth > std::numeric_limits<std::int32_t>::max()) {
            in.fail("a generation beyond 32 bits");
        }
        previousBirth = birth;
        return static_cast<std::int32_t>(birth);
    };
    while (!in.atEnd()) {
        switch (in.byte()) {
        case startTag: {
            HistoryStart start;
            start.geneName = in.text();
            start.parentName = in.text();
            start.birthGeneration = in.signed32();
            start.lifeValue = in.single();
            start.randomState = in.varint32();
            start.dna = in.text();
            records.emplace_back(std::move(start));
            break;
        }
        case checkpointTag: {
            HistoryCheckpoint checkpoint;
            checkpoint.trial = unzigzag(in.varint());
            checkpoint.individuals = in.varint();
            checkpoint.referenceIndex = in.varint();
            checkpoint.generationCounter = in.signed32();
            checkpoint.birthGeneration = in.signed32();
            checkpoint.lifeValue = in.single();
            checkpoint.randomState = in.varint32();
            const std::uint8_t flags = in.byte();
            // An unknown bit could mean a different layout of what follows, so it stops the
            // reading.
            if ((flags & ~(packedFlag | afterChangeFlag | newReferenceFlag | unrecordedFlag)) != 0) {
                in.fail("unknown flags on a checkpoint");
            }
            checkpoint.afterChange = (flags & afterChangeFlag) != 0;
            checkpoint.newReference = (flags & newReferenceFlag) != 0;
            checkpoint.unrecorded = (flags & unrecordedFlag) != 0;
            // The packed flag is used up here: the record holds plain letters either way.
            checkpoint.dna = (flags & packedFlag) != 0 ? in.packed() : in.text();
            records.emplace_back(std::move(checkpoint));
            break;
        }
        case individualTag: {
            HistoryIndividual individual;
            const std::uint8_t flags = in.byte();
            if ((flags & ~(repeatsBeforeFlag | pickedByHandFlag)) != 0)
                in.fail("unknown flags on an individual");
            individual.kind = (flags & repeatsBeforeFlag) ? HistoryIndividual::Inserted::repeatsBefore
                                                          : HistoryIndividual::Inserted::literal;
            individual.pickedByHand = (flags & pickedByHandFlag) != 0;
            const std::uint64_t back = in.varint();
            // A step of 0 would make the individual its own parent, and one beyond nextIndividual
            // would wrap below 0.
            if (back == 0 || back > nextIndividual) in.fail("an individual's parent outside the history");
            individual.parent = nextIndividual - back;
            individual.birthGeneration = nextBirth();
            individual.lifeValue = in.single();
            individual.randomState = in.varint32();
            individual.at = in.varint32();
            individual.removed = in.varint32();
            individual.insertedLength = in.varint32();
            // For the other kind the record gives only insertedLength, and inserted stays empty.
            if (individual.kind == HistoryIndividual::Inserted::literal) {
                individual.inserted = in.text(individual.insertedLength);
            }
            ++nextIndividual;
            records.emplace_back(std::move(individual));
            break;
        }
        case runChangeTag: {
            HistoryRunChange change;
            const std::uint8_t kind = in.byte();
            // Relies on ended being the last kind; one added after it is refused until this bound
            // moves.
            if (kind > static_cast<std::uint8_t>(HistoryRunChange::Kind::ended)) {
                in.fail("an unknown kind of run change");
            }
            change.kind = static_cast<HistoryRunChange::Kind>(kind);
            change.trial = unzigzag(in.varint());
            change.individual = in.varint();
            change.randomState = in.varint32();
            change.name = in.text();
            records.emplace_back(std::move(change));
            break;
        }
        case sampleTag: {
            HistorySample sample;
            const std::uint8_t flags = in.byte();
            if ((flags & ~roseFlag) != 0) in.fail("unknown flags on a sample");
            sample.rose = (flags & roseFlag) != 0;
            const std::uint64_t step = in.varint();
            // Checked before adding, since the unsigned sum would wrap to a small number
            // unnoticed.
            if (step > std::numeric_limits<std::uint64_t>::max() - previousSample)
                in.fail("a sample beyond 64 bits");
            sample.index = previousSample + step;
            sample.birthGeneration = nextBirth();
            sample.lifeValue = in.single();
            sample.dnaLength = in.varint32();
            previousSample = sample.index;
            records.emplace_back(sample);
            break;
        }
        default:
            // Records carry no length, so an unknown one cannot be skipped to reach the next.
            in.fail("an unknown kind of record");
        }
    }
    return records;
}

}  // namespace codon
