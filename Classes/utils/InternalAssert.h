#pragma once

// The game's internal assertion. A failed one does not stop the game: it shows
// the native message box titled "Assert error" with the text
// "FILE function:FUNCTION line:LINE" (the file without its folders) and writes
// the same line to the log.
#define GAME_ASSERT(condition) \
    ((condition) ? static_cast<void>(0) : internalAssertFailed(__FILE__, __func__, __LINE__))

void internalAssertFailed(const char* file, const char* function, int line);
