/* Loaded before the program's own libraries (LD_PRELOAD): raises the signal named by
   CODON_EARLY_SIGNAL while the libraries are still being started, the earliest moment a
   signal from outside can reach the program after it has been loaded. */
#include <signal.h>
#include <stdlib.h>

__attribute__((constructor)) static void raiseEarly(void) {
    const char* number = getenv("CODON_EARLY_SIGNAL");
    if (number != NULL) raise(atoi(number));
}
