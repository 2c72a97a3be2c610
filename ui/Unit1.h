#pragma once
// The main window and its commands. Each control is a member named as on the form, with that
// name as its object name; each command is a handler named after its control and event. Every
// click enters its handler through one guard, which shows any error in the error box.

#include "objects/ObjectsList.h"
#include "placement/PlacementRandom.h"

#include <QWidget>

#include <cstddef>
#include <functional>

class PreviewWindow;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TMemo;
class TOpenDialog;
class TSpinEdit;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QGroupBox* GroupBox1;
    QGroupBox* GroupBox3;
    QFrame* Bevel1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label15;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    QLineEdit* Edit9;
    QLineEdit* Edit10;
    TSpinEdit* SpinEdit1;
    TSpinEdit* SpinEdit2;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QRadioButton* RadioButton4;
    QCheckBox* CheckBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
    QPushButton* Button5;
    QPushButton* Button6;
    QPushButton* Button7;
    QPushButton* Button8;
    TMemo* Memo1;
    TMemo* Memo2;
    TOpenDialog* OpenDialog1;

    void RadioButton1Click();
    void RadioButton2Click();
    void CheckBox1Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button8Click();

    /// Loads an objects list file as "Make list from file" does once the file is chosen, the
    /// dialog remembering it; an error shows in the error box.
    void openObjectsList(const QString& path);
    /// A file named at start, as a file manager or a double click hands one over: an objects
    /// list (any name but a plan's) is opened as openObjectsList does; a plan file (*.qvp) opens
    /// in the preview, which shows, with the plan to edit; an error shows in the error box.
    void openFile(const QString& path);

    const vondrel::ObjectsList& objectsList() const { return m_objectsList; }
    /// The preview of the result list, once "Preview" has opened it.
    PreviewWindow* preview() const { return m_preview; }
    /// The generator "Make" draws from; tests give it a fixed clock.
    vondrel::PlacementRandom& random() { return m_random; }
    /// The bound of the result list's text that "Make" and "Place" keep to; tests set a small one.
    void setResultListLimit(std::size_t bytes);

protected:
    void showEvent(QShowEvent* event) override;
    /// A plan with unsaved changes in the preview is asked about before it is lost.
    void closeEvent(QCloseEvent* event) override;

private:
    /// The one place where a click enters a handler: any error ends there, in the error box.
    void run(void (TForm1::*handler)());
    void run(const std::function<void()>& command);
    /// At its place and size, moved and then shrunk where the screen would cut it off; `frame`
    /// is what the window manager's frame adds to the size.
    void placeOnScreen(QSize frame);
    /// "Make list from file" after the dialog: the label, then the list from the file.
    void readObjectsListFile(const QString& path);
    void buildSettings();
    void buildResult();
    void setTabOrder();
    void nameForAssistiveTechnology();
    void showObjectsCount();
    /// The preview, made the first time it is asked for.
    PreviewWindow* ensurePreview();

    vondrel::ObjectsList m_objectsList;
    vondrel::PlacementRandom m_random;
    bool m_shownOnce = false;
    PreviewWindow* m_preview = nullptr;
};
