#pragma once
// The one way commands report errors: a modal box with the stop icon, the message with a full
// stop appended where it ends in a character above ".", the application's title as its caption,
// and one "OK" button. Every other window of the program is disabled while it is up.

#include <QString>

#include <functional>

class QWidget;

namespace ErrorBox {

/// The title the platform gives a program that sets none: the file name without its folder,
/// cut before its first full stop, its first character kept and the rest in lower case.
QString titleForProgram(const QString& programPath);
/// The application's title, from this program's file.
QString applicationTitle();
/// The message as the box shows it.
QString displayedText(const QString& message);

/// Shows the box and returns when the user has closed it.
void show(QWidget* parent, const QString& message);

/// Runs a command that a click or a key entered by, and shows any error it ends with: the one
/// way an error leaves a handler, so that none unwinds through Qt's frames. True when it ran
/// through.
bool run(QWidget* parent, const std::function<void()>& command);

/// Tests replace the modal box with a hook that receives the caption and the text.
using Hook = std::function<void(const QString& caption, const QString& text)>;
void setHook(Hook hook);

} // namespace ErrorBox
