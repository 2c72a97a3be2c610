#pragma once
// A one-line field with up and down buttons at its right edge. The field may hold any text; the
// buttons and the arrow keys add or subtract 1 from its whole-number value (0 when the text is
// not one), wrapping around at the ends of the signed 32-bit range, and show the result in
// decimal. A button steps when released, and while held after 400 ms and then every 100 ms.
// Typing takes digits, "+", "-", the locale's decimal separator and control keys other than
// Enter; any other key is refused with a beep. Pasted text is not filtered, and leaving the field
// never corrects its text.

#include <QLineEdit>

#include <cstdint>

class QToolButton;

class TSpinEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    /// Adds delta to the field's whole-number value, wrapping in 32 bits.
    void step(std::int32_t delta);

    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};
