#pragma once

#include <exception>
#include <string>

namespace tolvane {

// What went wrong, in a few words for the user: the exception's own text, "out of memory", or
// "unknown error" for anything that is not a standard exception.
std::string DescribeException(std::exception_ptr failure);

}  // namespace tolvane
