#pragma once

namespace tolvane::cli {

// The exit code of a process that a signal ended, as shells report it: 128 + the signal.
inline constexpr int kSignalExitBase = 128;
// A crawl that ended as it would have with 0, but whose --state file could not be written.
inline constexpr int kStateNotWrittenExit = 3;

}  // namespace tolvane::cli
