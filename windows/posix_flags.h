// Included first in every Windows source: open()'s Linux flags that have a
// counterpart or no meaning on Windows, so shared code that opens files by
// descriptor builds as it is. Files open as bytes (binmode.o).
#pragma once

#include <fcntl.h>

#ifndef O_CLOEXEC
#define O_CLOEXEC _O_NOINHERIT
#endif
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0  // a link is made only on purpose on Windows
#endif
