/*
 * Starts the program through a shell, reads its output from a pipe and its error output from a
 * temporary file, and returns both with the exit code.
 */
#pragma once
// Runs the castlerun program built with the tests and collects what it wrote.
//
//   ProgramRun r = RunCastlerun("--headless --frames 10 --data-dir " + dir);
//   EXPECT_EQ(r.exitCode, 0); std::string json = LastLine(r.out);
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

struct ProgramRun {
    int exitCode = -1;
    std::string out, err;
};

inline ProgramRun RunCastlerun(const std::string& args, const std::string& env = "") {
    char tmpl[] = "/tmp/castle_cli_err_XXXXXX";
    int fd = mkstemp(tmpl);
    close(fd);
    // The shell sets env for this run alone, as in NAME=value, and splits args at spaces unless
    // they are quoted.
    std::string cmd = env + " " + CASTLERUN_EXE + " " + args + " 2>" + tmpl + " </dev/null";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    FILE* e = fopen(tmpl, "r");
    while (e && (n = fread(buf, 1, sizeof buf, e)) > 0) r.err.append(buf, n);
    if (e) fclose(e);
    unlink(tmpl);
    return r;
}

inline std::string LastLine(const std::string& text) {
    // Newlines at the end go first, or the last line would be empty: "a\nb\n" gives "b".
    std::string t = text;
    while (!t.empty() && t.back() == '\n') t.pop_back();
    size_t nl = t.rfind('\n');
    return nl == std::string::npos ? t : t.substr(nl + 1);
}
