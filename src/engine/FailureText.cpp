/*
 * Turns a caught exception into a short text for the user and words a time-out in libcurl's
 * manner.
 */
#include "engine/FailureText.h"

#include <new>

namespace tolvane {

std::string DescribeException(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
        return "out of memory";
    } catch (const std::exception& error) {
        return error.what();
    } catch (...) {
        return "unknown error";
    }
}

std::string TimeOutText(std::uint32_t elapsedMs, std::size_t bytesReceived) {
    return "Operation timed out after " + std::to_string(elapsedMs) + " milliseconds with " +
           std::to_string(bytesReceived) + " bytes received";
}

}  // namespace tolvane
