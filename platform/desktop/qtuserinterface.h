#pragma once

// The user interface on the real desktop: Qt's file dialogs, message boxes and desktop services.

#include "platform/desktop/userinterface.h"

namespace quillamy::desktop {

class QtUserInterface : public UserInterface
{
public:
    [[nodiscard]] std::optional<QString> askOpenFile(QWidget *parent,
                                                     const QStringList &filters) override;
    [[nodiscard]] std::optional<QString> askSaveFile(QWidget *parent,
                                                     QStringView proposedPath) override;
    [[nodiscard]] std::optional<QString> askDirectory(QWidget *parent,
                                                      QStringView startDirectory) override;
    void showMessage(QWidget *parent, const Message &message) override;
    [[nodiscard]] bool openUrl(const QUrl &url) override;
};

} // namespace quillamy::desktop
