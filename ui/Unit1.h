#pragma once
// The main window. For now it only stands in for the finished form: it carries the caption and
// the size, so that `make run` opens the program's window.

#include <QWidget>

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
};
