#pragma once

// The settings file: one line holding the default output directory, CR LF, in GB18030.

#include "platform/files/textfile.h"

#include <QString>

#include <optional>

namespace quillamy::output {

// The user's configuration folder for Quillamy, where the settings file lives.
[[nodiscard]] QString settingsdirectory();

class Settingsfile
{
public:
    explicit Settingsfile(QString directory = settingsdirectory());

    [[nodiscard]] const QString &directory() const { return directory_; }
    [[nodiscard]] QString path() const;

    // The stored default output directory: the whole first line. A missing or unreadable file, or
    // one whose first line is empty, gives nothing, so that the user is asked again.
    [[nodiscard]] std::optional<QString> readdefaultdir() const;

    // Stores `defaultdir`, creating the settings folder and its parents when they are missing.
    // A failure leaves an older settings file as it was.
    [[nodiscard]] files::Writeresult writedefaultdir(const QString &defaultdir) const;

private:
    QString directory_;
};

} // namespace quillamy::output
