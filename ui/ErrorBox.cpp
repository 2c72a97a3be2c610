#include "ui/ErrorBox.h"

#include "core/Errors.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

#include <exception>
#include <new>

namespace ErrorBox {
namespace {
Hook& hook()
{
    static Hook instance;
    return instance;
}
} // namespace

QString titleForProgram(const QString& programPath)
{
    QString name = QFileInfo(programPath).fileName();
    name.truncate(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
    return name.left(1) + name.mid(1).toLower();
}

QString applicationTitle()
{
    return titleForProgram(QCoreApplication::applicationFilePath());
}

QString displayedText(const QString& message)
{
    return QString::fromStdString(vondrel::displayedMessage(message.toStdString()));
}

void show(QWidget* parent, const QString& message)
{
    const QString caption = applicationTitle();
    const QString text = displayedText(message);
    if (hook()) {
        hook()(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, parent);
    // Messages quote what the user typed or a file held: never read it as markup.
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

bool run(QWidget* parent, const std::function<void()>& command)
{
    QString message;
    try {
        command();
        return true;
    } catch (const std::bad_alloc&) {
        message = "Out of memory";
    } catch (const std::exception& error) {
        message = QString::fromUtf8(error.what());
    } catch (...) {
        message = "Unknown error";
    }
    show(parent, message);
    return false;
}

void setHook(Hook newHook)
{
    hook() = std::move(newHook);
}

} // namespace ErrorBox
