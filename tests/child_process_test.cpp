// Child processes: literal arguments, environment, exit reports, separate
// output streams, and the deadline that kills the whole process group.
#include "common/child_process.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace lumo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// `script` run by sh, with `words` as its positional parameters.
ChildOptions shell(const std::string& script, std::vector<std::string> words = {}) {
    // After -c, sh takes the first word following the script as $0, so the second "sh" fills that
    // place and `words` start at $1. Without it the first word would be missing from "$@".
    ChildOptions options{.arguments = {"sh", "-c", script, "sh"}};
    options.arguments.insert(options.arguments.end(), words.begin(), words.end());
    return options;
}

// True while `pid` is a live process (not gone, not a zombie awaiting its reaper).
bool alive(pid_t pid) {
    // A pid that is gone has no stat file, so the stream fails to open and getline reports it as
    // not alive.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The line reads like "42 (sleep) S 1 ...". The name in parentheses may itself hold spaces or
    // a ')', so the last ')' is the one to count from: here it is at 9, and the state letter at
    // 11.
    const std::size_t state = line.rfind(')') + 2;
    return state < line.size() && line[state] != 'Z';
}

TEST(ChildProcess, ArgumentsArriveLiterally) {
    // Each word is one that a shell would alter if it were pasted into a command: a substitution,
    // a glob, a double space, an empty word. printf repeats its format for each argument, so every
    // word comes back on a line of its own and a dropped empty word would show as a missing line.
    const std::vector<std::string> words = {"\"; rm -rf ~", "$(id)", "a  b", "*", "", "'quoted'\\n"};
    const auto run = run_child(shell("printf '%s\\n' \"$@\"", words), 5s);
    std::string expected;
    for (const auto& word : words) expected += word + "\n";
    EXPECT_EQ(run.end, ChildEnd::exited);
    EXPECT_EQ(run.code, 0);
    EXPECT_EQ(run.out, expected);
}

TEST(ChildProcess, StandardInputIsEmptyWhateverTheCallersIs) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    ASSERT_EQ(write(fds[1], "data", 4), 4);
    // With the write end closed, a child that did inherit this pipe would count 4 bytes and end,
    // giving a clear mismatch instead of a wait for more input.
    close(fds[1]);
    const int saved = dup(0);
    dup2(fds[0], 0);
    close(fds[0]);
    const auto run = run_child({.arguments = {"wc", "-c"}}, 5s);
    // The test's own standard input is put back before anything is checked, since descriptor 0 is
    // shared by every later test in this process.
    dup2(saved, 0);
    close(saved);
    EXPECT_EQ(run.out, "0\n");
}

TEST(ChildProcess, EnvironmentEntriesWinOrStandAlone) {
    setenv("LUMO_CHILD_A", "inherited", 1);
    setenv("LUMO_CHILD_B", "inherited", 1);
    const struct {
        const char* label;
        std::vector<std::string> environment;
        bool inherit;
        std::string expected;
    } cases[] = {
        {"inherited as is", {}, true, "inherited inherited\n"},
        {"one replaced", {"LUMO_CHILD_A=given"}, true, "given inherited\n"},
        {"added", {"LUMO_CHILD_C=new"}, true, "inherited inherited new\n"},
        {"given alone", {"LUMO_CHILD_B=only"}, false, " only\n"},
    };
    for (const auto& c : cases) {
        // ${LUMO_CHILD_C:+ ...} adds a space and the value when C is set and nothing otherwise, so
        // the first two cases end without a trailing space. With A absent its place is empty,
        // hence the leading space in " only".
        ChildOptions options = shell("echo \"$LUMO_CHILD_A $LUMO_CHILD_B${LUMO_CHILD_C:+ $LUMO_CHILD_C}\"");
        options.environment = c.environment;
        options.inherit_environment = c.inherit;
        EXPECT_EQ(run_child(options, 5s).out, c.expected) << c.label;
    }
    // env is run directly rather than through sh, because a shell may add variables of its own,
    // such as PWD, and the comparison here is exact.
    const auto alone = run_child({.arguments = {"env"}, .environment = {"X=1", "Y=2"}, .inherit_environment = false}, 5s);
    EXPECT_EQ(alone.out, "X=1\nY=2\n");
    unsetenv("LUMO_CHILD_A");
    unsetenv("LUMO_CHILD_B");
}

TEST(ChildProcess, ExitCodesSignalsAndFailuresToStart) {
    // `code` is read according to `end`: the exit status for exited, the signal number for
    // signalled, -1 for not_started. 255 is the largest status a process can report, and $$ is the
    // shell's own pid, so those two scripts end themselves by signal.
    const struct {
        std::vector<std::string> arguments;
        ChildEnd end;
        int code;
    } cases[] = {
        {{"sh", "-c", "exit 0"}, ChildEnd::exited, 0},
        {{"sh", "-c", "exit 3"}, ChildEnd::exited, 3},
        {{"sh", "-c", "exit 255"}, ChildEnd::exited, 255},
        {{"sh", "-c", "kill -TERM $$"}, ChildEnd::signalled, SIGTERM},
        {{"sh", "-c", "kill -KILL $$"}, ChildEnd::signalled, SIGKILL},
        {{"lumo-no-such-program"}, ChildEnd::not_started, -1},
        {{"/nonexistent/lumo"}, ChildEnd::not_started, -1},
        {{}, ChildEnd::not_started, -1},
    };
    for (const auto& c : cases) {
        const auto run = run_child({.arguments = c.arguments}, 5s);
        // back() on an empty vector is undefined, so the case without arguments gets a label of
        // its own.
        const std::string label = c.arguments.empty() ? "(none)" : c.arguments.back();
        EXPECT_EQ(run.end, c.end) << label;
        EXPECT_EQ(run.code, c.code) << label;
    }
    EXPECT_EQ(start_child({.arguments = {"lumo-no-such-program"}}).pid, -1);
}

TEST(ChildProcess, OutputStreamsAreSeparateAndEachCanBeDropped) {
    // More than a pipe holds on each stream, standard error first: reading
    // one stream to its end before the other would hang.
    const auto script = "head -c 200000 /dev/zero | tr '\\0' e >&2; head -c 200000 /dev/zero | tr '\\0' o; echo x >&2";
    // The script's last step writes "x" to standard error after all of standard output, so that
    // stream has to be followed to the very end, not just until the other one closes.
    const struct {
        bool keep_out, keep_err;
    } cases[] = {{true, true}, {true, false}, {false, true}, {false, false}};
    for (const auto& c : cases) {
        ChildOptions options = shell(script);
        options.keep_out = c.keep_out;
        options.keep_err = c.keep_err;
        const auto run = run_child(options, 5s);
        // A dropped stream must still let the child write: all four combinations have to end by a
        // normal exit, not by a blocked write or a broken pipe.
        EXPECT_EQ(run.end, ChildEnd::exited);
        EXPECT_EQ(run.out, c.keep_out ? std::string(200000, 'o') : "") << c.keep_out << c.keep_err;
        EXPECT_EQ(run.err, c.keep_err ? std::string(200000, 'e') + "x\n" : "") << c.keep_out << c.keep_err;
    }
}

TEST(ChildProcess, PastTheDeadlineTheWholeGroupIsKilled) {
    // $! is the pid of the background sleep, which makes it the grandchild checked below. In the
    // second case the ignored TERM is inherited by sleep as well, so nothing short of KILL ends
    // either process.
    const struct {
        const char* label;
        const char* script;
    } cases[] = {
        {"child waits for its sleeping child", "sleep 37 & echo $!; wait"},
        {"child ignores TERM", "trap '' TERM; sleep 37 & echo $!; wait"},
    };
    for (const auto& c : cases) {
        const auto start = Clock::now();
        const auto run = run_child(shell(c.script), 1s);
        const auto took = Clock::now() - start;
        EXPECT_EQ(run.end, ChildEnd::timed_out) << c.label;
        EXPECT_GE(took, 1s) << c.label;
        EXPECT_LT(took, 20s) << c.label;  // far short of the 37 s sleep, with room for a busy machine
        // Output that came before the deadline is kept in a timed-out result. The check must stop
        // the test here, as stoi throws on an empty string.
        ASSERT_FALSE(run.out.empty()) << c.label;
        const pid_t grandchild = std::stoi(run.out);
        // The killed grandchild is not this process's to reap and may take a moment to go, so it
        // gets up to 100 x 10 ms.
        for (int i = 0; i < 100 && alive(grandchild); ++i) std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(alive(grandchild)) << c.label;
    }
}

TEST(ChildProcess, WhenTheChildExitsWhatItLeftIsKilledAndItsEndKept) {
    // The shell ends at once and leaves sleep behind. Where sleep holds the output pipe, waiting
    // for end of file would last until the deadline; where it closed the pipe, end of file comes
    // although a process is still left to kill.
    const struct {
        const char* label;
        const char* script;
        ChildEnd end;
        int code;
    } cases[] = {
        {"its child holds the output open", "sleep 37 & echo $!; exit 5", ChildEnd::exited, 5},
        {"its child closed the output", "sleep 37 >/dev/null 2>&1 & echo $!", ChildEnd::exited, 0},
        {"it was killed, its child holds the output open", "sleep 37 & echo $!; kill -TERM $$", ChildEnd::signalled,
         SIGTERM},
    };
    for (const auto& c : cases) {
        const auto start = Clock::now();
        const auto run = run_child(shell(c.script), 20s);
        // Well under both the 20 s deadline and the 37 s sleep, so the return can be due to
        // neither of them.
        EXPECT_LT(Clock::now() - start, 3s) << c.label;
        EXPECT_EQ(run.end, c.end) << c.label;
        EXPECT_EQ(run.code, c.code) << c.label;
        ASSERT_FALSE(run.out.empty()) << c.label;
        const pid_t grandchild = std::stoi(run.out);
        for (int i = 0; i < 100 && alive(grandchild); ++i) std::this_thread::sleep_for(10ms);
        EXPECT_FALSE(alive(grandchild)) << c.label;
    }
}

TEST(ChildProcess, OutputPastItsLimitKillsTheGroupAndGivesNothing) {
    // 1 << 20 is 1048576, the size written by the second case, so output of exactly the limit
    // passes. In the third case each stream stays below it, but 600000 + 600000 = 1200000 does
    // not.
    constexpr std::size_t kLimit = 1 << 20;
    const struct {
        const char* label;
        const char* script;
        ChildEnd end;
        std::size_t out_size;
    } cases[] = {
        {"endless output", "exec yes", ChildEnd::too_much_output, 0},
        {"exactly the limit", "head -c 1048576 /dev/zero", ChildEnd::exited, kLimit},
        {"both streams count", "head -c 600000 /dev/zero >&2; head -c 600000 /dev/zero", ChildEnd::too_much_output, 0},
    };
    for (const auto& c : cases) {
        ChildOptions options = shell(c.script);
        options.output_limit = kLimit;
        const auto start = Clock::now();
        const auto run = run_child(options, 20s);
        EXPECT_LT(Clock::now() - start, 5s) << c.label;
        EXPECT_EQ(run.end, c.end) << c.label;
        // Past the limit the output is discarded, not cut to size: both strings come back empty,
        // even the 600000 bytes of standard error in the last case.
        EXPECT_EQ(run.out.size(), c.out_size) << c.label;
        EXPECT_TRUE(run.err.empty()) << c.label;
    }
}

TEST(ChildProcess, StartedChildRunsInItsOwnGroupAndIsFinishedLater) {
    // Field 5 of a stat line is the process group. Splitting at spaces works because the name
    // "(sh)" has none. A group equal to the pid means that the child leads its own group.
    Child child = start_child(shell("cut -d' ' -f5 /proc/$$/stat >&2; sleep 0.2; echo done >&2; exit 4"));
    ASSERT_GT(child.pid, 0);
    // Read what comes first from the pipe itself, as a caller waiting for a line does.
    std::string first;
    pollfd fd{child.err_fd, POLLIN, 0};
    // Stops at a full line, at end of file, on an error, or after 5 s without data. It may also
    // take more than one line, which the joined comparison below allows for.
    while (first.find('\n') == std::string::npos && poll(&fd, 1, 5000) > 0) {
        char buffer[256];
        const ssize_t n = read(child.err_fd, buffer, sizeof buffer);
        if (n <= 0) break;
        first.append(buffer, static_cast<std::size_t>(n));
    }
    // finish_child resets the fields of `child`, so the pid is copied while it is still there.
    const pid_t pid = child.pid;
    const auto run = finish_child(child, Clock::now() + 5s);
    EXPECT_EQ(run.end, ChildEnd::exited);
    EXPECT_EQ(run.code, 4);
    // finish_child returns just what had not been read yet, so the two parts joined give the whole
    // stream wherever the split fell.
    EXPECT_EQ(first + run.err, std::to_string(pid) + "\ndone\n");
    EXPECT_EQ(child.pid, -1);
    EXPECT_EQ(child.err_fd, -1);
    // With pid already -1 there is nothing to wait for: a second call returns at once as
    // not_started.
    EXPECT_EQ(finish_child(child, Clock::now() + 1s).end, ChildEnd::not_started);
}

TEST(ChildProcess, FinishingAtOnceKillsARunningChild) {
    // exec lets sleep take over the shell's pid, so the pid checked at the end is that of the
    // sleeping process itself.
    Child child = start_child(shell("echo $$; exec sleep 37"));
    ASSERT_GT(child.pid, 0);
    const pid_t pid = child.pid;
    const auto start = Clock::now();
    EXPECT_EQ(finish_child(child, Clock::now()).end, ChildEnd::timed_out);
    EXPECT_LT(Clock::now() - start, 2s);
    // No retry loop is needed for a direct child: by the time finish_child returns it must be
    // dead.
    EXPECT_FALSE(alive(pid));
}

}  // namespace
}  // namespace lumo
