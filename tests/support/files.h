#pragma once

// Whole files for tests: a temporary directory of a test's own, what a test puts down and what a
// command left. Standard C++, with Qt's paths and bytes beside them for the window tests.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#ifdef QT_CORE_LIB
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>
#endif

namespace quillamy::test {

namespace fs = std::filesystem;

// A new empty directory, removed with everything in it when its owner goes, even where a test took
// away the permissions to its files.
class TemporaryDirectory
{
public:
    TemporaryDirectory()
    {
        std::string pattern = (fs::temp_directory_path() / "quillamy-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path_ = pattern;
    }
    ~TemporaryDirectory()
    {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        for (const fs::directory_entry &entry : fs::recursive_directory_iterator(path_, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TemporaryDirectory(const TemporaryDirectory &) = delete;
    TemporaryDirectory &operator=(const TemporaryDirectory &) = delete;

    [[nodiscard]] const fs::path &path() const { return path_; }
    [[nodiscard]] fs::path operator/(const fs::path &name) const { return path_ / name; }

private:
    fs::path path_;
};

// The bytes of the file at `path`, or a text that no file of a test holds when it cannot be read.
inline std::string readBytes(const fs::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "(cannot be read)";
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Writes `bytes` as the whole file at `path`, creating its directory; false when it cannot.
[[nodiscard]] inline bool writeBytes(const fs::path &path, std::string_view bytes)
{
    std::error_code ignored;
    if (path.has_parent_path())
        fs::create_directories(path.parent_path(), ignored);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.good();
}

// Every file below `directory`, as paths relative to it.
inline std::set<std::string> filesBelow(const fs::path &directory)
{
    std::set<std::string> names;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(directory)) {
        if (!entry.is_directory())
            names.insert(fs::relative(entry.path(), directory).string());
    }
    return names;
}

// Root passes every permission check, so tests of refused access cannot run as root.
inline bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// AddressSanitizer keeps terabytes of address space for itself and ends the process when an
// allocation fails, so tests under a limit on the address space cannot run with it.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool underAddressSanitizer = true;
#else
inline constexpr bool underAddressSanitizer = false;
#endif

#ifdef QT_CORE_LIB
inline fs::path filePath(const QString &path)
{
    return fs::path(QFile::encodeName(path).toStdString());
}

inline QByteArray readBytes(const QString &path)
{
    return QByteArray::fromStdString(readBytes(filePath(path)));
}

// Writes `bytes` as the whole file at `path`; a test that cannot put down its file cannot go on.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    if (!writeBytes(filePath(path),
                    std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
        qFatal("cannot write %s", qPrintable(path));
}
#endif

} // namespace quillamy::test
