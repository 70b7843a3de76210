#pragma once
// Everything that asks the user something outside the engine's own drawing: message boxes now,
// file dialogs and opening web addresses later. The desktop implementation shows real dialogs;
// the headless one (used when CI is set or no display exists) never blocks: it prints what would
// have been shown on standard error, records it, and gives scripted answers.

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class MessageBoxIcon { None, Information, Warning, Error };

struct ShownMessage {
    std::string text;
    std::string title;
    MessageBoxIcon icon = MessageBoxIcon::None;
};

class IUiServices {
public:
    virtual ~IUiServices() = default;
    // A modal box with an OK button.
    virtual void MessageBox(const std::string& text, const std::string& title, MessageBoxIcon icon) = 0;
};

class HeadlessUiServices : public IUiServices {
public:
    void MessageBox(const std::string& text, const std::string& title, MessageBoxIcon icon) override;
    const std::vector<ShownMessage>& Messages() const { return messages_; }
    void ClearMessages() { messages_.clear(); }

private:
    std::vector<ShownMessage> messages_;
};

class DesktopUiServices : public IUiServices {
public:
    void MessageBox(const std::string& text, const std::string& title, MessageBoxIcon icon) override;
};

// The services in use: headless when CI is set or no display is reachable, else the desktop's.
IUiServices& UiServices();
// Replaces the services in use (tests); null returns to the automatic choice.
void SetUiServices(IUiServices* services);
// True when the automatic choice is the headless implementation.
bool UiServicesAreHeadless();

}  // namespace platform
