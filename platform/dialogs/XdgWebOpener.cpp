#include <sys/wait.h>
#include <unistd.h>
#include <cerrno>

#include "platform/dialogs/DialogToolkit.h"
#include "platform/dialogs/ScriptedDialog.h"

namespace platform::dialogs {
namespace {

class XdgWebOpener : public IWebOpener {
public:
    bool Open(const std::string& address) override
    {
        // Only web addresses: a file name or another scheme would let the configuration file
        // start programs through the desktop's file associations, and a leading "-" would be
        // read by xdg-open as an option.
        if (!IsOpenableWebAddress(address)) {
            return false;
        }
        std::string program = "xdg-open";
        std::string argument = address;
        char* argv[] = {program.data(), argument.data(), nullptr};
        // Started twice removed, so that the browser is never our child: the dialog neither
        // waits for it nor leaves a zombie behind.
        const pid_t child = ::fork();
        if (child < 0) {
            return false;
        }
        if (child == 0) {
            const pid_t grandchild = ::fork();
            if (grandchild == 0) {
                ::execvp(argv[0], argv);
                ::_exit(127);
            }
            ::_exit(grandchild < 0 ? 1 : 0);
        }
        int status = 0;
        while (::waitpid(child, &status, 0) < 0) {
            if (errno != EINTR) {
                return false;
            }
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
};

}  // namespace

std::unique_ptr<IWebOpener> MakeXdgWebOpener() { return std::make_unique<XdgWebOpener>(); }

}  // namespace platform::dialogs
