#pragma once
// Only one saver, or one configuration dialog, shows at a time. On Windows a second start
// looked for the saver's window class or the dialog's caption; here each running instance
// holds an advisory lock (flock) on a file of the user's runtime folder: "morvel-scenic.lock"
// while a saver window shows (preview, full screen, test), "morvel-scenic-config.lock" while
// the dialog shows. The kernel drops a lock when its process ends, however it ends, so a crash
// never blocks the next start. Hosted runs take no lock: the screen locker starts one process
// per monitor on purpose.

#include <string>

#include "platform/FileLock.h"
#include "saver/SaverCommandLine.h"

class CInstanceLock {
public:
    // $XDG_RUNTIME_DIR when it is an absolute path, else /tmp/morvel-<uid>, created private to
    // the user (a folder there that is not ours, or is a link, is not used).
    static std::string DefaultFolder();

    // Decides whether `command` may run and, when it may, keeps the lock that tells later
    // starts so. Locks live in `folder`. A lock file that cannot be created does not stop the
    // saver: an unusable runtime folder must not make the screen saver fail.
    static CInstanceLock Acquire(const SaverCommand& command, const std::string& folder = DefaultFolder());

    bool MayRun() const { return mayRun_; }
    void Release() { file_.Release(); }

private:
    platform::FileLock file_;
    bool mayRun_ = true;
};
