// The bridge's JavaScript halves, run in the worker's scope where `codonHost` is the worker's
// link to the page (web/worker.js).
#include "frontends/web/web_bridge.h"

#include <emscripten.h>

#include <cerrno>
#include <cstdlib>

namespace {

// The bodies are JavaScript, laid out as JavaScript; clang-format reads them as C++.
// clang-format off
EM_ASYNC_JS(void, jsYield, (int ms), { await codonHost.yieldFor(ms); });
// Reading is also taking: a step or frame request is gone once returned, so one caller has to act
// on the whole set of bits it gets.
EM_JS(int, jsTakeRequests, (), { return codonHost.takeRequests(); });
// A plain property of the host, unlike the call above, so reading it uses nothing up.
EM_JS(int, jsTrialsPerSecond, (), { return codonHost.trialsPerSecond; });
// A malloc'd UTF-8 text, "1" or "0" for a repeat and then the key, or 0 when no key waits.
EM_JS(char*, jsTakeKey, (), {
    const taken = codonHost.takeKey();
    if (taken === null) return 0;
    const key = (taken.repeat ? '1' : '0') + taken.key;
    const length = lengthBytesUTF8(key) + 1;
    const pointer = _malloc(length);
    stringToUTF8(key, pointer, length);
    return pointer;
});
// Same ownership as jsTakeKey: the text is malloc'd here with one byte more for its ending zero,
// and the C++ caller must free it. A 0 pointer means that no command waits.
EM_JS(char*, jsTakeLineageCommand, (), {
    const command = codonHost.takeLineageCommand();
    if (command === null) return 0;
    const length = lengthBytesUTF8(command) + 1;
    const pointer = _malloc(length);
    stringToUTF8(command, pointer, length);
    return pointer;
});
// HEAPU8.slice copies the pixels out of the program's memory, so the caller may free them as soon
// as this returns. Four bytes a pixel: a picture 2 wide and 3 high takes 24.
EM_JS(void, jsPostIndividual, (const char* json, int length, const std::uint8_t* rgba, int width, int height), {
    codonHost.post({type: 'individual', individual: JSON.parse(UTF8ToString(json, length)),
                    bytes: HEAPU8.slice(rgba, rgba + width * height * 4), width, height});
});
EM_JS(void, jsPostExplanation, (double index, const std::uint8_t* rgba, int width, int height), {
    codonHost.post({type: 'explanation', index, bytes: HEAPU8.slice(rgba, rgba + width * height * 4), width, height});
});
// The codes go as a subarray, a view of the program's own memory without a copy, so the host has
// to use them before the program draws into that buffer again. The palette is a real copy of its
// 24 bytes.
EM_JS(void, jsPostFrame, (const std::uint8_t* codes, int width, int height, const std::uint8_t* palette, double trial, int final), {
    codonHost.postFrame(HEAPU8.subarray(codes, codes + width * height), width, height, HEAPU8.slice(palette, palette + 24),
                        trial, final !== 0);
});
EM_JS(void, jsPostFrameUnchanged, (), { codonHost.post({type: 'frame-unchanged'}); });
EM_JS(void, jsPostBell, (), { codonHost.post({type: 'bell'}); });
// Parsed here, in the worker, so the page receives an object. JSON.parse throws on malformed text,
// so the caller must pass one complete JSON value.
EM_JS(void, jsPostInsight, (const char* json, int length), {
    codonHost.post({type: 'insight', insight: JSON.parse(UTF8ToString(json, length))});
});
EM_JS(void, jsPostCaptions, (const char* json, int length), {
    codonHost.post({type: 'captions', captions: JSON.parse(UTF8ToString(json, length))});
});
// Without English words the pointer may be null and the length 0; UTF8ToString makes an empty
// string of that, so the page still gets a text.
EM_JS(void, jsPostFailure, (const char* text, int length, const char* english, int englishLength), {
    codonHost.post({type: 'failure', message: UTF8ToString(text, length), english: UTF8ToString(english, englishLength)});
});
// Only the name is decoded as text. The contents stay raw bytes, because decoding them as UTF-8
// would change whatever is not valid UTF-8.
EM_JS(void, jsPostSavedFile, (const char* name, int nameLength, const char* bytes, int length), {
    codonHost.post({type: 'saved', fileName: UTF8ToString(name, nameLength), bytes: HEAPU8.slice(bytes, bytes + length)});
});
EM_JS(void, jsPostRecoveryCopy, (const char* name, int nameLength, const char* bytes, int length, double lifeValue,
                                 double trial), {
    codonHost.post({type: 'recovery', fileName: UTF8ToString(name, nameLength),
                    bytes: HEAPU8.slice(bytes, bytes + length), lifeValue, trial});
});
EM_JS(void, jsPostTitle, (const char* title, int length), {
    codonHost.post({type: 'title', title: UTF8ToString(title, length)});
});
// The bytes are written where they are, straight from the program's memory.
EM_JS(int, jsWriteRecordLog, (int descriptor, const void* bytes, int length), {
    return codonHost.writeRecordLog(descriptor, HEAPU8.subarray(bytes, bytes + length));
});
// Sizes cross as doubles because an int ends at 2147483647 bytes, while a double holds whole
// numbers exactly up to 2^53.
EM_JS(double, jsRecordLogSize, (), { return codonHost.recordLogSize(); });
EM_JS(double, jsRecordLogQuota, (), { return codonHost.recordLogQuota(); });
EM_JS(double, jsRecordLogAvailable, (), { return codonHost.recordLogAvailable(); });
EM_JS(void, jsPostRecording, (int recording), { codonHost.post({type: 'recording', recording: recording !== 0}); });
EM_JS(void, jsPostFinished, (int status, const char* dump, int length), {
    codonHost.finished(status, UTF8ToString(dump, length));
});
// clang-format on

}  // namespace

namespace codon::web {

// The C++ stack is suspended here while the worker's event loop runs. Time passes and new requests
// arrive, which is why WebFrontEnd::yieldFor reads the clock and the requests again right after
// it.
void yieldToBrowser(int ms) { jsYield(ms); }
int takeRequests() { return jsTakeRequests(); }
int trialsPerSecond() { return jsTrialsPerSecond(); }

TypedKey takeTypedKey() {
    char* key = jsTakeKey();
    if (key == nullptr) return {};
    // The first character is the repeat flag and the rest is the key: "1a" becomes the bytes "a"
    // with repeat true. The string copies the text, so it has to be built before the free below.
    TypedKey typed{std::string(key + 1), key[0] == '1'};
    std::free(key);
    return typed;
}

double nowMs() { return emscripten_get_now(); }

// An empty string stands for no command, so WebFrontEnd::serveLineage can call this until it gets
// one.
std::string takeLineageCommand() {
    char* command = jsTakeLineageCommand();
    if (command == nullptr) return {};
    std::string text(command);
    std::free(command);
    return text;
}

void postFrame(const std::uint8_t* codes, int width, int height, const std::uint8_t* palette,
               std::int64_t trial, bool final) {
    // The trial number crosses as a double, exact up to 2^53, and the flag as an int that the
    // JavaScript half turns back into a boolean.
    jsPostFrame(codes, width, height, palette, static_cast<double>(trial), final ? 1 : 0);
}
void postFrameUnchanged() { jsPostFrameUnchanged(); }
void postBell() { jsPostBell(); }
// The length goes along because a string_view need not end in a zero byte.
void postInsight(std::string_view json) { jsPostInsight(json.data(), static_cast<int>(json.size())); }
void postCaptions(std::string_view json) { jsPostCaptions(json.data(), static_cast<int>(json.size())); }
void postIndividual(std::string_view json, const std::uint8_t* rgba, int width, int height) {
    jsPostIndividual(json.data(), static_cast<int>(json.size()), rgba, width, height);
}
// As a double the index keeps its value over the whole 32-bit range; an int would turn negative
// from 2147483648 on.
void postExplanation(std::size_t index, const std::uint8_t* rgba, int width, int height) {
    jsPostExplanation(static_cast<double>(index), rgba, width, height);
}
void postFailure(std::string_view utf8Message, std::string_view english) {
    jsPostFailure(utf8Message.data(), static_cast<int>(utf8Message.size()), english.data(),
                  static_cast<int>(english.size()));
}
void postSavedFile(std::string_view fileNameUtf8, std::string_view bytes) {
    jsPostSavedFile(fileNameUtf8.data(), static_cast<int>(fileNameUtf8.size()), bytes.data(),
                    static_cast<int>(bytes.size()));
}
// The life value widens from float to double unrounded, so 0.1f arrives as 0.10000000149011612.
void postRecoveryCopy(std::string_view fileNameUtf8, std::string_view bytes, float lifeValue,
                      std::int64_t trial) {
    jsPostRecoveryCopy(fileNameUtf8.data(), static_cast<int>(fileNameUtf8.size()), bytes.data(),
                       static_cast<int>(bytes.size()), lifeValue, static_cast<double>(trial));
}
void postTitle(std::string_view utf8Title) {
    jsPostTitle(utf8Title.data(), static_cast<int>(utf8Title.size()));
}
long writeRecordLog(int descriptor, const void* bytes, std::size_t size) {
    // A negative answer is an errno value from the worker (the storage full or gone).
    const int written = jsWriteRecordLog(descriptor, bytes, static_cast<int>(size));
    // Turned into the convention of POSIX write: an answer of -28 sets errno to 28 and returns -1.
    // Zero and above pass through as the count written.
    if (written < 0) {
        errno = -written;
        return -1;
    }
    return written;
}
void postRecording(bool recording) { jsPostRecording(recording ? 1 : 0); }
std::optional<std::uint64_t> recordLogSize() {
    const double bytes = jsRecordLogSize();
    // Negative means that no log is open; 0 is a real size, that of an open log with nothing in it
    // yet.
    if (bytes < 0) return std::nullopt;
    return static_cast<std::uint64_t>(bytes);
}
bool recordLogFreeSpace(int descriptor, FreeSpace& space) {
    (void)descriptor;
    const double quota = jsRecordLogQuota();
    // With no quota known, space is left untouched, so the caller may read it only after true.
    if (quota <= 0) return false;
    const double available = jsRecordLogAvailable();
    space.total = static_cast<std::uint64_t>(quota);
    // Held at 0, since converting a negative double to an unsigned integer is undefined.
    space.available = available > 0 ? static_cast<std::uint64_t>(available) : 0;
    return true;
}
// WebFrontEnd::finish calls this last, after any recovery copy still due and the final frame.
void postFinished(int exitStatus, std::string_view textDumpUtf8) {
    jsPostFinished(exitStatus, textDumpUtf8.data(), static_cast<int>(textDumpUtf8.size()));
}

}  // namespace codon::web
