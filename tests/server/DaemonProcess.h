#pragma once
// krpq07-server as a process of its own, as a test starts it: on a loopback address other
// than 127.0.0.1 (which the module takes to mean "in-process") and on a port the system
// picks, learnt from the daemon's "listening on" log line. Its log is read as it comes,
// and every wait on it is bounded, so a daemon that misbehaves fails the test instead of
// hanging it. A daemon still running when the object goes is killed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace krp::testing {

class DaemonProcess {
 public:
  static constexpr std::chrono::seconds kBound{30};

  // Starts krpq07-server with --data data --listen address --port 0 and the extra words,
  // and waits until it listens. Started() says whether it did.
  DaemonProcess(const std::string& data, std::vector<std::string> extra = {},
                std::string address = "127.0.0.2")
      : address_(std::move(address)) {
    std::vector<std::string> words{KRP_SERVER_EXE, "--data", data, "--listen",
                                   address_,       "--port", "0"};
    words.insert(words.end(), extra.begin(), extra.end());
    int pipe[2];
    if (::pipe2(pipe, O_CLOEXEC) != 0) {
      ADD_FAILURE() << "no pipe for the daemon's log";
      return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipe[1], 2);
    std::vector<char*> argv;
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&pid_, KRP_SERVER_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe[1]);
    if (spawned != 0) {
      ::close(pipe[0]);
      pid_ = -1;
      ADD_FAILURE() << "cannot start " << KRP_SERVER_EXE;
      return;
    }
    reader_ = std::thread([this, fd = pipe[0]] { ReadLog(fd); });
    std::string listening = WaitForLog("listening on " + address_ + ":");
    if (listening.empty()) {
      ADD_FAILURE() << "the daemon did not start listening; its log:\n" << LogText();
      return;
    }
    port_ = std::stoi(listening.substr(listening.find(address_ + ":") + address_.size() + 1));
  }

  ~DaemonProcess() {
    if (Running()) Kill(SIGKILL);
    if (reader_.joinable()) reader_.join();
  }

  bool Started() const { return port_ > 0; }
  const std::string& Address() const { return address_; }
  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }
  bool Running() const { return pid_ > 0 && !exited_; }

  // Sends a signal; SIGKILL also waits for the end, so the caller can start another.
  void Kill(int signal) {
    if (!Running()) return;
    ::kill(pid_, signal);
    if (signal == SIGKILL) WaitForExit();
  }

  // The exit status once the daemon has ended by itself within the bound; nullopt when it
  // did not (it is killed then) or was killed by a signal.
  std::optional<int> WaitForExit() {
    if (exited_) return status_;
    {
      std::unique_lock lock(mutex_);
      if (!changed_.wait_for(lock, kBound, [this] { return logClosed_; })) {
        ADD_FAILURE() << "the daemon did not end within " << kBound.count() << " s";
        ::kill(pid_, SIGKILL);
      }
    }
    // Its log has closed, so it has ended (or is ending): the wait is short.
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    if (WIFEXITED(status)) status_ = WEXITSTATUS(status);
    return status_;
  }

  // The first log line holding text, waiting for it within the bound; "" when none came.
  std::string WaitForLog(const std::string& text) {
    std::unique_lock lock(mutex_);
    std::string found;
    changed_.wait_for(lock, kBound, [&] {
      for (const std::string& line : lines_) {
        if (line.find(text) != std::string::npos) {
          found = line;
          return true;
        }
      }
      return logClosed_;
    });
    return found;
  }

  std::string LogText() const {
    std::lock_guard lock(mutex_);
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    return text;
  }

 private:
  void ReadLog(int fd) {
    std::string partial;
    char chunk[4096];
    for (;;) {
      ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      partial.append(chunk, static_cast<std::size_t>(n));
      std::lock_guard lock(mutex_);
      for (std::size_t end; (end = partial.find('\n')) != std::string::npos;) {
        lines_.push_back(partial.substr(0, end));
        partial.erase(0, end + 1);
      }
      changed_.notify_all();
    }
    ::close(fd);
    std::lock_guard lock(mutex_);
    if (!partial.empty()) lines_.push_back(partial);
    logClosed_ = true;
    changed_.notify_all();
  }

  std::string address_;
  pid_t pid_ = -1;
  int port_ = 0;
  bool exited_ = false;
  std::optional<int> status_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> lines_;
  bool logClosed_ = false;
  std::thread reader_;
};

}  // namespace krp::testing
