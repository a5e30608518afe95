#include "platform/output/TemporaryFiles.h"

#include "platform/output/ReplacedFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <unistd.h>

namespace platform::output {

namespace {

enum State : int { Free, Filling, Registered };

struct Entry
{
    std::atomic<int> state{Free};
    char path[PATH_MAX];
};

// A fixed list: the handler can neither lock nor allocate.
constexpr int kEntries = 32;
Entry entries[kEntries];

static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void removeAndReraise(int signal)
{
    const int saved = errno;
    for (Entry &entry : entries)
        if (entry.state.load() == Registered)
            ::unlink(entry.path);
    errno = saved;
    // The disposition was reset on entry (SA_RESETHAND) and the signal is not blocked
    // (SA_NODEFER): raising it again ends the process as the signal would have.
    ::raise(signal);
}

} // namespace

int registerTemporary(const QByteArray &path)
{
    if (path.size() >= PATH_MAX)
        return -1;
    for (int i = 0; i < kEntries; ++i) {
        int expected = Free;
        if (entries[i].state.compare_exchange_strong(expected, Filling)) {
            std::memcpy(entries[i].path, path.constData(), size_t(path.size()) + 1);
            entries[i].state.store(Registered);
            return i;
        }
    }
    return -1;
}

void unregisterTemporary(int registration)
{
    if (registration >= 0 && registration < kEntries)
        entries[registration].state.store(Free);
}

void removeTemporariesOnSignal()
{
    for (int signal : {SIGINT, SIGTERM}) {
        struct sigaction current
        {
        };
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO))
            continue; // someone else handles it, or it is ignored (a background job)
        struct sigaction action
        {
        };
        action.sa_handler = removeAndReraise;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace platform::output
