#pragma once

#include <cstddef>

// Asks the kernel to back the whole 2 MiB pages inside a large block with
// huge pages, where it does so on request: an archive of 200,000 entries
// fills tens of megabytes at once, and its page faults were a fifth of the
// time it takes to open. Only a hint: nothing changes where it is ignored.
void AdviseHugePages(void* Data, std::size_t Bytes);
