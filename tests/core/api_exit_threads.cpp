// The process ends when main returns, whatever other threads are drawing
// then: threads_draw_at_exit is run again and again, and each run must end
// soon, with main's status, and (under the sanitizers) without a report.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

// This process's environment, but for the thread sanitizer's wait of a
// second at exit (for late reports of threads still running), which would
// make each run last a second: a twentieth is enough here.
std::vector<std::string> childEnvironment()
{
    std::vector<std::string> env;
    std::string tsan = "TSAN_OPTIONS=";
    for (char **e = environ; *e; e++) {
        if (std::strncmp(*e, "TSAN_OPTIONS=", 13) == 0)
            tsan = std::string(*e) + ":";
        else
            env.emplace_back(*e);
    }
    env.push_back(tsan + "atexit_sleep_ms=50");
    return env;
}

// How one run ended: its wait status, or -1 when it had to be killed.
int runOnce(const char *path, std::chrono::seconds limit)
{
    static const std::vector<std::string> env = childEnvironment();
    std::vector<char *> envp;
    for (const std::string &e : env)
        envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(path), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, envp.data()) != 0)
        return -2;
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return status;
        if (r < 0 && errno != EINTR)
            return -2;
        if (std::chrono::steady_clock::now() > end) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

TEST(ExitThreads, MainReturningWhileThreadsDrawEndsTheProcess)
{
    // A run takes a tenth of a second or so (more under a sanitizer); one
    // that has not ended after many times that hangs.
    constexpr int kRuns = 12;
    for (int i = 0; i < kRuns; i++) {
        const int status = runOnce(KELPAN_EXIT_PROGRAM, std::chrono::seconds(30));
        ASSERT_NE(status, -2) << "cannot run " << KELPAN_EXIT_PROGRAM;
        ASSERT_NE(status, -1) << "run " << i << " hung";
        ASSERT_TRUE(WIFEXITED(status)) << "run " << i << " ended by signal " << WTERMSIG(status);
        ASSERT_EQ(WEXITSTATUS(status), 0) << "run " << i;
    }
}

} // namespace
