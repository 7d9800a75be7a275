// The worker processes: forked per strategy, each sending its results back
// through a pipe, watched with poll.
#include "tools/balance/workers.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace balance {

namespace {

// One run's result as a worker sends it.
struct Record {
    std::int64_t index;
    RunResult result;
};

bool writeAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

} // namespace

Progress::Progress(long long total) : total(total), shown(isatty(2) != 0) {}

void Progress::update(long long done, const char* strategy) {
    if (!shown) return;
    auto now = std::chrono::steady_clock::now();
    if (done != total && now - last < std::chrono::milliseconds(100)) return;
    last = now;
    const int width = 40;
    int filled = static_cast<int>(width * done / total);
    std::fprintf(stderr, "\r%-9s [%s%s] %lld/%lld runs", strategy, std::string(filled, '#').c_str(),
                 std::string(width - filled, '.').c_str(), done, total);
    std::fflush(stderr);
}

void Progress::finish() {
    if (shown) std::fprintf(stderr, "\r\033[K");
}

std::vector<RunResult> playStrategy(Strategy strategy, const Options& options, long long& doneBefore,
                                    Progress& progress) {
    std::vector<RunResult> results(static_cast<size_t>(options.runs));
    long long jobs = std::min(options.jobs, options.runs);
    std::vector<int> pipes;
    std::vector<pid_t> workers;
    for (long long w = 0; w < jobs; ++w) {
        int fds[2];
        if (pipe(fds) != 0) {
            std::perror("quillmere-balance: pipe");
            std::exit(1);
        }
        std::fflush(nullptr);
        pid_t pid = fork();
        if (pid < 0) {
            std::perror("quillmere-balance: fork");
            std::exit(1);
        }
        if (pid == 0) {
            close(fds[0]);
            for (int other : pipes) close(other);
            for (long long i = w; i < options.runs; i += jobs) {
                Record record{i, playRun(strategy, runSeed(options.seed, i),
                                                  static_cast<std::int32_t>(options.maxAttempts))};
                if (!writeAll(fds[1], &record, sizeof record)) _exit(1);
            }
            _exit(0);
        }
        close(fds[1]);
        pipes.push_back(fds[0]);
        workers.push_back(pid);
    }
    long long received = 0;
    std::vector<std::string> pending(pipes.size());
    std::vector<bool> open(pipes.size(), true);
    size_t openCount = pipes.size();
    // poll, not select: descriptors may be numbered past FD_SETSIZE.
    std::vector<pollfd> watched(pipes.size());
    while (openCount > 0) {
        for (size_t w = 0; w < pipes.size(); ++w) {
            watched[w].fd = open[w] ? pipes[w] : -1;  // a negative fd is skipped
            watched[w].events = POLLIN;
            watched[w].revents = 0;
        }
        if (poll(watched.data(), static_cast<nfds_t>(watched.size()), -1) < 0) {
            if (errno == EINTR) continue;
            std::perror("quillmere-balance: poll");
            std::exit(1);
        }
        for (size_t w = 0; w < pipes.size(); ++w) {
            if (!open[w] || watched[w].revents == 0) continue;
            char buffer[4096];
            ssize_t n = read(pipes[w], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                open[w] = false;
                --openCount;
                close(pipes[w]);
                continue;
            }
            pending[w].append(buffer, static_cast<size_t>(n));
            while (pending[w].size() >= sizeof(Record)) {
                Record record;
                std::memcpy(&record, pending[w].data(), sizeof record);
                pending[w].erase(0, sizeof record);
                if (record.index >= 0 && record.index < options.runs)
                    results[static_cast<size_t>(record.index)] = record.result;
                ++received;
            }
        }
        progress.update(doneBefore + received, strategyName(strategy));
    }
    for (pid_t pid : workers) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "quillmere-balance: a worker process failed\n");
            std::exit(1);
        }
    }
    if (received != options.runs) {
        std::fprintf(stderr, "quillmere-balance: %lld of %lld runs came back\n", received, options.runs);
        std::exit(1);
    }
    doneBefore += received;
    return results;
}

} // namespace balance
