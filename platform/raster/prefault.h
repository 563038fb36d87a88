// Memory about to be written given its pages in one call to the system,
// rather than one fault per page as it is first written: on a virtual
// machine a fault costs about 9 µs, ten times as much as a page given this
// way, and a picture is hundreds of pages.
#pragma once

#include <cstddef>

// Leaves the bytes as they are. Where the system cannot do it, the pages
// come one by one as they are written, as before.
void populate_for_writing(void* data, std::size_t bytes);
