#include "platform/desktop/paths.h"

#include "platform/desktop/pathtext.h"

#include <QFile>
#include <QStandardPaths>

#include <algorithm>
#include <string>
#include <string_view>

namespace quillamy::desktop {

namespace {

// A byte of a file name that is no part of valid UTF-8 stands in a QString as the lone surrogate
// U+DC80 to U+DCFF, which no valid name can hold, so that every name survives the trip there and
// back; Qt's own conversion makes U+FFFD of such bytes and loses the name.
constexpr char16_t escapedByteBase = 0xDC00;

bool isEscapedByte(char16_t unit)
{
    return unit >= escapedByteBase + 0x80 && unit <= escapedByteBase + 0xFF;
}

// The length of the valid UTF-8 sequence at the start of `bytes`, or 0 when there is none.
std::size_t validSequence(std::string_view bytes)
{
    const auto byte = [&bytes](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        return 0;
    }
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(k) < 0x80 || byte(k) > 0xBF)
            return 0;
    }
    return length;
}

} // namespace

std::filesystem::path filesystemPath(QStringView path)
{
    if (std::none_of(path.begin(), path.end(), [](QChar c) { return isEscapedByte(c.unicode()); }))
        return std::filesystem::path(QFile::encodeName(path.toString()).toStdString());
    std::string bytes;
    qsizetype start = 0;
    for (qsizetype k = 0; k <= path.size(); ++k) {
        if (k < path.size() && !isEscapedByte(path[k].unicode()))
            continue;
        bytes += QFile::encodeName(path.sliced(start, k - start).toString()).toStdString();
        if (k < path.size())
            bytes.push_back(static_cast<char>(path[k].unicode() - escapedByteBase));
        start = k + 1;
    }
    return std::filesystem::path(bytes);
}

QString qtPath(const std::filesystem::path &path)
{
    const std::string_view bytes = path.native();
    QString name;
    std::size_t start = 0;
    std::size_t k = 0;
    while (k < bytes.size()) {
        if (const std::size_t length = validSequence(bytes.substr(k))) {
            k += length;
            continue;
        }
        name += QFile::decodeName(
            QByteArray::fromStdString(std::string(bytes.substr(start, k - start))));
        name +=
            QChar(static_cast<char16_t>(escapedByteBase + static_cast<unsigned char>(bytes[k])));
        start = ++k;
    }
    if (start == 0)
        return QFile::decodeName(QByteArray::fromStdString(path.native()));
    name += QFile::decodeName(QByteArray::fromStdString(std::string(bytes.substr(start))));
    return name;
}

std::u16string pathText(const std::filesystem::path &path)
{
    return std::u16string(u16View(qtPath(path)));
}

std::filesystem::path textPath(std::u16string_view text)
{
    return filesystemPath(qtView(text));
}

std::filesystem::path settingsDirectory()
{
    return filesystemPath(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation));
}

} // namespace quillamy::desktop
