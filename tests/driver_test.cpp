// SPDX-License-Identifier: MIT
// Runs list_driver as a child process and checks what reaches its standard
// output and standard error, and its exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "transcript_writes.h"  // made from transcript.txt

namespace {

// Where the child's standard output goes.
enum class Sink {
  kPipe,     // an ordinary pipe
  kPackets,  // a packet socket, which keeps each write() apart
  kFull,     // /dev/full: every write fails
  kClosed,   // no descriptor 1 at all
};

// What the child finds on its standard input.
enum class Input {
  kClosed,  // no descriptor 0 at all
  kText,    // a pipe holding some text, then its end
  kSilent,  // a pipe that stays open and never delivers anything
};

struct Launch {
  const char* program = LIST_DRIVER;
  std::vector<std::string> args;
  std::vector<std::string> env;  // added to this process's environment
  Sink sink = Sink::kPipe;
  Input input = Input::kClosed;
};

// A child still running after this long is stuck, and is ended by SIGALRM.
constexpr unsigned kHangSeconds = 60;

struct Outcome {
  std::vector<std::string> writes;  // one entry per read, or per packet
  std::string out;
  std::string err;
  int exit_status = -1;  // -1 unless the child exited normally
};

std::string ReadAll(int fd, std::vector<std::string>* pieces) {
  std::string all;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    all.append(buffer, static_cast<std::size_t>(n));
    if (pieces != nullptr) {
      pieces->emplace_back(buffer, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return all;
}

Outcome RunChild(const Launch& launch) {
  int out[2] = {-1, -1};
  int err[2] = {-1, -1};
  int in[2] = {-1, -1};
  const bool packets = launch.sink == Sink::kPackets;
  if ((packets ? socketpair(AF_UNIX, SOCK_SEQPACKET, 0, out) : pipe(out)) !=
          0 ||
      pipe(err) != 0 || pipe(in) != 0) {
    ADD_FAILURE() << "cannot make pipes";
    return {};
  }
  // The child's input, written before it starts; it fits in the pipe.
  if (launch.input == Input::kText) {
    const std::string input = "10 20\n37\n";
    if (write(in[1], input.data(), input.size()) !=
        static_cast<ssize_t>(input.size())) {
      ADD_FAILURE() << "cannot fill standard input";
    }
  }
  if (launch.input != Input::kSilent) {
    close(in[1]);
    in[1] = -1;
  }

  std::vector<std::string> argv_text = {launch.program};
  argv_text.insert(argv_text.end(), launch.args.begin(), launch.args.end());
  std::vector<std::string> env_text = launch.env;
  std::vector<char*> argv;
  std::vector<char*> envp;
  const auto text_of = [](std::string& text) { return text.data(); };
  std::transform(argv_text.begin(), argv_text.end(), std::back_inserter(argv),
                 text_of);
  for (char** var = environ; *var != nullptr; ++var) {
    envp.push_back(*var);
  }
  std::transform(env_text.begin(), env_text.end(), std::back_inserter(envp),
                 text_of);
  argv.push_back(nullptr);
  envp.push_back(nullptr);

  const pid_t child = fork();
  if (child == 0) {
    switch (launch.sink) {
      case Sink::kPipe:
      case Sink::kPackets:
        dup2(out[1], STDOUT_FILENO);
        break;
      case Sink::kFull: {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, STDOUT_FILENO);
        close(full);
        break;
      }
      case Sink::kClosed:
        close(STDOUT_FILENO);
        break;
    }
    if (launch.input == Input::kClosed) {
      close(STDIN_FILENO);
    } else {
      dup2(in[0], STDIN_FILENO);
    }
    dup2(err[1], STDERR_FILENO);
    // Any of these may be 0 when this process runs without standard input.
    for (const int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) {
      if (fd > STDERR_FILENO) {
        close(fd);
      }
    }
    alarm(kHangSeconds);
    execve(launch.program, argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  Outcome outcome;
  outcome.out = ReadAll(out[0], &outcome.writes);
  outcome.err = ReadAll(err[0], nullptr);
  int status = 0;
  const bool waited = child > 0 && waitpid(child, &status, 0) == child;
  if (in[1] >= 0) {
    close(in[1]);
  }
  if (!waited) {
    ADD_FAILURE() << "cannot run " << launch.program;
    return outcome;
  }
  if (WIFEXITED(status)) {
    outcome.exit_status = WEXITSTATUS(status);
  }
  return outcome;
}

// The expected transcript, read once.
const std::string& Transcript() {
  static const std::string text = [] {
    std::ifstream file(TRANSCRIPT_FILE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file),
                       std::istreambuf_iterator<char>());
  }();
  return text;
}

// The first `lines` lines of the transcript, each with its line feed.
std::string FirstLines(std::size_t lines) {
  const std::string& all = Transcript();
  std::size_t end = 0;
  for (std::size_t i = 0; i < lines; ++i) {
    end = all.find('\n', end) + 1;
  }
  return all.substr(0, end);
}

TEST(DriverTest, ExpectedTranscriptIsFourteenLinesOf146Bytes) {
  const std::string& expected = Transcript();
  EXPECT_EQ(expected.size(), 146U);
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 14);
  EXPECT_EQ(expected.back(), '\n');
}

TEST(DriverTest, WritesTranscriptWhateverItsCommandLineAndInput) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> env;
    Input input;
  };
  const Case kCases[] = {
      {"nothing at all", {}, {}, Input::kClosed},
      {"odd arguments",
       {"--help", "-x", "", "10 20", "\n"},
       {},
       Input::kClosed},
      {"input waiting", {"-"}, {}, Input::kText},
      // A program that read its input would wait here forever.
      {"input that never comes", {}, {}, Input::kSilent},
      {"locale and odd environment",
       {},
       {"LC_ALL=de_DE.UTF-8", "LANG=de_DE.UTF-8", "POSIXLY_CORRECT=1"},
       Input::kText},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Launch launch;
    launch.args = c.args;
    launch.env = c.env;
    launch.input = c.input;
    const Outcome outcome = RunChild(launch);
    EXPECT_EQ(outcome.out, Transcript());
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.exit_status, 0);
  }
}

// One write after each of the seven checks: the pieces of the transcript
// that each end with a check's line.
TEST(DriverTest, FlushesAtTheSevenLineEndsOnly) {
  std::vector<std::string> expected;
#define WHOLE(piece) expected.push_back(std::string(piece) + '\n');
  TRANSCRIPT_WRITES(WHOLE)
#undef WHOLE
  ASSERT_EQ(expected.size(), 7U);
  ASSERT_EQ(std::accumulate(expected.begin(), expected.end(), std::string()),
            Transcript());
  Launch launch;
  launch.sink = Sink::kPackets;
  const Outcome outcome = RunChild(launch);
  EXPECT_EQ(outcome.writes, expected);
  EXPECT_EQ(outcome.exit_status, 0);
}

TEST(DriverTest, UnwritableStandardOutputFailsWithMessage) {
  for (const Sink sink : {Sink::kFull, Sink::kClosed}) {
    SCOPED_TRACE(sink == Sink::kFull ? "/dev/full" : "closed");
    Launch launch;
    launch.sink = sink;
    const Outcome outcome = RunChild(launch);
    EXPECT_EQ(outcome.err, "list_driver: cannot write to standard output\n");
    EXPECT_EQ(outcome.exit_status, 1);
  }
}

TEST(DriverTest, OutOfMemoryFailsWithMessageAndKeepsTranscriptSoFar) {
  struct Case {
    const char* failing;  // which operator new call fails
    std::size_t lines;    // transcript lines delivered
    int exit_status;
    const char* err;
  };
  const Case kCases[] = {
      // The sentinel, then the cells for 10 and 20: step 1's message only.
      {"1", 1, 1, "list_driver: out of memory\n"},
      {"2", 1, 1, "list_driver: out of memory\n"},
      {"3", 1, 1, "list_driver: out of memory\n"},
      // The cell for 37: all but the last line.
      {"4", 13, 1, "list_driver: out of memory\n"},
      // The program makes only four allocations.
      {"5", 14, 0, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string("failing allocation ") + c.failing);
    Launch launch;
    launch.program = LIST_DRIVER_FAILING_NEW;
    launch.env = {std::string("FAIL_NEW_AT=") + c.failing};
    const Outcome outcome = RunChild(launch);
    EXPECT_EQ(outcome.out, FirstLines(c.lines));
    EXPECT_EQ(outcome.err, c.err);
    EXPECT_EQ(outcome.exit_status, c.exit_status);
  }
}

}  // namespace
