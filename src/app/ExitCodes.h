#pragma once

namespace tolvane::cli {

// The exit code of a process that a signal ended, as shells report it: 128 + the signal.
inline constexpr int kSignalExitBase = 128;

}  // namespace tolvane::cli
