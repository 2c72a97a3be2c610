#pragma once
// The errors a command can end with. Each carries the exact text the user sees in the error box
// (before the box adds its full stop), so code that raises one never formats it twice.

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vondrel {

/// Base of every error that ends a command and reaches the user.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A field's text is not a number in the required syntax.
class ConversionError : public CommandError {
public:
    using CommandError::CommandError;
};

/// A floating-point fault: division by zero, an invalid operation, or an overflow.
class FloatingPointError : public CommandError {
public:
    using CommandError::CommandError;
};

/// A file that could not be opened, read or written. Its cause, where the system says more than
/// the message ("No such file or directory" after "Invalid filename"), is for the command line,
/// which shows it after the message; the error box shows the message alone.
class InOutError : public CommandError {
public:
    using CommandError::CommandError;
    InOutError(const std::string& message, std::string cause)
        : CommandError(message), m_cause(std::move(cause))
    {
    }
    const std::string& cause() const { return m_cause; }

private:
    std::string m_cause;
};

/// A line longer than its file's kind allows: the readers hold a line in memory, and a file
/// without line ends (a device, a file of line feeds only) would otherwise be one endless line.
class LineLengthError : public CommandError {
public:
    using CommandError::CommandError;
};

/// The message for a system error number met on a file: "File not found", "Invalid filename"
/// (when folderMissing: a folder on the path does not exist), "Too many open files", "File access
/// denied", or "I/O error <number>".
std::string inOutMessage(int error, bool folderMissing);

/// "I/O error <number>": the message for an error that has no text of its own.
std::string otherInOutMessage(unsigned long number);

/// The number in a message otherInOutMessage made, none for any other message.
std::optional<unsigned long> otherInOutNumber(std::string_view message);

/// The most characters of a field's or a file's text that a message quotes.
inline constexpr std::size_t kQuotedLimit = 200;

/// text in single quotes, as messages quote a field or a file's text: whole up to kQuotedLimit
/// characters, else its first kQuotedLimit characters and "…", so that a file without line ends
/// does not make a message of its whole size. A character is one UTF-8 sequence where the bytes
/// hold one, else one byte.
std::string quotedText(std::string_view text);

/// The message as the user reads it: with a full stop appended when it is not empty and its last
/// character's code is above that of "." (so "value" and "error 32" get one, "value." and "value)"
/// none).
std::string displayedMessage(std::string_view message);

namespace messages {
inline constexpr const char* kDivisionByZero = "Floating point division by zero";
inline constexpr const char* kInvalidOperation = "Invalid floating point operation";
inline constexpr const char* kOverflow = "Floating point overflow";
} // namespace messages

} // namespace vondrel
