// Child processes on Linux: posix_spawn of /proc/self/exe, a pipe each,
// watched with poll.
#include "tools/balance/children.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Starts one copy of the running executable per command line, then drains all their output in a
// single poll loop, and only then collects the exit statuses. The pipes and children lists grow
// together, so one index means the same child in both and is the position given to onOutput. A
// failed start stops further starts, but children already running are still read to their end and
// waited for.
extern char** environ;

namespace balance {

long long processorCount() {
    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    return processors > 0 ? processors : 1;
}

bool runChildren(const std::vector<std::vector<std::string>>& commandLines,
                 const std::function<void(size_t, const char*, size_t)>& onOutput, std::string& why) {
    char self[4096];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        why = std::string("cannot find this program: ") + std::strerror(errno);
        return false;
    }
    // readlink adds no terminator, which is why one byte of the buffer was held back.
    self[length] = '\0';

    std::vector<int> pipes;
    std::vector<pid_t> children;
    bool ok = true;
    for (const std::vector<std::string>& line : commandLines) {
        int fds[2];
        if (pipe(fds) != 0) {
            why = std::string("pipe: ") + std::strerror(errno);
            ok = false;
            break;
        }
        // The child's end becomes its standard output; no other pipe's end
        // reaches it, so each pipe ends when its own child does.
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        for (int other : pipes) posix_spawn_file_actions_addclose(&actions, other);
        std::vector<char*> argv;
        argv.push_back(self);
        for (const std::string& arg : line) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        pid_t pid = 0;
        // posix_spawn returns its error number instead of setting errno, hence strerror(error)
        // below.
        int error = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // While the parent held this write end, read would never report the end of the pipe and
        // the loop below would not finish.
        close(fds[1]);
        if (error != 0) {
            close(fds[0]);
            why = std::string("cannot start a worker: ") + std::strerror(error);
            ok = false;
            break;
        }
        pipes.push_back(fds[0]);
        children.push_back(pid);
    }

    std::vector<bool> open(pipes.size(), true);
    size_t openCount = pipes.size();
    // poll, not select: descriptors may be numbered past FD_SETSIZE.
    std::vector<pollfd> watched(pipes.size());
    while (openCount > 0) {
        for (size_t c = 0; c < pipes.size(); ++c) {
            watched[c].fd = open[c] ? pipes[c] : -1;  // a negative fd is skipped
            watched[c].events = POLLIN;
            watched[c].revents = 0;
        }
        if (poll(watched.data(), static_cast<nfds_t>(watched.size()), -1) < 0) {
            if (errno == EINTR) continue;
            why = std::string("poll: ") + std::strerror(errno);
            ok = false;
            break;
        }
        for (size_t c = 0; c < pipes.size(); ++c) {
            // Any event counts, not just POLLIN: a child that ends with nothing left to read
            // raises POLLHUP, and the read then returns 0.
            if (!open[c] || watched[c].revents == 0) continue;
            char buffer[4096];
            // One read per round keeps a busy child from holding up the others: 10000 waiting
            // bytes go out as 4096, 4096 and 1808. Pieces may break in the middle of a line.
            ssize_t n = read(pipes[c], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                open[c] = false;
                --openCount;
                continue;
            }
            onOutput(c, buffer, static_cast<size_t>(n));
        }
    }
    // Closed before waiting: after a failed poll, a child blocked on a full pipe would otherwise
    // never end.
    for (int fd : pipes) close(fd);
    for (pid_t pid : children) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (ok && (!WIFEXITED(status) || WEXITSTATUS(status) != 0)) {
            why = "a worker process failed";
            ok = false;
        }
    }
    return ok;
}

} // namespace balance
