// The functions of road/extras.h loaded on first use from lrc2txt's module, which is installed
// beside the program at the same place relative to it as in the build tree (QUILLAMY_EXTRAS_MODULE,
// a path from the executable's folder). The executable's own path, not the environment, decides
// which file is loaded.

#include "road/extras.h"
#include "version.h"

#include <cstring>
#include <dlfcn.h>
#include <optional>
#include <string>
#include <string_view>
#include <sys/auxv.h>
#include <system_error>

namespace quillamy::road::extras {

namespace {

constexpr char entryPoint[] = "quillamyRoadExtras";

// The executable's own path: the link that /proc keeps, or where /proc is missing (a container or
// a chroot without it) the path that the program was started by, made whole from the working
// folder, which the program never changes, and with its links followed.
std::optional<std::filesystem::path> executable(std::error_code &error)
{
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        return self;
    const auto *const started = reinterpret_cast<const char *>(::getauxval(AT_EXECFN));
    if (started == nullptr)
        return std::nullopt;
    std::error_code resolving;
    self = std::filesystem::canonical(started, resolving);
    if (resolving)
        return std::nullopt;
    error.clear();
    return self;
}

files::Outcome<const Functions *> load()
{
    const std::string reading = "读取音乐文件的标签和简繁转换所需的模块";
    std::error_code error;
    const std::optional<std::filesystem::path> self = executable(error);
    if (!self)
        return files::fail("找不到程序自身所在的文件夹，无法载入" + reading + "：" +
                               error.message(),
                           error.value());
    const std::filesystem::path module =
        (self->parent_path() / QUILLAMY_EXTRAS_MODULE).lexically_normal();
    const auto failed = [&](std::string_view why) {
        return files::fail("无法载入" + reading + "“" + module.string() + "”：" + std::string(why));
    };
    // The module is never given back: its functions and the converters it made live as long as
    // the program does.
    void *const handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char *const said = ::dlerror();
        std::string_view why = said != nullptr ? said : "";
        // The loader's words start with the path, which the message has already given.
        if (const std::string prefix = module.string() + ": "; why.starts_with(prefix))
            why.remove_prefix(prefix.size());
        return failed(why);
    }
    using Entry = const Functions *(*)();
    void *const symbol = ::dlsym(handle, entryPoint);
    Entry entry = nullptr;
    if (symbol != nullptr)
        std::memcpy(&entry, &symbol, sizeof entry);
    const Functions *const functions = entry != nullptr ? entry() : nullptr;
    const auto same = [](const char *text, const char *expected) {
        return text != nullptr && std::strcmp(text, expected) == 0;
    };
    if (functions == nullptr || functions->size != sizeof(Functions) ||
        !same(functions->version, quillamy::version) ||
        !same(functions->declarations, QUILLAMY_EXTRAS_ABI) || functions->lyricsAt == nullptr ||
        functions->lyricsIn == nullptr || functions->openConverter == nullptr ||
        functions->dictionary == nullptr)
        return failed("它不属于这一版的程序");
    return functions;
}

} // namespace

const files::Outcome<const Functions *> &functions()
{
    static const files::Outcome<const Functions *> loaded = load();
    return loaded;
}

} // namespace quillamy::road::extras
