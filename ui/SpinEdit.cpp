/*
 * Joins a line edit and two tool buttons laid over its right margin into a number field. Both
 * buttons and the arrow keys end in step, which reads the text, adds the delta and writes the sum
 * back, so the value is kept nowhere but in the text. Other keys pass a filter before the line
 * edit sees them.
 */
#include "ui/SpinEdit.h"

#include "core/Conversions.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QToolButton>

namespace {

constexpr int kButtonWidth = 15;

QToolButton* makeStepButton(QWidget* parent, Qt::ArrowType arrow, const char* name,
                            const char* accessibleName, const char* description)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    button->setAccessibleDescription(description);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::ArrowCursor);
    button->setAutoRepeat(true);
    button->setAutoRepeatDelay(400);
    button->setAutoRepeatInterval(100);
    return button;
}

bool isAcceptedText(const QString& text)
{
    const QString separator = QLocale::system().decimalPoint();
    if (text == separator)
        return true;
    for (const QChar c : text)
        if (!c.isDigit() && c != u'+' && c != u'-')
            return false;
    return !text.isEmpty();
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent)
    : QLineEdit(parent), m_up(makeStepButton(this, Qt::UpArrow, "up", "Up", "Adds 1 to the value")),
      m_down(makeStepButton(this, Qt::DownArrow, "down", "Down", "Subtracts 1 from the value"))
{
    setTextMargins(0, 0, kButtonWidth, 0);
    // clicked() comes on release, and again at each repeat while the button is held down.
    connect(m_up, &QToolButton::clicked, this, [this] { step(1); });
    connect(m_down, &QToolButton::clicked, this, [this] { step(-1); });
}

void TSpinEdit::step(std::int32_t delta)
{
    const std::int32_t value = vondrel::parseInteger(text().toStdString()).value_or(0);
    // Signed overflow is undefined in C++, so the sum is taken unsigned: 2147483647 plus 1 gives
    // 2147483648, which converts back to -2147483648.
    const auto stepped = static_cast<std::int32_t>(static_cast<std::uint32_t>(value) +
                                                   static_cast<std::uint32_t>(delta));
    setText(QString::number(stepped));
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        step(event->key() == Qt::Key_Up ? 1 : -1);
        return;
    }
    const QString typed = event->text();
    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const bool controlKey = typed.size() == 1 && typed.at(0).unicode() < 0x20;
    // Enter is tested first because its text is itself a control character and would otherwise
    // pass. Empty text lets keys such as Left and Home through.
    if (!enter && (typed.isEmpty() || shortcut || controlKey || isAcceptedText(typed))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QApplication::beep();
    event->accept();
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    const int half = height() / 2;
    // At height 22, half is 11: the up button covers rows 1 to 10, the down button rows 11 to 20,
    // and one row stays free at each edge. An odd height gives its spare row to the down button.
    m_up->setGeometry(width() - kButtonWidth - 1, 1, kButtonWidth, half - 1);
    m_down->setGeometry(width() - kButtonWidth - 1, half, kButtonWidth, height() - half - 1);
}
