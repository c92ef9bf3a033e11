/*
 * Reports files that appear in an inbox folder, using inotify on a worker thread. open sets up the
 * watch and starts the thread, which sleeps in poll until the folder changes or close signals the
 * interrupter. Callbacks run on that thread, not on the caller's. State owns the descriptor, the
 * callback and the thread, and a non-null state_ is what marks the watcher as open.
 */
#include "PlatformSms.h"

#include "PlatformNet.h"

#include <cerrno>
#include <climits>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace sms {

const char* const INBOX_FOLDER_NAME = "sms_inbox";

std::string applicationFolder()
{
    char path[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    // readlink adds no terminating zero, so the string is built from the returned length.
    if (n <= 0)
        return ".";
    std::string full(path, size_t(n));
    size_t slash = full.rfind('/');
    if (slash == std::string::npos)
        return ".";
    // "/opt/app/game" gives "/opt/app"; a program directly under the root gives "/" rather than an
    // empty string.
    return slash == 0 ? std::string("/") : full.substr(0, slash);
}

std::string inboxFolderIn(const std::string& folder)
{
    if (!folder.empty() && folder.back() == '/')
        return folder + INBOX_FOLDER_NAME;
    return folder + "/" + INBOX_FOLDER_NAME;
}

struct InboxWatcher::State {
    int inotifyFd = -1;
    int watchId = -1;
    ArrivalCallback onArrival;
    net::Interrupter stop;
    net::WorkerThread thread;

    void run()
    {
        pollfd fds[2] = {{inotifyFd, POLLIN, 0}, {stop.handle(), POLLIN, 0}};
        for (;;) {
            int r = ::poll(fds, 2, -1);
            if (r < 0 && errno == EINTR)
                continue;
            // Stop is tested before the folder, so arrivals still queued at that moment are not
            // reported.
            if (r < 0 || (fds[1].revents & POLLIN))
                return;
            if (fds[0].revents & POLLIN)
                readEvents();
        }
    }

    void readEvents()
    {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            ssize_t n = ::read(inotifyFd, buffer, sizeof buffer);
            // The descriptor is non-blocking: once the queue is drained, read fails and control
            // returns to poll, where a stop can be noticed.
            if (n <= 0)
                return;
            for (char* p = buffer; p < buffer + n;) {
                const inotify_event* e = reinterpret_cast<const inotify_event*>(p);
                bool message = (e->mask & (IN_CREATE | IN_MOVED_TO)) && !(e->mask & IN_ISDIR);
                if (message && onArrival)
                    onArrival(e->wd);
                // Events vary in size: len counts the name with its padding, so a 16-byte header
                // with len 16 advances p by 32.
                p += sizeof(inotify_event) + e->len;
            }
        }
    }
};

InboxWatcher::InboxWatcher() : state_(nullptr) {}

InboxWatcher::~InboxWatcher()
{
    close();
}

bool InboxWatcher::open(const std::string& inboxFolder, ArrivalCallback onArrival)
{
    close();
    struct stat info;
    if (::stat(inboxFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    State* s = new State();
    s->inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (s->inotifyFd >= 0)
        s->watchId = ::inotify_add_watch(s->inotifyFd, inboxFolder.c_str(),
                                         IN_CREATE | IN_MOVED_TO | IN_ONLYDIR);
    s->onArrival = std::move(onArrival);
    state_ = s;   // set before the thread starts: callbacks may ask for inboxId()
    // A failed watch skips the thread start; either failure undoes everything here, leaving the
    // watcher closed.
    if (s->watchId < 0 || !s->thread.start([s] { s->run(); })) {
        state_ = nullptr;
        if (s->inotifyFd >= 0)
            ::close(s->inotifyFd);
        delete s;
        return false;
    }
    return true;
}

void InboxWatcher::close()
{
    if (!state_)
        return;
    state_->stop.signal();
    // The thread uses both the descriptor and the state, so it must have ended before they are
    // released.
    state_->thread.join();
    ::close(state_->inotifyFd);
    delete state_;
    state_ = nullptr;
}

bool InboxWatcher::isOpen() const
{
    return state_ != nullptr;
}

int InboxWatcher::inboxId() const
{
    return state_ ? state_->watchId : -1;
}

} // namespace sms
} // namespace platform
