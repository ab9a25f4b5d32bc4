// The calls between the program, compiled to WebAssembly and running in a Web Worker, and the
// worker's JavaScript, which talks to the page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>

#include "genefile/record_log.h"

#include "frontends/shared/held_keys.h"

namespace codon::web {

// What the page has asked for since the last look, as bits.
namespace request {
constexpr int breakRun = 1;  // end the run at once, as the break key does
constexpr int frame = 2;  // the page is ready to show a new frame
constexpr int blinkLit = 4;  // blinking cells are lit in the frame asked for
constexpr int paused = 8;
constexpr int step = 16;  // one trial, while paused
constexpr int mute = 32;
constexpr int insight = 64;  // the page's insight panel wants a fresh snapshot
constexpr int lineage = 128;  // the panel has lineage requests waiting (takeLineageCommand)
constexpr int captions = 256;  // the page shows English captions over the screen
}  // namespace request

// Gives the worker's event loop a turn: it returns after about ms milliseconds, or sooner when
// a message from the page arrives. The page's messages (keys, requests) land only in these
// turns, so what the calls below return changes only across one.
void yieldToBrowser(int ms);
// The requests as bits; a step and a frame request are taken by reading them.
int takeRequests();
// 0 for unlimited.
int trialsPerSecond();
// The next key the page has passed on as a UTF-8 text (a control key as its one byte), and
// whether the keyboard repeated it; empty bytes when none waits.
TypedKey takeTypedKey();
double nowMs();
// The next lineage request of the panel ("show I", "branch I", "replay I", "save I NAME", UTF-8); empty
// when none waits.
std::string takeLineageCommand();

// The screen as colour codes, a byte a pixel, rows top to bottom, with the palette as eight
// RGB triples: the page applies it, so that the run's thread copies a third of the bytes.
void postFrame(const std::uint8_t* codes, int width, int height, const std::uint8_t* palette,
               std::int64_t trial, bool final);
// Answers a frame request when the frame would be the one last sent.
void postFrameUnchanged();
void postBell();
void postInsight(std::string_view json);
// The captions of the screen as last sent in a frame (web_captions.h), when they change.
void postCaptions(std::string_view json);
// One individual of the lineage, with its creature's picture.
void postIndividual(std::string_view json, const std::uint8_t* rgba, int width, int height);
// The picture that explains individual index's life value (its creature, the marks, the legend).
void postExplanation(std::size_t index, const std::uint8_t* rgba, int width, int height);
// The screen's message, and its English words when it is one of the program's failures.
void postFailure(std::string_view utf8Message, std::string_view english = {});
// A file Save or save-as has written, for the page to keep.
void postSavedFile(std::string_view fileNameUtf8, std::string_view bytes);
// The recovery copy of the reference, with what the page's offer to resume it shows.
void postRecoveryCopy(std::string_view fileNameUtf8, std::string_view bytes, float lifeValue,
                      std::int64_t trial);
void postTitle(std::string_view utf8Title);
// Record log writes go to the page's storage through the worker, not into memory.
long writeRecordLog(int descriptor, const void* bytes, std::size_t size);
void postRecording(bool recording);
// The bytes of the record log so far (the storage's and the chunk's), none while none is open.
std::optional<std::uint64_t> recordLogSize();
// The storage's quota and what it has left for the log, as the worker last heard from
// navigator.storage.estimate() less what the log has taken since; false before it has heard.
// Each call asks the browser again, for the next one.
bool recordLogFreeSpace(int descriptor, FreeSpace& space);
void postFinished(int exitStatus, std::string_view textDumpUtf8);

}  // namespace codon::web
