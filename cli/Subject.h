#pragma once
// Command-line messages name what they are about ahead of the error's own text, as GNU programs
// do ("vondrel: trees.qvl: File not found."): an error that ends a command is raised again as a
// SubjectError that carries the file's name or the option it came from, and the same text.

#include "core/Errors.h"

#include <exception>
#include <string>
#include <utility>

namespace vondrel::cli {

/// What the command line calls its standard streams in messages.
inline constexpr const char* kStandardInput = "standard input";
inline constexpr const char* kStandardOutput = "standard output";

class SubjectError : public CommandError {
public:
    SubjectError(std::string subject, const std::exception& error)
        : CommandError(error.what()), m_subject(std::move(subject))
    {
        if (const auto* inOut = dynamic_cast<const InOutError*>(&error))
            m_cause = inOut->cause();
    }
    const std::string& subject() const { return m_subject; }
    /// The file error's cause, if it had one (see InOutError).
    const std::string& cause() const { return m_cause; }

private:
    std::string m_subject;
    std::string m_cause;
};

/// Runs action; an error it ends with leaves as a SubjectError about subject, unless it already
/// names one.
template <class Action> decltype(auto) about(const std::string& subject, Action&& action)
{
    try {
        return action();
    } catch (const SubjectError&) {
        throw;
    } catch (const CommandError& error) {
        throw SubjectError(subject, error);
    }
}

/// The warning for a file read with line feeds but no carriage return, whose lines the rules
/// read as one; kind names the file's kind ("an objects list file").
inline std::string lineEndWarning(const std::string& kind)
{
    return "warning: line feeds without a carriage return: " + kind + " needs CR LF line ends";
}

} // namespace vondrel::cli
