#include "SpeedGoal.h"

#include <stdio.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <vector>

namespace tolvane::bench {

namespace {

// Prints the runs as usual and keeps the ratio, for the verdict at the end.
class GoalReporter final : public benchmark::ConsoleReporter {
  public:
    using ConsoleReporter::ConsoleReporter;

    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            ratio_ = run.counters.at("ratio");
        }
    }

    // Whether the goal was met; prints the verdict.
    bool PrintVerdict(const std::string& what, double goal) const {
        std::ostream& out = GetOutputStream();
        if (ratio_ < 0) {
            out << "\nNo measurement.\n";
            return false;
        }
        char line[200];
        std::snprintf(line, sizeof line,
                      "\nWith %s the analysis keeps %.1f%% of its speed "
                      "(goal: %.0f%%).\n",
                      what.c_str(), ratio_ * 100.0, goal * 100.0);
        out << line;
        return ratio_ >= goal;
    }

  private:
    double ratio_ = -1;
};

}  // namespace

int RunSpeedGoalBenchmark(int argc, char** argv, const char* name,
                          void (*measure)(benchmark::State&), const std::string& what,
                          double goal) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark(name, measure)->Unit(benchmark::kMillisecond)->MinTime(3.0);
    GoalReporter reporter(isatty(fileno(stdout)) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                                      : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const bool met = reporter.PrintVerdict(what, goal);
    benchmark::Shutdown();
    return met ? 0 : 2;
}

}  // namespace tolvane::bench
