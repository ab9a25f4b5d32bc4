// The calls between the program, compiled to WebAssembly and running in a Web Worker, and the
// worker's JavaScript, which talks to the page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace codon::web {

// What the page has asked for since the last look, as bits.
namespace request {
constexpr int breakRun = 1;    // end the run at once, as the break key does
constexpr int frame = 2;       // the page is ready to show a new frame
constexpr int blinkLit = 4;    // blinking cells are lit in the frame asked for
constexpr int paused = 8;
constexpr int step = 16;       // one trial, while paused
constexpr int mute = 32;
constexpr int insight = 64;    // the page's insight panel wants a fresh snapshot
constexpr int lineage = 128;   // the panel has lineage requests waiting (takeLineageCommand)
}  // namespace request

// Gives the worker's event loop a turn: it returns after about ms milliseconds, or sooner when
// a message from the page arrives.
void yieldToBrowser(int ms);
// The requests as bits; a step and a frame request are taken by reading them.
int takeRequests();
// 0 for unlimited.
int trialsPerSecond();
// The next key the page has passed on as a UTF-8 text (a control key as its one byte); empty
// when none waits.
std::string takeTypedKey();
double nowMs();
// The next lineage request of the panel ("show I", "branch I", "save I NAME", UTF-8); empty
// when none waits.
std::string takeLineageCommand();

void postFrame(const std::uint8_t* rgba, int width, int height, std::int64_t trial, bool final);
// Answers a frame request when the frame would be the one last sent.
void postFrameUnchanged();
void postBell();
void postInsight(std::string_view json);
// One individual of the lineage, with its creature's picture.
void postIndividual(std::string_view json, const std::uint8_t* rgba, int width, int height);
void postFailure(std::string_view utf8Message);
// A gene file to keep: the recovery copy of the reference, or a file Save has written.
void postGeneFile(bool saved, std::string_view fileNameUtf8, std::string_view bytes);
void postRecording(bool recording);
void postFinished(int exitStatus, std::string_view textDumpUtf8);

}  // namespace codon::web
