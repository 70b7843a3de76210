#include "saver/SingleInstance.h"

namespace {

constexpr const char* kSaverLock = "morvel-scenic.lock";
constexpr const char* kConfigLock = "morvel-scenic-config.lock";

}  // namespace

std::string CInstanceLock::DefaultFolder() { return platform::UserRuntimeFolder("morvel"); }

CInstanceLock CInstanceLock::Acquire(const SaverCommand& command, const std::string& folder)
{
    CInstanceLock lock;
    if (command.hosted || command.mode == SaverMode::ChangePassword || folder.empty()) {
        return lock;
    }
    const char* own = command.mode == SaverMode::Configure ? kConfigLock : kSaverLock;
    const char* other = command.mode == SaverMode::Configure ? kSaverLock : kConfigLock;
    // Take our own lock first, then look at the other one, so that two different starts at the
    // same moment cannot both miss each other (at worst both give way).
    if (lock.file_.TryLock(folder + "/" + own) == platform::FileLock::Result::HeldElsewhere) {
        lock.mayRun_ = false;
        return lock;
    }
    if (platform::FileLock::HeldElsewhere(folder + "/" + other)) {
        lock.Release();
        lock.mayRun_ = false;
    }
    return lock;
}
