/*
 * Holds named options in memory, each value as serialised JSON, and carries them to and from one
 * file. Reading replaces the whole set, and the setters change memory alone until `write` is
 * called. The getters parse the stored text at each call and check its type.
 */
#include "output/optionsfile.h"

#include "platform/files/replacingfile.h"
#include "platform/files/textfile.h"

#include <nlohmann/json.hpp>

#include <system_error>
#include <utility>

namespace quillamy::output {

using nlohmann::json;

OptionsFile::OptionsFile(std::filesystem::path directory) : directory_(std::move(directory)) { }

std::filesystem::path OptionsFile::path() const
{
    return directory_ / "options.json";
}

void OptionsFile::read()
{
    // Clearing comes first, so that each early return below leaves no options instead of the
    // earlier ones.
    values_.clear();
    // The one extra byte tells a file of exactly 1048576 bytes, which is accepted, from a longer
    // one, which is ignored.
    const files::Outcome<std::string> bytes = files::readFileStart(path(), maxBytes + 1);
    if (!bytes || bytes->size() > maxBytes)
        return;
    // With exceptions turned off, broken or empty input gives a discarded value instead of
    // throwing.
    const json document = json::parse(*bytes, nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return;
    for (const auto &[name, value] : document.items())
        values_.emplace(name, value.dump());
}

files::Outcome<void> OptionsFile::write() const
{
    // Starting from an object makes an empty set `{}`; a default json would be written as `null`,
    // which `read` turns away.
    json document = json::object();
    for (const auto &[name, value] : values_)
        document[name] = json::parse(value);
    std::error_code error;
    std::filesystem::create_directories(directory_, error);
    if (error)
        return files::failWith(error.value());
    // Names and values that are not valid UTF-8 are written with U+FFFD rather than refused.
    return files::writeFile(path(),
                            document.dump(2, ' ', false, json::error_handler_t::replace) + "\n");
}

std::optional<std::string> OptionsFile::text(std::string_view name) const
{
    const auto found = values_.find(name);
    if (found == values_.end())
        return std::nullopt;
    const json value = json::parse(found->second);
    return value.is_string() ? std::optional<std::string>(value.get<std::string>()) : std::nullopt;
}

std::optional<bool> OptionsFile::flag(std::string_view name) const
{
    const auto found = values_.find(name);
    if (found == values_.end())
        return std::nullopt;
    const json value = json::parse(found->second);
    return value.is_boolean() ? std::optional<bool>(value.get<bool>()) : std::nullopt;
}

void OptionsFile::setText(std::string_view name, std::string_view value)
{
    // A plain dump throws on invalid UTF-8. Replacing it here also means the stored text parses
    // again in `text` and `write`.
    values_.insert_or_assign(
        std::string(name),
        json(std::string(value)).dump(-1, ' ', false, json::error_handler_t::replace));
}

void OptionsFile::setFlag(std::string_view name, bool value)
{
    values_.insert_or_assign(std::string(name), json(value).dump());
}

} // namespace quillamy::output
