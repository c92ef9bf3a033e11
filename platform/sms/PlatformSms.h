// Arrival of SMS messages: the folder "sms_inbox" in the application folder
// stands for the message store's inbox; a file created in it or moved into it
// is one new message. Plain C++ only: the framework's messaging classes wrap it.
#pragma once

#include <functional>
#include <string>

namespace platform {
namespace sms {

// "sms_inbox"
extern const char* const INBOX_FOLDER_NAME;

// The folder of the running program (from /proc/self/exe), without a final '/'.
std::string applicationFolder();
// The inbox folder inside an application folder.
std::string inboxFolderIn(const std::string& applicationFolder);

// Watches one inbox folder (not its sub-folders) on a thread of its own and
// reports each new message with the id of the folder it arrived in.
class InboxWatcher {
public:
    using ArrivalCallback = std::function<void(int folderId)>;

    InboxWatcher();
    ~InboxWatcher();
    InboxWatcher(const InboxWatcher&) = delete;
    InboxWatcher& operator=(const InboxWatcher&) = delete;

    // False, and nothing started, when the folder does not exist or cannot be watched.
    bool open(const std::string& inboxFolder, ArrivalCallback onArrival);
    // Stops the watcher; no callback runs after it returns.
    void close();
    bool isOpen() const;
    // The id that arrivals in the inbox carry; -1 when not open.
    int inboxId() const;

private:
    struct State;
    State* state_;
};

} // namespace sms
} // namespace platform
