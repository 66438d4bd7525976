#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tolvane {

// The longest a busy server may make one page wait, and how often a page is tried again.
inline constexpr std::uint32_t kLongestRetryWaitMs = 120 * 1000;
inline constexpr int kBusyRetries = 3;
// The wait before the first retry when the server names none; it doubles with each retry.
inline constexpr std::uint32_t kFirstRetryWaitMs = 5 * 1000;

// The seconds a Retry-After value asks for (RFC 9110 §10.2.3): a number of seconds, or an HTTP
// date (IMF-fixdate, the obsolete RFC 850 form or asctime's), taken relative to nowUnixSeconds;
// a date already past asks for 0. Nothing for a value that is neither.
std::optional<std::uint64_t> RetryAfterSeconds(std::string_view value, std::int64_t nowUnixSeconds);

// How long to wait before trying a page again for the `retry`th time (1 for the first): what
// the server asked for, else 5 s doubling with each retry; never more than kLongestRetryWaitMs.
std::uint32_t BusyRetryWaitMs(std::string_view retryAfter, int retry, std::int64_t nowUnixSeconds);

}  // namespace tolvane
