// Keeping the sound library's complaints off the terminal.
#pragma once

namespace codon {

// ALSA's library prints its own lines on standard error when it finds no sound device (eight of
// them at every start on a machine without sound). SDL loads the library by name and says what
// went wrong through its own errors; this gives the library a handler that prints nothing, on
// the one copy of it that SDL will find. Call before SDL's audio starts; harmless without ALSA.
void silenceSoundLibraryMessages();

}  // namespace codon
