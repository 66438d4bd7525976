#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace tolvane {

// What went wrong, in a few words for the user: the exception's own text, "out of memory", or
// "unknown error" for anything that is not a standard exception.
std::string DescribeException(std::exception_ptr failure);

// Why a request the time-out abandoned ended, in the words libcurl uses for its own time-out:
// "Operation timed out after 5012 milliseconds with 0 bytes received".
std::string TimeOutText(std::uint32_t elapsedMs, std::size_t bytesReceived);

}  // namespace tolvane
