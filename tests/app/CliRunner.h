#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace tolvane::testing {

struct CliRun {
    int exitCode = -1;
    std::string out;  // stdout and stderr together
};

// Runs a shell command; its stdout and stderr together are the output.
inline CliRun RunShell(const std::string& command) {
    CliRun run;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), pipe)) > 0) {
        run.out.append(chunk.data(), got);
    }
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs tolvane-cli with the arguments (already shell-quoted) in the fixture folder
// tests/data/cli; `environment` holds NAME=VALUE words (shell-quoted) for the child alone.
inline CliRun RunCli(const std::string& arguments, const std::string& environment = "") {
    return RunShell(std::string("cd '") + TOLVANE_TEST_DATA_DIR + "/cli' && " +
                    (environment.empty() ? "" : "env " + environment + " ") + "'" +
                    TOLVANE_CLI_PATH + "' " + arguments);
}

struct SplitCliRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// RunCli with stdout and stderr apart; stderr passes through the file errPath.
inline SplitCliRun RunCliApart(const std::string& arguments, const std::string& errPath) {
    const CliRun run = RunShell(std::string("{ cd '") + TOLVANE_TEST_DATA_DIR + "/cli' && '" +
                                TOLVANE_CLI_PATH + "' " + arguments + " 2>'" + errPath + "'; }");
    SplitCliRun split{run.exitCode, run.out, {}};
    FILE* err = std::fopen(errPath.c_str(), "rb");
    if (err == nullptr) return split;
    std::array<char, 4096> chunk{};
    std::size_t got = 0;
    while ((got = std::fread(chunk.data(), 1, chunk.size(), err)) > 0)
        split.err.append(chunk.data(), got);
    std::fclose(err);
    return split;
}

}  // namespace tolvane::testing
