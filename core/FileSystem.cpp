/*
 * Creates a new file under a random name, trying again while the name is taken.
 */
#include "core/FileSystem.h"

#include "core/Errors.h"

#include <cerrno>
#include <random>

namespace vondrel {

File File::createUnique(const std::string& folder, std::string_view prefix, std::string& path)
{
    static constexpr std::string_view kLetters = "0123456789abcdefghijklmnopqrstuvwxyz";
    // Random names, so that two programs writing to one folder seldom try the same name twice.
    std::random_device seed;
    std::mt19937 random(seed());
    std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
    std::string stem = folder;
    if (!stem.empty() && stem.back() != '/' && stem.back() != '\\')
        stem += '/';
    stem += prefix;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = stem;
        for (int i = 0; i < 8; ++i)
            candidate += kLetters[pick(random)];
        // createNew itself refuses an existing name, so no separate check can go stale before the
        // file is made. path is set only on success.
        if (std::optional<File> file = createNew(candidate)) {
            path = std::move(candidate);
            return std::move(*file);
        }
    }
    // EEXIST has no phrase in inOutMessage, so the user sees its number.
    throw InOutError(inOutMessage(EEXIST, false));
}

} // namespace vondrel
