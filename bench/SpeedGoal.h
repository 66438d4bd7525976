#pragma once

#include <benchmark/benchmark.h>

#include <string>

namespace tolvane::bench {

// Runs one benchmark that sets a "ratio" counter (the speed kept with a feature on, against
// without it), prints its runs, then a verdict line: "With WHAT the analysis keeps N% of its
// speed (goal: G%)". Returns main's exit status: 0 when the goal was met, 2 when not or when
// nothing was measured, 1 for unknown arguments.
int RunSpeedGoalBenchmark(int argc, char** argv, const char* name,
                          void (*measure)(benchmark::State&), const std::string& what, double goal);

// The same for a "ratio" counter that compares this program's way of doing a job with another
// tool's (their time over ours); the verdict line reads "OURS is N times as fast as THEIRS
// (goal: G times)".
int RunSpeedComparisonBenchmark(int argc, char** argv, const char* name,
                                void (*measure)(benchmark::State&), const std::string& ours,
                                const std::string& theirs, double goal);

}  // namespace tolvane::bench
