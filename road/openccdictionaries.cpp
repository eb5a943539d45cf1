// OpenCC's conversions and dictionaries: the part of road/chinese.cpp that needs the library.

#include "road/extras.h"

#include <cstdio>
#include <exception>
#include <opencc/Lexicon.hpp>
#include <opencc/MarisaDict.hpp>
#include <opencc/SimpleConverter.hpp>

namespace quillamy::road::extras {

namespace {

// Adapts OpenCC's converter to TextConverter, so that callers need no OpenCC type and see a failed
// conversion as an empty optional, not an exception.
class OpenccConverter final : public TextConverter
{
public:
    // What OpenCC throws for a configuration it cannot load leaves the constructor; openConverter
    // catches it and passes on its message.
    explicit OpenccConverter(const std::string &configuration) : opencc_(configuration) { }

    std::optional<std::string> convert(const std::string &utf8) const override
    {
        try {
            return opencc_.Convert(utf8);
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }

private:
    opencc::SimpleConverter opencc_;
};

} // namespace

files::Outcome<std::unique_ptr<TextConverter>> openConverter(const std::string &configuration)
{
    try {
        return std::make_unique<OpenccConverter>(configuration);
    } catch (const std::exception &error) {
        return files::fail(error.what());
    }
}

std::optional<std::vector<DictionaryEntry>> dictionary(const std::filesystem::path &file)
{
    std::FILE *const opened = std::fopen(file.c_str(), "rb");
    if (opened == nullptr)
        return std::nullopt;
    std::optional<std::vector<DictionaryEntry>> entries;
    try {
        const opencc::MarisaDictPtr read = opencc::MarisaDict::NewFromFile(opened);
        // The list is made only once the dictionary has loaded: a readable dictionary without
        // entries gives an empty list, a failed one gives none.
        entries.emplace();
        for (const auto &entry : *read->GetLexicon())
            entries->push_back({entry->Key(), entry->Values()});
    } catch (const std::exception &) {
        // An exception midway may leave some entries gathered; they are dropped, so a caller gets
        // the whole dictionary or nothing.
        entries.reset();
    }
    // Reached after success and after a caught exception alike, so the file is closed once on both
    // paths.
    std::fclose(opened);
    return entries;
}

} // namespace quillamy::road::extras
