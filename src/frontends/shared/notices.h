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

// "a later NUKL (life 5642, 20,000 trials, 2026-12-21 04:59) is kept in PATH": trials since
// the loaded gene's birth generation, or the copy's own generation when it is not later.
std::string laterCopyNotice(std::string_view geneNameUtf8, float lifeValue, std::int32_t copyGeneration,
                            std::int32_t loadedGeneration, std::time_t written, std::string_view path);

// "saved NAME.DNA", or "replaced NAME.DNA, the old one is kept in PATH".
std::string savedNotice(std::string_view fileNameUtf8, std::optional<std::string_view> keptPath);

// "muted" or "sound on".
std::string muteNotice(bool muted);
// Said when the run is asked to go faster than the bell lets it.
std::string bellPacesNotice();

// "Codon Garden — NUKL.DNA: no such file; the samples are in FOLDER": the window's title after a
// start-up failure. samplesFolder may be empty.
std::string startupFailureTitle(std::string_view fileNameUtf8, std::string_view reason,
                                std::string_view samplesFolder);

// 20000 -> "20,000".
std::string withThousands(std::int64_t number);

}  // namespace codon
