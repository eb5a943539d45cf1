#pragma once

// The user interface on the real desktop: Qt's file dialogs, message boxes and desktop services.

#include "platform/desktop/userinterface.h"

namespace quillamy::desktop {

class Qtuserinterface : public Userinterface
{
public:
    [[nodiscard]] std::optional<QString> askopenfile(QWidget *parent,
                                                     const QStringList &filters) override;
    [[nodiscard]] std::optional<QString> asksavefile(QWidget *parent,
                                                     QStringView proposedpath) override;
    [[nodiscard]] std::optional<QString> askdirectory(QWidget *parent,
                                                      QStringView startdirectory) override;
    void showmessage(QWidget *parent, const Message &message) override;
    [[nodiscard]] bool openurl(const QUrl &url) override;
};

} // namespace quillamy::desktop
