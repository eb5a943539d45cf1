#pragma once

// Whole files for tests: what a test puts down and what a command left.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

namespace quillamy::testing {

// The bytes of the file at `path`, or a text that no file of a test holds when it cannot be read.
inline QByteArray readbytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "(cannot be read)";
    return file.readAll();
}

inline void writebytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace quillamy::testing
