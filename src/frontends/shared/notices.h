// The English notices the window's title (and the page's) shows for a few seconds, and the lines
// standard error gets with them: one place for their words, so that every front-end says the
// same thing.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace codon {

// How long a notice stays in the title.
inline constexpr std::chrono::milliseconds shortNoticeLength{3000};
inline constexpr std::chrono::milliseconds laterCopyNoticeLength{8000};
// Long enough to be read whenever the user first looks at the title.
inline constexpr std::chrono::milliseconds lineFeedNoticeLength{30000};

// "NUKL.DNA: its lines end in LF alone, so it was read as one line; give it CR LF line ends".
std::string lineFeedNotice(std::string_view fileNameUtf8);

// "a later NUKL (life 5642, 20,000 trials, 2026-12-21 04:59) is kept in PATH": trials since
// loadedGeneration (the generation the copy's lineage began at), or the copy's own generation
// when it is not later.
std::string laterCopyNotice(std::string_view geneNameUtf8, float lifeValue, std::int32_t copyGeneration,
                            std::int32_t loadedGeneration, std::time_t written, std::string_view path);

// "saved NAME.DNA", or "replaced NAME.DNA, the old one is kept in PATH".
std::string savedNotice(std::string_view fileNameUtf8,
                        std::optional<std::string_view> keptPath = std::nullopt);

// "recording 12.0 MiB, 950.0 MiB/s" while K records; "recording" alone before the log's size
// is known, and without the rate until it is.
std::string recordingNote(std::optional<std::uint64_t> bytes, double bytesPerSecond);
// "KIROKU.DAT: recording stopped, it reached its limit of 10.0 MiB".
std::string recordLogStoppedNotice(std::string_view logFileUtf8, std::string_view reason);
// Long enough to be read by someone who looks back at the window after a while.
inline constexpr std::chrono::milliseconds recordLogStoppedNoticeLength{30000};

// "muted" or "sound on".
std::string muteNotice(bool muted);
// Said when the run is asked to go faster than the bell lets it.
std::string bellPacesNotice();

// "NUKL.DNA: no such file; the samples are in FOLDER": what the window's title says after the
// program's name when the gene cannot be read. The reason comes from the Shift-JIS message's
// error number; the samples are named only for a file not found, and only when known.
std::string startupFailureNotice(std::string_view fileNameUtf8, std::string_view shiftJisMessage,
                                 std::string_view samplesFolder);

// The failure of a message such as "ファイルが見つかりません(ERR=53)" in English words.
std::string englishFailureReason(std::string_view shiftJisMessage);

// 20000 -> "20,000".
std::string withThousands(std::int64_t number);

}  // namespace codon
