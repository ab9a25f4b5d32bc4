// Whether standard output took everything written to it: with SIGPIPE ignored, a reader that went
// away (a closed pipe) or a full disk must make a command fail rather than end as if all were said.
#pragma once

namespace codon {

// True once a write to standard output has failed.
bool standardOutputFailed();

// Flushes standard output and gives the command's final status: a failed write makes a status
// of 0 into 1 and is said on standard error, and a break key that came while the command ran
// (signals no longer end it on the spot) makes it 128 + the signal's number.
int finishStandardOutput(int status);

}  // namespace codon
