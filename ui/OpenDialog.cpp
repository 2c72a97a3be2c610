/*
 * Gets a path to open from the shared hook if one is set, otherwise from a modal Qt file dialog.
 * Both ways fill the same optional in execute, and a filled one replaces m_fileName, which is what
 * the next call offers.
 */
#include "ui/OpenDialog.h"

#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QWidget>

namespace {
// Built on first use and shared by every TOpenDialog, so setHook also changes dialogs that already
// exist; an empty Hook brings the real dialog back.
TOpenDialog::Hook& hook()
{
    static TOpenDialog::Hook instance;
    return instance;
}
} // namespace

TOpenDialog::TOpenDialog(QWidget* owner) : QObject(owner), m_owner(owner) {}

void TOpenDialog::setHook(Hook newHook)
{
    hook() = std::move(newHook);
}

std::optional<QString> TOpenDialog::execute()
{
    std::optional<QString> chosen;
    if (hook()) {
        chosen = hook()(m_fileName);
    } else {
        QFileDialog dialog(m_owner);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter("qvl - quelvane file (*.qvl)");
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.setSizeGripEnabled(true);
        if (!m_fileName.isEmpty())
            dialog.selectFile(m_fileName);
        else
            dialog.setDirectory(QDir::currentPath());
        dialog.resize(dialog.sizeHint());
        if (const QScreen* screen = m_owner ? m_owner->screen() : nullptr) {
            const QRect area = screen->availableGeometry();
            // With 1040 pixels of free height and a dialog 440 high, (1040 - 440) / 3 puts it 200
            // below the top.
            dialog.move(area.x() + (area.width() - dialog.width()) / 2,
                        area.y() + (area.height() - dialog.height()) / 3);
        }
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
    }
    if (chosen)
        m_fileName = *chosen;
    return chosen;
}
