/*
 * Builds the form at fixed coordinates inside a scroll area and turns its clicks into calls on the
 * core code. The settings fields are handed over as text, and the generated row is appended to
 * Memo1, which the preview follows through its result list. The objects list, numbered or read
 * from a file, lives in m_objectsList; Memo2 only shows its names, while "Make" and the preview
 * take theirs from the member. Handlers let errors escape, and run, through which the signals
 * enter them, catches them for the error box. The constructor must create the controls before it
 * orders, names and connects them.
 */
#include "ui/Unit1.h"

#include "core/ScreenFit.h"
#include "core/Version.h"
#include "objects/ObjectsListCommands.h"
#include "placement/RowGenerator.h"
#include "ui/AccessibleText.h"
#include "ui/ErrorBox.h"
#include "ui/Memo.h"
#include "ui/OpenDialog.h"
#include "ui/PlatformFonts.h"
#include "ui/SpinEdit.h"
#include "ui/Utf8.h"
#include "ui/preview/PreviewWindow.h"
#include "wall/WallClearer.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>
#include <new>
#include <string>
#include <utility>

namespace {

const QString kCaption = "Quelvane - Vondrel - ";
/// The window's outer size and place at start, frame included.
constexpr QSize kWindowSize(870, 670);
// This point also picks the screen: placeOnScreen fits the window to whichever screen contains it.
constexpr QPoint kWindowPlace(232, 187);
/// The right and bottom edges of the furthest controls: beyond them the window scrolls.
constexpr QSize kContentSize(833, 625);

// The parent owns the control and deletes it, so the form's members are plain pointers that nobody
// frees. The coordinates are relative to that parent, not to the window.
template <typename Control>
Control* place(QWidget* parent, const char* name, int x, int y, int width, int height)
{
    auto* control = new Control(parent);
    control->setObjectName(name);
    control->setGeometry(x, y, width, height);
    return control;
}

/// A group box whose etched frame starts half a text line down, with the caption on its top
/// line: the positions of the controls inside assume that frame.
class EtchedGroupBox : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    // The order of drawing matters: the dark frame, the light copy one pixel down and right that
    // makes it look etched, then a filled strip that breaks both lines behind the caption, and the
    // text last. The 2 taken off leaves room for the copy, as drawRect reaches one pixel past its
    // rectangle: in a box 817 wide the dark frame covers columns 0 to 815 and the light one 1 to
    // 816, the last column there is.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        const int top = metrics.height() / 2;
        const QRect frame = rect().adjusted(0, top, -2, -2);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(frame);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawRect(frame.translated(1, 1));
        const QRect caption(8, 0, metrics.horizontalAdvance(title()), metrics.height());
        painter.fillRect(caption, palette().brush(QPalette::Window));
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::WindowText));
        painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter, title());
    }
};

/// Labels take the width their text needs, as auto-sized labels do.
QLabel* label(QWidget* parent, const char* name, int x, int y, const QString& text)
{
    auto* control = new QLabel(parent);
    // Labels show file names too: never read them as markup.
    control->setTextFormat(Qt::PlainText);
    control->setText(text);
    control->setObjectName(name);
    control->move(x, y);
    // The size is taken once, from the present text and font. Code that changes the text later has
    // to call adjustSize again, as showObjectsCount and readObjectsListFile do, or a longer text
    // is cut off at the old width.
    control->adjustSize();
    return control;
}

QLineEdit* edit(QWidget* parent, const char* name, int x, int y, int width, const QString& text)
{
    auto* control = place<QLineEdit>(parent, name, x, y, width, 21);
    control->setText(text);
    return control;
}

template <typename Button>
Button* button(QWidget* parent, const char* name, int x, int y, int width, int height,
               const QString& caption)
{
    auto* control = place<Button>(parent, name, x, y, width, height);
    control->setText(caption);
    return control;
}

std::string utf8(const QLineEdit* field)
{
    return field->text().toStdString();
}

QString shown(const std::string& name)
{
    return QString::fromStdString(vondrel::displayText(name));
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent)
{
    // Before any field exists, so that none is ever given Qt's own text interface.
    installAccessibleInterfaces();
    setObjectName("Form1");
    // The version is passed with its length, so its bytes need no terminating null.
    setWindowTitle(kCaption + QString::fromUtf8(vondrel::kVersion.data(),
                                                static_cast<qsizetype>(vondrel::kVersion.size())));
    // The font is set before any label exists: labels inherit it through their parents and measure
    // themselves with it as they are made.
    QFont formFont;
    formFont.setFamilies(vondrel::formFontFamilies());
    formFont.setPointSize(8);
    setFont(formFont);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setBackgroundRole(QPalette::Window);
    // A scroll area takes the keyboard focus by default, which would add a tab stop that
    // setTabOrder does not list.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* content = new QWidget;
    // No layout manages the controls inside, so the size is fixed by hand and has to grow with
    // them. The group boxes reach 16 + 817 = 833 to the right and the bottom buttons 600 + 25 =
    // 625 down; a control placed beyond that is cut off, and scrolling does not reach it.
    content->setFixedSize(kContentSize);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    GroupBox1 = place<EtchedGroupBox>(content, "GroupBox1", 16, 16, 817, 225);
    GroupBox1->setTitle(" Settings ");
    GroupBox3 = place<EtchedGroupBox>(content, "GroupBox3", 16, 256, 817, 337);
    GroupBox3->setTitle(" Result ");
    // Both builders put their controls into the group boxes, which therefore have to exist by now.
    buildSettings();
    buildResult();
    Button3 = button<QPushButton>(content, "Button3", 16, 600, 145, 25, "Wall clearer");
    // Disabled on purpose, as the tool has always shown it: the clearer is reached outside the
    // window.
    Button3->setEnabled(false);
    Button6 = button<QPushButton>(content, "Button6", 168, 600, 161, 25, "Copy to Clipboard");
    Button8 = button<QPushButton>(content, "Button8", 336, 600, 121, 25, "Preview");
    OpenDialog1 = new TOpenDialog(this);
    OpenDialog1->setObjectName("OpenDialog1");
    // This call and the next walk the control members, which hold no valid pointer until they are
    // assigned above. A new control has to be created before this point to be listed in either.
    setTabOrder();
    nameForAssistiveTechnology();

    // A switch toggles two buttons, one off and one on; the test for checked lets only the newly
    // chosen one run its handler. toggled also comes when code changes the button, which clicked
    // does not.
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            run(&TForm1::RadioButton1Click);
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool checked) {
        if (checked)
            run(&TForm1::RadioButton2Click);
    });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { run(&TForm1::CheckBox1Click); });
    connect(Button1, &QPushButton::clicked, this, [this] { run(&TForm1::Button1Click); });
    connect(Button2, &QPushButton::clicked, this, [this] { run(&TForm1::Button2Click); });
    connect(Button3, &QPushButton::clicked, this, [this] { run(&TForm1::Button3Click); });
    connect(Button4, &QPushButton::clicked, this, [this] { run(&TForm1::Button4Click); });
    connect(Button5, &QPushButton::clicked, this, [this] { run(&TForm1::Button5Click); });
    connect(Button6, &QPushButton::clicked, this, [this] { run(&TForm1::Button6Click); });
    connect(Button7, &QPushButton::clicked, this, [this] { run(&TForm1::Button7Click); });
    connect(Button8, &QPushButton::clicked, this, [this] { run(&TForm1::Button8Click); });
    // The result box's context menu ends with the box's own actions.
    auto* previewAction = new QAction("Preview", Memo1);
    previewAction->setObjectName("PreviewAction");
    connect(previewAction, &QAction::triggered, this, [this] { run(&TForm1::Button8Click); });
    Memo1->addAction(previewAction);

    // The frame's size is not known before the window is shown, so this first placing counts it as
    // nothing; showEvent places the window again once the frame can be measured.
    placeOnScreen(QSize(0, 0));
}

void TForm1::placeOnScreen(QSize frame)
{
    // With no screen at the start point the primary one is used, and with no screen at all the
    // constants stand as they are.
    QScreen* screen = QGuiApplication::screenAt(kWindowPlace);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    vondrel::ScreenRect place{kWindowPlace.x(), kWindowPlace.y(), kWindowSize.width(),
                              kWindowSize.height()};
    if (screen) {
        const QRect area = screen->availableGeometry();
        place = vondrel::fitOnScreen(place, {area.x(), area.y(), area.width(), area.height()});
    }
    move(place.left, place.top);
    // The fitting works on the outer size, but resize sets the inner one, so the frame comes off
    // here. With a frame adding 16 by 39, the full 870 by 670 leaves 854 by 631 for the content.
    resize(QSize(place.width, place.height) - frame);
}

void TForm1::buildSettings()
{
    QWidget* box = GroupBox1;
    // The window's defaults are the row's, so that both start from the same row.
    const vondrel::RowFields defaults;
    const auto text = [&defaults](std::string vondrel::RowFields::*field) {
        return QString::fromStdString(defaults.*field);
    };
    Bevel1 = place<QFrame>(box, "Bevel1", 369, 8, 2, 209);
    Bevel1->setFrameShape(QFrame::VLine);
    Bevel1->setFrameShadow(QFrame::Sunken);

    Label1 = label(box, "Label1", 72, 16, "From");
    Label2 = label(box, "Label2", 232, 16, "To");
    Label3 = label(box, "Label3", 32, 40, "Dist");
    Edit1 = edit(box, "Edit1", 72, 32, 121, text(&vondrel::RowFields::distFrom));
    Edit2 = edit(box, "Edit2", 232, 32, 121, text(&vondrel::RowFields::distTo));
    Label14 = label(box, "Label14", 32, 72, "Side");
    Edit9 = edit(box, "Edit9", 72, 64, 121, text(&vondrel::RowFields::sideFrom));
    Edit10 = edit(box, "Edit10", 232, 64, 121, text(&vondrel::RowFields::sideTo));
    Button7 = button<QPushButton>(box, "Button7", 200, 32, 25, 57, "<");

    RadioButton1 = button<QRadioButton>(box, "RadioButton1", 24, 104, 113, 17, "Fix interval");
    // The handlers are not connected yet, so this runs none of them. The fields of "Fix number"
    // are therefore hidden by hand below, and a change of the default choice has to change those
    // calls too.
    RadioButton1->setChecked(true);
    Label4 = label(box, "Label4", 184, 104, "Interval");
    Edit3 = edit(box, "Edit3", 232, 96, 97, text(&vondrel::RowFields::interval));
    Label15 = label(box, "Label15", 336, 104, "m.");
    RadioButton2 = button<QRadioButton>(box, "RadioButton2", 24, 128, 113, 17, "Fix number");
    Label5 = label(box, "Label5", 184, 128, "Number of objects");
    Label5->hide();
    Edit4 = edit(box, "Edit4", 280, 120, 73, text(&vondrel::RowFields::number));
    Edit4->hide();
    RadioButton3 = button<QRadioButton>(box, "RadioButton3", 24, 168, 113, 17, "Fix angle");
    RadioButton3->setEnabled(false);
    Label8 = label(box, "Label8", 184, 168, "Side");
    Edit7 = edit(box, "Edit7", 232, 160, 121, "-9");
    Edit7->setEnabled(false);
    RadioButton4 = button<QRadioButton>(box, "RadioButton4", 24, 192, 113, 17, "Random angle");
    RadioButton4->setEnabled(false);
    Label9 = label(box, "Label9", 184, 200, "Angle");
    Edit8 = edit(box, "Edit8", 232, 192, 121, text(&vondrel::RowFields::angle));
    Edit8->setEnabled(false);
    // Only the checked radio button is a tab stop.
    for (QRadioButton* radio : {RadioButton1, RadioButton2, RadioButton3, RadioButton4}) {
        // toggled reports changes only, so the first policy is set directly. After that the signal
        // keeps it in step: choosing RadioButton2 makes it the tab stop and leaves RadioButton1
        // reachable by a click alone.
        radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        connect(radio, &QRadioButton::toggled, radio, [radio](bool checked) {
            radio->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }

    Label6 = label(box, "Label6", 416, 16, "Object name");
    Edit5 = edit(box, "Edit5", 416, 32, 121, "Enter name");
    Label7 = label(box, "Label7", 552, 16, "Count");
    SpinEdit1 = place<TSpinEdit>(box, "SpinEdit1", 552, 32, 121, 22);
    SpinEdit1->setText(text(&vondrel::RowFields::listCount));
    Label11 = label(box, "Label11", 680, 16, "Start from");
    SpinEdit2 = place<TSpinEdit>(box, "SpinEdit2", 680, 32, 121, 22);
    SpinEdit2->setText(text(&vondrel::RowFields::listStart));
    Button5 = button<QPushButton>(box, "Button5", 680, 56, 121, 25, "Make list");
    Button4 = button<QPushButton>(box, "Button4", 416, 96, 257, 25, "Make list from file");
    Label12 = label(box, "Label12", 416, 128, "File name");
    CheckBox1 = button<QCheckBox>(box, "CheckBox1", 416, 152, 97, 17, "Displace");
    Edit6 = edit(box, "Edit6", 552, 152, 121, text(&vondrel::RowFields::width));
    // Hidden to match CheckBox1, which starts unchecked; CheckBox1Click keeps the field and its
    // unit in step from then on.
    Edit6->hide();
    Label10 = label(box, "Label10", 680, 160, "m");
    Label10->hide();
    Button1 = button<QPushButton>(box, "Button1", 600, 184, 75, 25, "Make");
    Button2 = button<QPushButton>(box, "Button2", 712, 184, 75, 25, "Clear");
}

void TForm1::buildResult()
{
    QWidget* box = GroupBox3;
    Memo1 = place<TMemo>(box, "Memo1", 8, 16, 585, 313);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Label13 = label(box, "Label13", 608, 16, "Objects list");
    Memo2 = place<TMemo>(box, "Memo2", 608, 32, 193, 297);
    Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // This is text for show: "Make" takes its names from m_objectsList, so a change of this box's
    // text does not change the names placed.
    Memo2->setText("Memo2\r\n");
}

void TForm1::nameForAssistiveTechnology()
{
    // Buttons, check boxes and radio buttons are named by their captions; the fields take the
    // label beside them, with the column where one label names a row of two.
    const std::pair<QWidget*, const char*> names[] = {
        {Edit1, "Dist From"}, {Edit2, "Dist To"},        {Edit9, "Side From"},
        {Edit10, "Side To"},  {Edit3, "Interval"},       {Edit4, "Number of objects"},
        {Edit7, "Side"},      {Edit8, "Angle"},          {Edit5, "Object name"},
        {SpinEdit1, "Count"}, {SpinEdit2, "Start from"}, {Edit6, "Displace"},
        {Memo1, "Result"},    {Memo2, "Objects list"},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(name);
    // "<" says nothing read aloud: name what it does.
    Button7->setAccessibleName("Carry over");
    Button7->setAccessibleDescription("Copies Dist To into Dist From and Side To into Side From: "
                                      "the end becomes the next start");
}

void TForm1::setTabOrder()
{
    const QWidget* const order[] = {
        Edit1,        Edit2,     RadioButton1, RadioButton2, Edit3,   Edit4,   Edit5,
        SpinEdit1,    CheckBox1, Edit6,        Button1,      Edit7,   Edit8,   RadioButton3,
        RadioButton4, Button2,   SpinEdit2,    Button4,      Button5, Edit9,   Edit10,
        Button7,      Memo1,     Memo2,        Button3,      Button6, Button8,
    };
    // Each call links one pair, so the 27 controls take 26 calls, made in order so that each
    // continues the chain from the last. Hidden and disabled controls keep their place and are
    // passed over by Tab, which is why Edit3 and Edit4 can both be listed though one of them is
    // hidden at a time.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Placing and focus belong to the first showing alone; a window shown again keeps the place,
    // size and focus the user left it with.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    // The outer size includes the frame where a window manager draws one.
    const QSize frame = frameGeometry().size() - size();
    // No difference in size means no frame to allow for, and the constructor's placing already
    // fits.
    if (!frame.isNull())
        placeOnScreen(frame);
    Edit1->setFocus(Qt::OtherFocusReason);
    Edit1->selectAll();
}

void TForm1::run(void (TForm1::*handler)())
{
    run([this, handler] { (this->*handler)(); });
}

void TForm1::run(const std::function<void()>& command)
{
    ErrorBox::run(this, command);
}

void TForm1::RadioButton1Click()
{
    // Called from the signal, this changes nothing, as the button is already checked. Called
    // directly, it raises toggled and so enters the handler a second time, where the same line has
    // no effect and the nesting ends.
    RadioButton1->setChecked(true);
    RadioButton2->setChecked(false);
    Label5->hide();
    Edit4->hide();
    Label4->show();
    Label15->show();
    Edit3->show();
}

void TForm1::RadioButton2Click()
{
    RadioButton2->setChecked(true);
    RadioButton1->setChecked(false);
    Label4->hide();
    Edit3->hide();
    Label5->show();
    Edit4->show();
    Label15->hide();
}

void TForm1::CheckBox1Click()
{
    Edit6->setVisible(CheckBox1->isChecked());
    Label10->setVisible(CheckBox1->isChecked());
}

void TForm1::Button7Click()
{
    Edit1->setText(Edit2->text());
    Edit9->setText(Edit10->text());
}

void TForm1::setResultListLimit(std::size_t bytes)
{
    Memo1->setResultListLimit(bytes);
}

void TForm1::Button2Click()
{
    Memo1->clear();
}

void TForm1::Button6Click()
{
    // copy takes only the selection, so all is selected first, and it stays selected afterwards.
    Memo1->selectAll();
    Memo1->copy();
}

PreviewWindow* TForm1::ensurePreview()
{
    if (!m_preview) {
        // Made once and then reused, with this window as its parent and so its owner. m_preview is
        // a plain pointer that is not reset, so the preview must not be deleted earlier.
        m_preview = new PreviewWindow(Memo1->resultList(), this);
        // The names are worked out at each call, not captured now, so the preview gets those of
        // the current list; showObjectsCount tells it when to ask again.
        m_preview->setNames([this] { return vondrel::namesForLines(m_objectsList); });
    }
    return m_preview;
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // A true answer means the preview still has changes to keep, so the close is refused. Without
    // a preview there is nothing to ask about.
    if (m_preview && m_preview->maybeKeepChanges()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TForm1::Button8Click()
{
    ensurePreview();
    // show alone leaves a window that is already open where it is, perhaps behind this one; raise
    // and activateWindow bring it forward and give it the keyboard.
    m_preview->show();
    m_preview->raise();
    m_preview->activateWindow();
}

void TForm1::Button1Click()
{
    // Every field goes over as typed, the hidden ones too: interval and number are both filled in,
    // and spacing says which of the two was chosen.
    vondrel::RowFields fields;
    fields.distFrom = utf8(Edit1);
    fields.distTo = utf8(Edit2);
    fields.interval = utf8(Edit3);
    fields.number = utf8(Edit4);
    fields.listCount = utf8(SpinEdit1);
    fields.listStart = utf8(SpinEdit2);
    fields.sideFrom = utf8(Edit9);
    fields.sideTo = utf8(Edit10);
    fields.angle = utf8(Edit8);
    fields.width = utf8(Edit6);
    // RadioButton3 and RadioButton4 are disabled, so for the user "not RadioButton1" can only mean
    // RadioButton2.
    fields.spacing =
        RadioButton1->isChecked() ? vondrel::Spacing::fixInterval : vondrel::Spacing::fixNumber;
    fields.displace = CheckBox1->isChecked();
    // Read at each "Make", so that a change of regional settings takes effect at once.
    const std::string separator = QLocale::system().decimalPoint().toStdString();

    const std::vector<std::string> names = vondrel::namesForLines(m_objectsList);

    // The row is gathered here and reaches the box in one call, so the bound is judged on the
    // whole row rather than line by line. collect copies each line, which need not outlive its
    // call.
    std::string lines;
    const auto collect = [&lines](std::string_view line) { lines.append(line); };
    std::exception_ptr failure;
    try {
        vondrel::generateRow(fields, names, m_random, separator, collect);
    } catch (...) {
        // The lines made before the error belong in the list before the error box shows.
        failure = std::current_exception();
    }
    // Past the bound nothing is added, not even the lines made before an error.
    Memo1->appendLines(std::move(lines));
    // Rethrowing hands the original error to run. If the generator fails after three lines, those
    // three are in the list by now; if appendLines itself throws, its error leaves first and the
    // kept one is dropped.
    if (failure)
        std::rethrow_exception(failure);
}

void TForm1::showObjectsCount()
{
    Label13->setText("Objects list - " + QString::number(m_objectsList.count()));
    Label13->adjustSize();
    // Both ways of making a list report through this method, so the preview hears of new names
    // from either. One opened later needs no call, as it asks for the names itself.
    if (m_preview)
        m_preview->namesChanged();
}

void TForm1::Button5Click()
{
    // The box is emptied first and then filled name by name through the callback, so after an
    // error it shows only names reported by this run.
    Memo2->clear();
    vondrel::makeNumberedList(
        m_objectsList, utf8(SpinEdit1), utf8(Edit5), utf8(SpinEdit2),
        {[this](std::size_t) { showObjectsCount(); },
         [this](const std::string& name) { Memo2->appendLine(shown(name)); }});
}

void TForm1::Button4Click()
{
    Memo2->clear();
    const std::optional<QString> chosen = OpenDialog1->execute();
    if (chosen)
        readObjectsListFile(*chosen);
}

void TForm1::openObjectsList(const QString& path)
{
    // The dialog gives full names, and the label shows what it gives.
    const QString full = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // This can be called without a click, so it brings its own guard, which Button4Click gets from
    // its connection. The command holds the path by reference and must be finished when run
    // returns.
    run([this, &full] {
        Memo2->clear();
        OpenDialog1->remember(full);
        readObjectsListFile(full);
    });
}

void TForm1::openFile(const QString& path)
{
    // Windows hands names over in the case they were typed in, and matches extensions so too.
    if (path.endsWith(".qvp", Qt::CaseInsensitive)) {
        // A relative name is resolved against the current folder and then tidied: "../yard.qvp"
        // given in "/home/work" becomes "/home/yard.qvp".
        const QString full = QDir::cleanPath(QDir::current().absoluteFilePath(path));
        run([this, &full] { ensurePreview()->openPlan(full); });
        // An error in opening has ended in run by now, so the preview is shown whether or not the
        // plan could be read.
        Button8Click();
        return;
    }
    openObjectsList(path);
}

void TForm1::readObjectsListFile(const QString& path)
{
    // The label is set before the file is opened, so it names the chosen file even when reading
    // fails. Callers clear Memo2 themselves, as the names are only appended here, and they call
    // from inside run, which receives whatever the reading throws.
    Label12->setText(path);
    Label12->adjustSize();
    vondrel::TextReader file(corePath(path));
    vondrel::readObjectsList(file, m_objectsList,
                             {[this](std::size_t) { showObjectsCount(); },
                              [this](const std::string& name) { Memo2->appendLine(shown(name)); }});
}

void TForm1::Button3Click()
{
    const std::optional<QString> chosen = OpenDialog1->execute();
    if (!chosen)
        return;
    const std::string input = corePath(*chosen);
    // Only the input is asked for; the output's path is worked out from it, and a cancelled dialog
    // has already returned above.
    vondrel::clearWalls(input, vondrel::wallOutputPath(input));
}
