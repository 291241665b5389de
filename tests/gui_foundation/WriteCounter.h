/*
 * Tallies, by file name, the inotify events for files closed after writing or moved into one
 * folder; each Writes call first drains every queued event from the non-blocking descriptor, so a
 * count covers the events queued up to that call.
 */
#pragma once
// Counts the times files of one folder are written (directly or moved into place).

#include <sys/inotify.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

class WriteCounter {
public:
    explicit WriteCounter(const std::filesystem::path& folder) : fd_(inotify_init1(IN_NONBLOCK)) {
        inotify_add_watch(fd_, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO);
    }
    ~WriteCounter() { close(fd_); }
    WriteCounter(const WriteCounter&) = delete;
    WriteCounter& operator=(const WriteCounter&) = delete;

    int Writes(const std::string& name) {
        Drain();
        return counts_[name];
    }

private:
    void Drain() {
        alignas(inotify_event) char buffer[8192];
        // With IN_NONBLOCK an empty queue makes read return -1 instead of blocking, which ends the
        // loop.
        for (ssize_t length; (length = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0) ++counts_[event->name];
                at += sizeof(inotify_event) + event->len;
            }
        }
    }

    int fd_;
    std::map<std::string, int> counts_;
};
