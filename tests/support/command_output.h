// Runs a shell command (the game binary, in end-to-end tests) and collects its output, stdout
// and stderr in order when the command says 2>&1, line by line.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

struct CommandOutput {
    int exitCode = -1;  // 128 + the signal when it was killed
    std::vector<std::string> lines;
};

inline CommandOutput runCommand(const std::string& command) {
    CommandOutput run;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return run;
    std::string line;
    char buf[4096];
    while (fgets(buf, sizeof buf, out)) {
        line += buf;
        if (!line.empty() && line.back() == '\n') {
            line.pop_back();
            run.lines.push_back(line);
            line.clear();
        }
    }
    if (!line.empty()) run.lines.push_back(line);
    const int status = pclose(out);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}
