#pragma once

#include <chrono>
#include <cstddef>

namespace tolvane {

// How much one document may cost to read. A limit reached ends the reading there: what was read
// before it is kept and the reason is told.
struct DocumentLimits {
    // Of the document as given; the caller's body cap for a download.
    std::size_t maxInputBytes = std::size_t{64} * 1024 * 1024;
    // Of everything unpacked from it (ZIP parts, PDF object streams) and of the text it gives,
    // so that a small archive that unpacks to gigabytes is stopped at this many bytes.
    std::size_t maxUnpackedBytes = std::size_t{64} * 1024 * 1024;
    // PDF pages, or slides and sheets of an Office or OpenDocument file.
    std::size_t maxPages = 10000;
    // Wall-clock time for one document, looked at between pages and between parts.
    std::chrono::milliseconds maxTime{10000};
};

}  // namespace tolvane
