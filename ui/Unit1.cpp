#include "Unit1.h"

#include <QLabel>

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    setObjectName("Form1");
    setWindowTitle("Quelvane - Vondrel - 0.0.1");
    move(232, 187);
    resize(870, 670);
    auto* note = new QLabel("The controls of this window are still being built.", this);
    note->move(16, 16);
}
