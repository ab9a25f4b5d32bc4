// A stand-in for the record log's write that takes only so many more bytes and then fails as a
// full disk does, for tests of what a failed write leaves. A log made with writing() (or a run
// given it) writes through it while this lives.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>

#include "genefile/record_log.h"

namespace codon::testfiles {

class FailingLogWrites {
public:
    explicit FailingLogWrites(std::size_t bytesTaken, int errorNumber = ENOSPC) {
        budget() = bytesTaken;
        error() = errorNumber;
        active() = true;
    }
    // The disk is whole again: the writes go through.
    ~FailingLogWrites() { active() = false; }
    FailingLogWrites(const FailingLogWrites&) = delete;
    FailingLogWrites& operator=(const FailingLogWrites&) = delete;

    // With the record log's own block size.
    static RecordLogWriting writing() {
        RecordLogWriting writing;
        writing.write = &write;
        return writing;
    }

private:
    static std::size_t& budget() {
        static std::size_t bytes = 0;
        return bytes;
    }
    static bool& active() {
        static bool on = false;
        return on;
    }
    static int& error() {
        static int number = 0;
        return number;
    }
    // A short write while some room is left, then the error, as the kernel does.
    static long write(int descriptor, const void* bytes, std::size_t size) {
        if (!active()) return ::write(descriptor, bytes, size);
        if (budget() == 0) {
            errno = error();
            return -1;
        }
        const std::size_t taken = std::min(size, budget());
        budget() -= taken;
        return ::write(descriptor, bytes, taken);
    }
};

}  // namespace codon::testfiles
