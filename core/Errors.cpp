#include "core/Errors.h"

#include <cerrno>

namespace vondrel {

std::string inOutMessage(int error, bool folderMissing)
{
    switch (error) {
    case ENOENT:
        return folderMissing ? "Invalid filename" : "File not found";
    case ENOTDIR:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EISDIR:
        return "File access denied";
    default:
        return otherInOutMessage(static_cast<unsigned long>(error));
    }
}

std::string otherInOutMessage(unsigned long number)
{
    return "I/O error " + std::to_string(number);
}

std::string displayedMessage(std::string_view message)
{
    std::string shown(message);
    // Compared as a byte: the last byte of a character beyond ASCII is above "." too.
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.')
        shown += '.';
    return shown;
}

} // namespace vondrel
