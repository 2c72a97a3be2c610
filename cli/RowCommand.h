#pragma once
// "vondrel row": one row's placement lines written to standard output or a file, the same lines
// "Make" appends for the same fields, names and seed.
//
// The names come from the request's names (at most the 50 the objects list holds, else
// ListError before anything is written) or from an objects list file, read by the file's rules
// with its errors (InOutError, "Invalid numeric input", ListError), both before any output is
// opened. Either way they become the lines' names as the window's list gives them (namesForLines).
// The row itself is generateRow's, with its errors; a seed replaces only the clock that the
// generator reseeds from.
//
// On the command line, errors name their subject (see SubjectError): the list file for its own
// errors, the option of a field that does not convert (matched by its text), --name for too many
// names, the output for its failures.
//
// The output is opened (a file created or emptied) once the row has its first line or has ended
// without one, so that a row whose fields do not convert leaves an existing file alone. Lines
// made before an error are written out before the error leaves; a failure to open or write
// raises InOutError with the system error's message.

#include "cli/CommandOutput.h"
#include "placement/RowGenerator.h"

namespace vondrel {

struct RowRequest {
    RowFields fields;
    /// The names, the seed, the separator, the line ends and the output, as every command's.
    LinesRequest lines;
};

void writeRow(const RowRequest& request);

} // namespace vondrel
