// Measures the code-page detection on a corpus of lyric files (tools/makecodepagecorpus makes
// one): for each code page, how many of its files ICU's detector, uchardet and both read right,
// as a Markdown table for docs/codepages.md, and which files each reads wrong; and whether the
// first look at a sample's first lines answers as the whole sample does, and how much sooner.
//
//     detection_corpus FOLDER [LARGEFILE]
//
// FOLDER holds a folder for each code page, named as ICU knows it, with the files written in it.
// LARGEFILE, a GB18030 lyric file such as makelargelrc writes, is cut after line ends into windows
// of at least a sample's size, each detected on its own: how many are read as GB18030, and how
// many name another code page as close.

#include "platform/files/detection.h"
#include "platform/files/textcodec.h"
#include "platform/files/textfile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillamy;
using files::detection::Detector;

constexpr std::array detectors {Detector::icu, Detector::uchardet, Detector::both};

// What decodeText gives with `detector` for bytes that are not valid UTF-8.
files::DecodedText readWith(const std::string &bytes, Detector detector)
{
    if (detector == Detector::both)
        return files::decodeText(bytes);
    const files::detection::Detected detected = files::detection::detect(bytes, detector);
    files::DecodedText decoded = files::decodeAs(bytes, detected.encoding);
    if (detected.encoding == files::Encoding::eucKr && decoded.undecodable > 0)
        decoded = files::decodeAs(bytes, files::Encoding::cp949);
    return decoded;
}

// How the first look at a sample's first lines compares with the whole sample: the files where
// their answers differ (none, for the first look to be right), and the time each takes.
struct Looks
{
    std::size_t files = 0;
    std::size_t differ = 0;
    std::chrono::nanoseconds withFirstLook {};
    std::chrono::nanoseconds withoutIt {};

    void compare(std::string_view bytes)
    {
        using files::detection::Look;
        const auto timed = [&](Look look, std::chrono::nanoseconds &total) {
            const auto start = std::chrono::steady_clock::now();
            const files::detection::Detected detected =
                files::detection::detect(bytes, Detector::both, look);
            total += std::chrono::steady_clock::now() - start;
            return detected;
        };
        const files::detection::Detected first = timed(Look::firstLinesFirst, withFirstLook);
        const files::detection::Detected all = timed(Look::wholeSample, withoutIt);
        ++files;
        if (first.encoding != all.encoding || first.alternative != all.alternative)
            ++differ;
    }

    void print(const char *what) const
    {
        const auto perFile = [this](std::chrono::nanoseconds total) {
            return files == 0 ? 0.0
                              : std::chrono::duration<double, std::milli>(total).count() /
                    static_cast<double>(files);
        };
        std::printf("%s: %zu files, first look and whole sample differ on %zu; %.3f ms per file "
                    "with the first look, %.3f without\n",
                    what, files, differ, perFile(withFirstLook), perFile(withoutIt));
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: detection_corpus FOLDER [LARGEFILE]\n");
        return 2;
    }
    std::vector<std::filesystem::path> codePages;
    for (const auto &entry : std::filesystem::directory_iterator(argv[1]))
        codePages.push_back(entry.path());
    std::sort(codePages.begin(), codePages.end());
    std::printf("| code page | files | ICU | uchardet | both | with an alternative (both) |\n");
    std::printf("|---|---|---|---|---|---|\n");
    std::vector<std::string> wrong;
    std::array<std::size_t, detectors.size()> allRight {};
    std::size_t allFiles = 0;
    Looks corpusLooks;
    for (const std::filesystem::path &folder : codePages) {
        const files::Outcome<files::CodePage> codePage =
            files::CodePage::named(folder.filename().string());
        if (!codePage)
            continue;
        std::array<std::size_t, detectors.size()> right {};
        std::size_t count = 0;
        std::size_t alternatives = 0;
        std::vector<std::filesystem::path> lyrics;
        for (const auto &entry : std::filesystem::directory_iterator(folder))
            lyrics.push_back(entry.path());
        std::sort(lyrics.begin(), lyrics.end());
        for (const std::filesystem::path &lyric : lyrics) {
            const files::Outcome<std::string> bytes = files::readFile(lyric);
            if (!bytes)
                continue;
            ++count;
            corpusLooks.compare(*bytes);
            const std::u16string truth = files::decodeAs(*bytes, *codePage).text;
            for (std::size_t k = 0; k < detectors.size(); ++k) {
                const files::DecodedText read = readWith(*bytes, detectors[k]);
                if (read.text == truth && read.undecodable == 0)
                    ++right[k];
                else
                    wrong.push_back(std::to_string(k) + " " + lyric.string() + ": " +
                                    std::string(files::displayName(read.encoding)));
                if (detectors[k] == Detector::both && read.alternative)
                    ++alternatives;
            }
        }
        allFiles += count;
        for (std::size_t k = 0; k < detectors.size(); ++k)
            allRight[k] += right[k];
        std::printf("| %s | %zu | %zu | %zu | %zu | %zu |\n", folder.filename().c_str(), count,
                    right[0], right[1], right[2], alternatives);
    }
    std::printf("| all | %zu | %zu | %zu | %zu | |\n", allFiles, allRight[0], allRight[1],
                allRight[2]);
    std::printf("\n");
    corpusLooks.print("corpus");
    if (argc == 3) {
        const files::Outcome<std::string> large = files::readFile(argv[2]);
        if (!large) {
            std::fprintf(stderr, "%s\n", large.error().reason.c_str());
            return 1;
        }
        const std::string_view bytes = *large;
        std::size_t windows = 0;
        std::size_t gb18030 = 0;
        std::size_t close = 0;
        Looks windowLooks;
        for (std::size_t start = 0; start < bytes.size();) {
            std::size_t end = bytes.find('\n', start + files::detection::sampleSize);
            end = end == std::string_view::npos ? bytes.size() : end + 1;
            const files::DecodedText read = files::decodeText(bytes.substr(start, end - start));
            windowLooks.compare(bytes.substr(start, end - start));
            ++windows;
            gb18030 += read.encoding == files::Encoding::gb18030 ? 1U : 0U;
            close += read.alternative ? 1U : 0U;
            start = end;
        }
        std::printf("\n%s: %zu windows, %zu read as GB18030, %zu with a close code page\n", argv[2],
                    windows, gb18030, close);
        windowLooks.print("windows");
    }
    for (const std::string &line : wrong)
        std::fprintf(stderr, "wrong (0 ICU, 1 uchardet, 2 both): %s\n", line.c_str());
    return 0;
}
