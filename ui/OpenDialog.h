#pragma once
// The program's open-file dialog: modal, resizable, with one filter ("qvl - quelvane file",
// "*.qvl"), no title, initial folder or default extension of its own. A typed name that does
// not exist comes back unchanged, for the command's open to fail on. It offers the last chosen
// path again; Cancel keeps it. It opens centred horizontally at one third of the height of its
// owner's monitor. Tests answer it through a hook instead.

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

class TOpenDialog : public QObject {
    Q_OBJECT
public:
    explicit TOpenDialog(QWidget* owner);

    /// The chosen full path, or nothing when the user cancels.
    std::optional<QString> execute();
    /// The last chosen path, offered again by the next execute.
    QString fileName() const { return m_fileName; }
    /// Offers `path` next time, as if it had been chosen.
    void remember(const QString& path) { m_fileName = path; }

    /// Receives the path the dialog would offer and answers in its place.
    using Hook = std::function<std::optional<QString>(const QString& offered)>;
    static void setHook(Hook hook);

private:
    QWidget* m_owner;
    QString m_fileName;
};
