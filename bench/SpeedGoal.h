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

}  // namespace tolvane::bench
