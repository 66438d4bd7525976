/*
 * Runs one benchmark through a reporter that prints the runs as the console reporter does and
 * keeps a "ratio" counter. It then turns that ratio into a verdict line and an exit status. The
 * two entry points differ only in the sentence: each passes a captureless lambda, as a function
 * pointer, together with its words through a const void*.
 */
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

    // Aggregate and failed runs are skipped, and a later run overwrites an earlier one, so the
    // last measured ratio wins. counters.at throws if the run set no "ratio" counter.
    void ReportRuns(const std::vector<Run>& reports) override {
        ConsoleReporter::ReportRuns(reports);
        for (const Run& run : reports) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            ratio_ = run.counters.at("ratio");
        }
    }

    // ratio_ starts at -1, so any reported ratio, even 0, counts as measured.
    bool Measured() const { return ratio_ >= 0; }
    double Ratio() const { return ratio_; }

    // Whether the goal was met; prints the verdict, or that nothing was measured.
    bool PrintVerdict(const std::string& verdict, double goal) const {
        std::ostream& out = GetOutputStream();
        if (!Measured()) {
            out << "\nNo measurement.\n";
            return false;
        }
        out << "\n" << verdict << "\n";
        return ratio_ >= goal;
    }

  private:
    double ratio_ = -1;
};

// Runs the one benchmark and prints the verdict that `sentence` makes of its ratio.
int RunWithVerdict(int argc, char** argv, const char* name, void (*measure)(benchmark::State&),
                   double goal, std::string (*sentence)(double ratio, double goal, const void*),
                   const void* words) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already taken the library's own flags, so anything left over is unknown and
    // ends the run with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RegisterBenchmark(name, measure)->Unit(benchmark::kMillisecond)->MinTime(3.0);
    // Colour is used only when stdout is a terminal, so piped output stays plain.
    GoalReporter reporter(isatty(fileno(stdout)) != 0 ? benchmark::ConsoleReporter::OO_ColorTabular
                                                      : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The sentence is built only when a ratio exists. Otherwise PrintVerdict prints "No
    // measurement." and returns false, giving exit 2.
    const std::string verdict =
        reporter.Measured() ? sentence(reporter.Ratio(), goal, words) : std::string();
    const bool met = reporter.PrintVerdict(verdict, goal);
    benchmark::Shutdown();
    return met ? 0 : 2;
}

// Holds references to the caller's strings. This is valid because RunWithVerdict calls the
// sentence before returning.
struct ComparedTools {
    const std::string& ours;
    const std::string& theirs;
};

}  // namespace

int RunSpeedGoalBenchmark(int argc, char** argv, const char* name,
                          void (*measure)(benchmark::State&), const std::string& what,
                          double goal) {
    return RunWithVerdict(
        argc, argv, name, measure, goal,
        [](double ratio, double goalRatio, const void* words) {
            char line[200];
            // Example: ratio 0.873 with goal 0.9 prints "keeps 87.3% of its speed (goal: 90%)".
            std::snprintf(
                line, sizeof line, "With %s the analysis keeps %.1f%% of its speed (goal: %.0f%%).",
                static_cast<const std::string*>(words)->c_str(), ratio * 100.0, goalRatio * 100.0);
            return std::string(line);
        },
        &what);
}

int RunSpeedComparisonBenchmark(int argc, char** argv, const char* name,
                                void (*measure)(benchmark::State&), const std::string& ours,
                                const std::string& theirs, double goal) {
    const ComparedTools tools{ours, theirs};
    return RunWithVerdict(
        argc, argv, name, measure, goal,
        [](double ratio, double goalRatio, const void* words) {
            const auto* compared = static_cast<const ComparedTools*>(words);
            char line[300];
            // Example: ratio 2.5 with goal 2 prints "2.50 times as fast" with "(goal: 2.00
            // times)".
            std::snprintf(line, sizeof line, "%s is %.2f times as fast as %s (goal: %.2f times).",
                          compared->ours.c_str(), ratio, compared->theirs.c_str(), goalRatio);
            return std::string(line);
        },
        &tools);
}

}  // namespace tolvane::bench
