// The result box as a user and assistive technology meet it, on the offscreen platform: the
// context menu, clicks, undo, wrapped rows, input methods, the accessible interface, and plain
// text where the window shows what the user or a file gave.
#include "ui/Memo.h"
#include "ui/ErrorBox.h"
#include "ui/SpinEdit.h"
#include "ui/Unit1.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <memory>

// Qt Test runs each private slot as one test case, with init() before it and cleanup() after it,
// so no case sees the text, undo history or clipboard of another. The cases act through key, mouse
// and input method events or button clicks and then read the box, its model or its accessible
// interface. Positions given to the model and to characterRect() are UTF-8 byte offsets, while the
// accessible and input method calls count UTF-16 units.
class TMemoTest : public QObject {
    Q_OBJECT
private:
    // Owns the window. It is replaced in init() and destroyed in cleanup(), before the check for
    // windows left behind.
    std::unique_ptr<TForm1> form;
    // Borrowed from the form and set again in init(); it dangles between cleanup() and the next
    // init().
    TMemo* memo = nullptr;

    /// Enabled state of each entry of the context menu, by object name, and the texts in order.
    struct MenuSeen {
        // Separators have no entry here, and the map sorts by key, so a comparison does not depend
        // on menu order. The order is checked through texts alone.
        QMap<QString, bool> enabled;
        QStringList texts;
    };
    // Builds a new menu on each call, because the enabled states are those of the moment the menu
    // is made. The caller of createContextMenu() owns the result, and the menu is read without
    // being shown.
    MenuSeen menuSeen()
    {
        std::unique_ptr<QMenu> menu(memo->createContextMenu());
        MenuSeen seen;
        for (QAction* action : menu->actions()) {
            seen.texts << (action->isSeparator() ? QString("-") : action->text());
            if (!action->isSeparator())
                seen.enabled[action->objectName()] = action->isEnabled();
        }
        return seen;
    }

    // Gives the middle of the character at a byte position, in viewport coordinates, ready for a
    // mouse event sent to the viewport. A single click there puts the cursor before that
    // character, as doubleAndTripleClick() checks with position 20.
    QPoint pointOf(std::size_t position)
    {
        const QRect rect = memo->characterRect(position);
        return rect.center();
    }

private slots:
    void init()
    {
        // The empty hook takes the place of the modal message box, which would otherwise stop a
        // test until someone closed it. errorBoxShowsMarkupAsTyped() takes the hook out again.
        ErrorBox::setHook([](const QString&, const QString&) {});
        form = std::make_unique<TForm1>();
        form->show();
        // Focus and key handling depend on an active window, so the test waits for it; if this
        // fails, Qt Test does not run the test function.
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        memo = form->Memo1;
        memo->setFocus();
        // The clipboard belongs to the whole process and outlives the form, so text copied by an
        // earlier test would enable Paste in this one.
        QGuiApplication::clipboard()->clear();
    }

    void cleanup()
    {
        // The form has to go first: it is itself a visible top-level window and would fail the
        // check below. What is still visible after it, such as a menu or a message box, was left
        // open by the test.
        form.reset();
        ErrorBox::setHook({});
        for (QWidget* window : QApplication::topLevelWidgets())
            QVERIFY2(!window->isVisible(), qPrintable("stray window " + window->objectName()));
    }

    void contextMenuEntries()
    {
        // The window adds "Preview" as the box's own action.
        const QStringList texts{"&Undo",  "&Redo", "-",          "Cu&t", "&Copy",  "&Paste",
                                "Delete", "-",     "Select All", "-",    "Preview"};
        // An empty box with text on the clipboard: only Paste acts.
        QGuiApplication::clipboard()->setText("pasted");
        MenuSeen seen = menuSeen();
        QCOMPARE(seen.texts, texts);
        // Select All is off because there is nothing to select, and Preview stays on because it
        // does not depend on the text.
        const QMap<QString, bool> empty{{"edit-undo", false},  {"edit-redo", false},
                                        {"edit-cut", false},   {"edit-copy", false},
                                        {"edit-paste", true},  {"edit-delete", false},
                                        {"select-all", false}, {"PreviewAction", true}};
        QCOMPARE(seen.enabled, empty);

        // Typed text with a selection, and an empty clipboard.
        QGuiApplication::clipboard()->clear();
        // Five typed characters, then Shift+Left selects the final "3", which turns on Cut, Copy
        // and Delete.
        QTest::keyClicks(memo, "obj 3");
        QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
        seen = menuSeen();
        const QMap<QString, bool> selected{{"edit-undo", true},   {"edit-redo", false},
                                           {"edit-cut", true},    {"edit-copy", true},
                                           {"edit-paste", false}, {"edit-delete", true},
                                           {"select-all", true},  {"PreviewAction", true}};
        QCOMPARE(seen.enabled, selected);

        // No selection, nothing on the clipboard, something to redo.
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        // One Ctrl+Z took back all five characters, so the box is empty again and Select All is
        // off as well.
        seen = menuSeen();
        const QMap<QString, bool> undone{{"edit-undo", false},  {"edit-redo", true},
                                         {"edit-cut", false},   {"edit-copy", false},
                                         {"edit-paste", false}, {"edit-delete", false},
                                         {"select-all", false}, {"PreviewAction", true}};
        QCOMPARE(seen.enabled, undone);
    }

    void contextMenuEndsWithTheBoxsOwnActions()
    {
        // The box is the parent and deletes the action with itself. Actions added to the box come
        // after its own entries in the order they were added, behind a single separator.
        auto* extra = new QAction("Extra", memo);
        memo->addAction(extra);
        const MenuSeen seen = menuSeen();
        QCOMPARE(seen.texts.mid(seen.texts.size() - 3), QStringList({"-", "Preview", "Extra"}));
    }

    void contextMenuCommandsAct()
    {
        memo->setText("one two");
        memo->selectAll();
        // Selecting everything comes before building the menu, since Cut is enabled only if there
        // is a selection at that moment.
        std::unique_ptr<QMenu> menu(memo->createContextMenu());
        menu->findChild<QAction*>("edit-cut")->trigger();
        QCOMPARE(memo->text(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QString("one two"));
        // A second menu is needed because the first was built while the clipboard was empty, with
        // Paste disabled. Undo in it is enabled by the cut that came before.
        menu.reset(memo->createContextMenu());
        menu->findChild<QAction*>("edit-paste")->trigger();
        menu->findChild<QAction*>("edit-paste")->trigger();
        QCOMPARE(memo->text(), QString("one twoone two"));
        // Each paste is an undo step of its own: two pastes give "one twoone two", and one undo
        // leaves the first "one two".
        menu->findChild<QAction*>("edit-undo")->trigger();
        QCOMPARE(memo->text(), QString("one two"));
    }

    void rightClickOpensTheMenu()
    {
        memo->setText("abc");
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                                memo->viewport()->mapToGlobal(QPoint(10, 10)));
        // The event goes to the viewport, where a real right click arrives, with the same point in
        // local and in global coordinates.
        QApplication::sendEvent(memo->viewport(), &event);
        QMenu* menu = nullptr;
        // The menu is found as a child of the box by its object name, and the check runs the event
        // loop until it is visible.
        QTRY_VERIFY((menu = memo->findChild<QMenu*>("MemoContextMenu")) && menu->isVisible());
        menu->close();
        // Closing must also delete the menu, not just hide it, or every right click would leave
        // another child on the box. Deletion may wait for the event loop, hence the retry.
        QTRY_VERIFY(!memo->findChild<QMenu*>("MemoContextMenu"));
    }

    void doubleAndTripleClick()
    {
        // Byte positions in this text: "pine7" is 6 to 11, the first line break is 15 and 16, and
        // "next" starts at 17. Position 8 is thus the "n" of "pine7", and 20 is the "t" of "next".
        memo->setText("obj 3 pine7 0.0\r\nnext line\r\n");
        QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, pointOf(8));
        QCOMPARE(memo->selectedText(), QString("pine7"));
        // A click soon after the double click, at the same place, counts as the third and selects
        // the whole line including its line break.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, pointOf(8));
        QCOMPARE(memo->selectedText(), QString("obj 3 pine7 0.0\r\n"));
        // A later single click starts again.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, pointOf(20));
        QVERIFY(!memo->hasSelection());
        QCOMPARE(memo->model().cursor(), 20u);
        // Shift+click keeps the anchor at 20 and moves the other end to 2, so the selection runs
        // backwards over the line break and stops before the "t".
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointOf(2));
        QCOMPARE(memo->selectedText(), QString("j 3 pine7 0.0\r\nnex"));
    }

    // Traces the cursor through "obj 3 pine7": from 11 back to 6, then with Shift to 4, which
    // selects "3 ". Ctrl+Right returns to 6, Ctrl+Backspace removes "3 " and leaves the cursor at
    // 4, and Ctrl+Delete removes "pine7". A word step takes the spaces after the word with it.
    void wordKeys()
    {
        QTest::keyClicks(memo, "obj 3 pine7");
        QTest::keyClick(memo, Qt::Key_Left, Qt::ControlModifier);
        QCOMPARE(memo->model().cursor(), 6u);
        QTest::keyClick(memo, Qt::Key_Left, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(memo->selectedText(), QString("3 "));
        QTest::keyClick(memo, Qt::Key_Right, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Backspace, Qt::ControlModifier);
        QCOMPARE(memo->text(), QString("obj pine7"));
        QTest::keyClick(memo, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(memo->text(), QString("obj "));
    }

    void undoOfTypingMakeAndClear()
    {
        QTest::keyClicks(memo, "typed");
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->text(), QString());
        // Both redo shortcuts are covered: Ctrl+Shift+Z here and Ctrl+Y after Make.
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(memo->text(), QString("typed"));

        form->Button1->click(); // Make: 101 lines after the typed text
        // The typed line, the 101 made lines and the empty line after the last line break make
        // 103. Had Make continued the typed line instead of starting a new one, the count would be
        // 102.
        QCOMPARE(memo->lineCount(), 103u);
        const QString made = memo->text();
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->text(), QString("typed"));
        QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(memo->text(), made);

        form->Button2->click(); // Clear
        QCOMPARE(memo->text(), QString());
        // The spy starts after Clear, so it counts the undo alone: bringing back all the lines at
        // once must send one signal, not one per line.
        QSignalSpy changed(memo, &TMemo::changed);
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->text(), made);
        QCOMPARE(changed.size(), 1);
        // The view points into a temporary string that lives until the end of this statement. Do
        // not move it into a variable of its own, as it would then refer to freed memory.
        QCOMPARE(memo->utf8View(), std::string_view(made.toStdString()));
    }

    // Seven edits, one by key, two appends, a clear, an undo, a redo and a setText, must give
    // seven signals in total. An edit that reports twice or not at all shifts the count.
    void changedAfterEveryKindOfEdit()
    {
        QSignalSpy changed(memo, &TMemo::changed);
        QTest::keyClick(memo, Qt::Key_A);
        memo->appendLines(std::string_view("x\r\n"));
        memo->appendLine("y");
        memo->clear();
        memo->undo();
        memo->redo();
        memo->setText("z");
        QCOMPARE(changed.size(), 7);
        memo->selectAll(); // not a change of the text
        QCOMPARE(changed.size(), 7);
    }

    void selectLineShowsIt()
    {
        std::string lines;
        for (int i = 0; i < 2000; ++i)
            lines += "line " + std::to_string(i) + "\r\n";
        memo->appendLines(std::move(lines));
        memo->selectLine(1500);
        QCOMPARE(memo->selectedText(), QString("line 1500"));
        // The rectangle is in viewport coordinates, so lying inside the viewport proves that
        // selectLine() scrolled there; 2000 lines are far more than the box can show.
        const QRect rect = memo->characterRect(memo->model().lineStart(1500));
        QVERIFY(!rect.isEmpty());
        QVERIFY(memo->viewport()->rect().contains(rect));
    }

    void lastWrappedRowVisibleAfterCtrlEnd()
    {
        // 101 lines with a 225-character name wrap into several rows each.
        form->Edit5->setText(QString(225, 'n'));
        form->SpinEdit1->setText("1");
        form->Button5->click();
        form->Button1->click();
        QCOMPARE(memo->lineCount(), 102u);
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        // Scrolling may finish only after the event loop has run, so the test waits for the bar to
        // move before comparing it with its maximum.
        QTRY_VERIFY(memo->verticalScrollBar()->value() > 0);
        QCOMPARE(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
        const QRect viewport = memo->viewport()->rect();
        // The last character of the last line of text, on its last wrapped row.
        const std::size_t last = memo->model().lineEnd(100) - 1;
        const QRect lastRect = memo->characterRect(last);
        QVERIFY2(
            !lastRect.isEmpty() && viewport.contains(lastRect),
            qPrintable(QString("last character at %1,%2").arg(lastRect.x()).arg(lastRect.y())));
        // The cursor stands on the empty line below the last text, so both that line and the last
        // wrapped row have to fit in the view at the same time.
        QVERIFY(viewport.contains(memo->cursorRect()));
        // Ctrl+Home and PageDown reach the end too.
        QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(memo->verticalScrollBar()->value(), 0);
        // The limit of 1000 keeps a PageDown that no longer advances from hanging the test; the
        // comparison after the loop then reports it.
        for (int i = 0; i < 1000 && memo->model().cursor() < memo->model().size(); ++i)
            QTest::keyClick(memo, Qt::Key_PageDown);
        QCOMPARE(memo->model().cursor(), memo->model().size());
        QCOMPARE(memo->verticalScrollBar()->value(), memo->verticalScrollBar()->maximum());
    }

    // The first Make fills the box with short rows, and the second fills it again with long ones
    // after a Clear. Row counts kept from the first text would give the scroll bar a wrong range.
    void scrollBarFollowsRowsAfterClearAndMake()
    {
        form->Button1->click();
        form->Edit5->setText(QString(225, 'w'));
        form->SpinEdit1->setText("1");
        form->Button5->click();
        form->Button2->click();
        form->Button1->click();
        QTest::mouseClick(memo->viewport(), Qt::LeftButton, {}, QPoint(200, 150));
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        QScrollBar* bar = memo->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
        // The bar measures wrapped rows, not lines. With a page step of 20, for example, the
        // maximum has to be above 81.
        QVERIFY2(bar->maximum() > 101 - bar->pageStep(),
                 qPrintable(QString::number(bar->maximum())));
    }

    void upAndDownKeepTheColumnOnNonAsciiLines()
    {
        // The same characters on both lines, so the column in pixels is the column in characters.
        memo->setText(QString::fromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9x\r\n\xC3\xA9\xC3\xA9\xC3\xA9x"));
        // Each é takes two bytes, so after three of them the cursor is at 6. The first line is 7
        // bytes plus 2 for the line break, so the second starts at 9, and the same column there is
        // 9 + 6 = 15.
        memo->setCursorPosition(6); // after three é
        QTest::keyClick(memo, Qt::Key_Down);
        QCOMPARE(memo->model().cursor(), 9u + 6u);
        QTest::keyClick(memo, Qt::Key_Up);
        QCOMPARE(memo->model().cursor(), 6u);
    }

    // Selecting with the mouse is enough to fill the primary selection, without a copy command.
    // The middle click then inserts "two" at the clicked place, before the first character. Where
    // the platform has no such selection, the next test runs instead of this one.
    void primarySelection()
    {
        if (!QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no primary selection");
        memo->setText("one two");
        QTest::mouseDClick(memo->viewport(), Qt::LeftButton, {}, pointOf(5));
        QTest::mouseRelease(memo->viewport(), Qt::LeftButton, {}, pointOf(5));
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), QString("two"));
        QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, pointOf(0));
        QCOMPARE(memo->text(), QString("twoone two"));
    }

    void noPrimarySelectionWhereThePlatformHasNone()
    {
        if (QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has a primary selection");
        memo->setText("one two");
        // The ordinary clipboard is filled on purpose: a middle click that fell back to it would
        // insert "clip".
        QGuiApplication::clipboard()->setText("clip");
        QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, pointOf(0));
        QCOMPARE(memo->text(), QString("one two"));
    }

    void inputMethodCommit()
    {
        // Qt delivers input method events from the platform only to widgets with this attribute.
        // The events below are sent directly and would arrive without it, so it is checked on its
        // own.
        QVERIFY(memo->testAttribute(Qt::WA_InputMethodEnabled));
        QTest::keyClicks(memo, "caf");
        QInputMethodEvent preedit(QString::fromUtf8("\xC2\xB4"), {});
        QApplication::sendEvent(memo, &preedit);
        QCOMPARE(memo->text(), QString("caf")); // composing is not yet text
        // A commit event carries no composing text of its own, so it ends the composition and
        // inserts the final string in one step.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromUtf8("\xC3\xA9"));
        QApplication::sendEvent(memo, &commit);
        QCOMPARE(memo->text(), QString::fromUtf8("caf\xC3\xA9"));
        // The position is in UTF-16 units: "café" gives 4, although it takes 5 bytes in the model.
        // The cast calls the function through the public declaration in QWidget, which still
        // reaches an override in the box.
        QCOMPARE(static_cast<QWidget*>(memo)->inputMethodQuery(Qt::ImCursorPosition).toInt(), 4);
        QCOMPARE(static_cast<QWidget*>(memo)->inputMethodQuery(Qt::ImSurroundingText).toString(),
                 QString::fromUtf8("caf\xC3\xA9"));
        QVERIFY(static_cast<QWidget*>(memo)
                    ->inputMethodQuery(Qt::ImCursorRectangle)
                    .toRect()
                    .isValid());
        // The typed "caf" and the committed é form one undo step, so a single Ctrl+Z empties the
        // box.
        QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(memo->text(), QString());
    }

    void accessibleInterface()
    {
        // Qt keeps the interface in its own cache and frees it with the widget, so it must not be
        // deleted here.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(memo);
        QVERIFY(accessible);
        QCOMPARE(accessible->role(), QAccessible::EditableText);
        QVERIFY(accessible->state().editable);
        QVERIFY(accessible->state().multiLine);
        QAccessibleTextInterface* text = accessible->textInterface();
        QVERIFY(text);
        QVERIFY(accessible->editableTextInterface());

        form->Button1->click();
        const QString made = memo->text();
        const auto size = static_cast<int>(made.size());
        QCOMPARE(accessible->text(QAccessible::Value), made);
        QCOMPARE(text->characterCount(), size);
        QCOMPARE(text->text(0, 16), made.left(16));
        // Make adds its lines without moving the cursor, which stays at the start.
        QCOMPARE(text->cursorPosition(), 0);

        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        // One key event can carry several characters. These two are 3 bytes in UTF-8 but 2 UTF-16
        // units, so an interface that passed byte offsets through would report size + 3.
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier,
                        QString::fromUtf8("\xC3\xA9z"));
        QApplication::sendEvent(memo, &typed);
        QCOMPARE(text->characterCount(), size + 2);
        QCOMPARE(text->cursorPosition(), size + 2);
        QCOMPARE(text->text(size, size + 2), QString::fromUtf8("\xC3\xA9z"));
        QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(memo, Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(text->selectionCount(), 1);
        int start = -1, end = -1;
        // The start is the lower offset even though the selection was made backwards, with the
        // cursor at its front.
        text->selection(0, &start, &end);
        QCOMPARE(start, size);
        QCOMPARE(end, size + 2);
        const QRect rect = text->characterRect(size);
        QVERIFY(rect.isValid());
        // A round trip: characterRect() and offsetAtPoint() must use the same screen coordinates
        // and the same offsets.
        QCOMPARE(text->offsetAtPoint(rect.center()), size);

        accessible->editableTextInterface()->replaceText(size, size + 2, "!");
        QCOMPARE(memo->text(), made + "!");
        text->setSelection(0, 0, 3);
        QCOMPARE(memo->selectedText(), QString("obj"));
    }

    // A screen reader asks for the word, sentence and line at the caret after every key; at the
    // end of a text Qt's own search never returns. Every answer here must come back, with the
    // piece that ends at the caret, in UTF-16 offsets.
    void textAtTheCaretAnswers()
    {
        // One question to the text interface together with the answer it has to give.
        struct Asked {
            QAccessible::TextBoundaryType boundary;
            int side; // 0 at, -1 before, 1 after
            QString text;
            // The range of the answer in UTF-16 units, with the end exclusive; -1 for both means
            // that the offset lies outside the text.
            int start, end;
        };
        // What differs from the expected answer, or nothing.
        const auto mismatch = [](QWidget* widget, int offset, const Asked& asked) -> QString {
            QAccessibleTextInterface* text =
                QAccessible::queryAccessibleInterface(widget)->textInterface();
            if (!text)
                return widget->objectName() + " has no text interface";
            // No expected answer contains -9, so a call that leaves these two unset shows up as a
            // mismatch.
            int start = -9, end = -9;
            const QString answer =
                asked.side == 0  ? text->textAtOffset(offset, asked.boundary, &start, &end)
                : asked.side < 0 ? text->textBeforeOffset(offset, asked.boundary, &start, &end)
                                 : text->textAfterOffset(offset, asked.boundary, &start, &end);
            if (answer == asked.text && start == asked.start && end == asked.end)
                return {};
            return QString("%1 at %2, boundary %3, side %4: \"%5\" %6..%7")
                .arg(widget->objectName())
                .arg(offset)
                .arg(asked.boundary)
                .arg(asked.side)
                .arg(answer)
                .arg(start)
                .arg(end);
        };
        const auto ask = [&mismatch](QWidget* widget, int offset, const Asked& asked) {
            // The macro below returns from this lambda only. A failed row is recorded and the
            // remaining rows are still asked.
            const QString found = mismatch(widget, offset, asked);
            QVERIFY2(found.isEmpty(), qPrintable(found));
        };

        form->Button1->click();
        const QString made = memo->text();
        const auto size = static_cast<int>(made.size());
        // From the last "obj" to the end of the text, so the piece includes its line break.
        const QString lastLine = made.mid(made.lastIndexOf("obj"));
        const auto lastStart = static_cast<int>(size - lastLine.size());
        // After the last line break the caret stands on an empty line.
        const Asked atMemoEnd[] = {
            {QAccessible::CharBoundary, 0, "", size, size},
            {QAccessible::WordBoundary, 0, "", size, size},
            {QAccessible::SentenceBoundary, 0, "", size, size},
            {QAccessible::LineBoundary, 0, "", size, size},
            {QAccessible::ParagraphBoundary, 0, "", size, size},
            {QAccessible::NoBoundary, 0, made, 0, size},
            {QAccessible::WordBoundary, -1, "\r\n", size - 2, size},
            {QAccessible::LineBoundary, -1, lastLine, lastStart, size},
            {QAccessible::WordBoundary, 1, "", size, size},
        };
        for (const Asked& asked : atMemoEnd)
            ask(memo, size, asked);
        // An offset equal to the size is valid, being the cursor's place at the end; one more is
        // outside and gets no range.
        ask(memo, size + 1, {QAccessible::WordBoundary, 0, "", -1, -1});
        // The offset -2 stands for the cursor. Here that is still 0 after Make, so the answer is
        // the first line with its line break.
        ask(memo, -2,
            {QAccessible::LineBoundary, 0, made.left(made.indexOf('\n') + 1), 0,
             static_cast<int>(made.indexOf('\n') + 1)});

        // Typed into single-line fields, the caret at the end of what was typed.
        const auto typeInto = [](QLineEdit* field, const QString& typed) {
            // The default text is selected first so that typing replaces it, and real key events
            // leave the cursor behind the last character.
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, typed);
        };
        typeInto(form->Edit1, "12.5");
        // Without a line break at the end, the cursor belongs to the piece that ends there, except
        // for a single character, where nothing is left. The point is a word of its own: "12", "."
        // and "5" lie at 0 to 2, 2 to 3 and 3 to 4.
        const Asked atEditEnd[] = {
            {QAccessible::CharBoundary, 0, "", 4, 4},
            {QAccessible::WordBoundary, 0, "5", 3, 4},
            {QAccessible::SentenceBoundary, 0, "12.5", 0, 4},
            {QAccessible::LineBoundary, 0, "12.5", 0, 4},
            {QAccessible::ParagraphBoundary, 0, "12.5", 0, 4},
            {QAccessible::NoBoundary, 0, "12.5", 0, 4},
            {QAccessible::WordBoundary, -1, ".", 2, 3},
            {QAccessible::CharBoundary, -1, "5", 3, 4},
            {QAccessible::WordBoundary, 1, "", 4, 4},
        };
        for (const Asked& asked : atEditEnd)
            ask(form->Edit1, 4, asked);
        ask(form->Edit1, -2, {QAccessible::WordBoundary, 0, "5", 3, 4});
        ask(form->Edit1, 5, {QAccessible::LineBoundary, 0, "", -1, -1});

        typeInto(form->SpinEdit1, "-17");
        // The minus sign is a separate word, so the word at the end is "17" from 1 to 3, while the
        // sentence is the whole field.
        ask(form->SpinEdit1, 3, {QAccessible::WordBoundary, 0, "17", 1, 3});
        ask(form->SpinEdit1, 3, {QAccessible::SentenceBoundary, 0, "-17", 0, 3});

        // Offsets count UTF-16 units: é is one, the clef two.
        form->Edit5->setText(QString::fromUtf8("\xC3\xA9t\xC3\xA9 \xF0\x9D\x84\x9E ok"));
        ask(form->Edit5, 9, {QAccessible::WordBoundary, 0, "ok", 7, 9});
        ask(form->Edit5, 4,
            {QAccessible::WordBoundary, 0, QString::fromUtf8("\xF0\x9D\x84\x9E"), 4, 6});
        ask(form->Edit5, 1,
            {QAccessible::WordBoundary, 0, QString::fromUtf8("\xC3\xA9t\xC3\xA9"), 0, 3});
        ask(form->Edit5, 3,
            {QAccessible::CharBoundary, 1, QString::fromUtf8("\xF0\x9D\x84\x9E"), 4, 6});
    }

    void singleLineFieldsAreEditableText()
    {
        // The cast gives both elements of the list the same type, which the loop needs.
        for (QLineEdit* field : {form->Edit1, static_cast<QLineEdit*>(form->SpinEdit2)}) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(field);
            QCOMPARE(accessible->role(), QAccessible::EditableText);
            QVERIFY(accessible->state().editable);
            QAccessibleTextInterface* text = accessible->textInterface();
            QVERIFY(text);
            field->setText("0 12");
            QCOMPARE(accessible->text(QAccessible::Value), QString("0 12"));
            QCOMPARE(text->characterCount(), 4);
            text->setSelection(0, 2, 4);
            QCOMPARE(field->selectedText(), QString("12"));
            int start = -1, end = -1;
            text->selection(0, &start, &end);
            QCOMPARE(start, 2);
            QCOMPARE(end, 4);
            text->setCursorPosition(1);
            QCOMPARE(text->cursorPosition(), 1);
            // The edits build on each other: "0 12" becomes "34 12", inserting at 5 adds a digit
            // at the end, and deleting 2 to 3 removes the space. The end offset is exclusive.
            accessible->editableTextInterface()->replaceText(0, 1, "34");
            QCOMPARE(field->text(), QString("34 12"));
            accessible->editableTextInterface()->insertText(5, "5");
            QCOMPARE(field->text(), QString("34 125"));
            accessible->editableTextInterface()->deleteText(2, 3);
            QCOMPARE(field->text(), QString("34125"));
            const QRect rect = text->characterRect(2);
            QVERIFY(rect.isValid());
            // A point just inside the left edge is nearest to the boundary before character 2. The
            // centre would lie halfway to the next one and could give 3.
            QCOMPARE(text->offsetAtPoint(QPoint(rect.left() + 1, rect.center().y())), 2);
        }
    }

    void everyControlHasAnAccessibleName()
    {
        const QList<QWidget*> widgets = form->findChildren<QWidget*>();
        int checked = 0;
        for (QWidget* widget : widgets) {
            // Skips labels, parts that take no focus and widgets whose names start in lower case,
            // as Qt's internal ones do. The test for an empty name must stay first, because
            // front() needs at least one character.
            if (widget->objectName().isEmpty() || qobject_cast<QLabel*>(widget) ||
                widget->focusPolicy() == Qt::NoFocus || !widget->objectName().front().isUpper())
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            QVERIFY(accessible);
            QVERIFY2(!accessible->text(QAccessible::Name).trimmed().isEmpty(),
                     qPrintable(widget->objectName() + " has no accessible name"));
            ++checked;
        }
        // Without a lower limit the test would pass if the filter above let nothing through.
        // Adjust the number when named controls are removed from the window.
        QVERIFY(checked >= 26);
        const auto name = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(name(form->Edit1), QString("Dist From"));
        QCOMPARE(name(form->SpinEdit1), QString("Count"));
        QCOMPARE(name(form->Button1), QString("Make"));
        QCOMPARE(name(form->Memo2), QString("Objects list"));
    }

    void partsWithoutTextAreNamedAndDescribed()
    {
        const auto accessible = [](QWidget* widget) {
            return QAccessible::queryAccessibleInterface(widget);
        };
        // The visible text is a bare sign that means little when read aloud, so the accessible
        // name has to differ from it.
        QCOMPARE(form->Button7->text(), QString("<"));
        QCOMPARE(accessible(form->Button7)->text(QAccessible::Name), QString("Carry over"));
        QVERIFY(accessible(form->Button7)
                    ->text(QAccessible::Description)
                    .contains("the end becomes the next start"));
        for (TSpinEdit* spin : {form->SpinEdit1, form->SpinEdit2}) {
            QCOMPARE(accessible(spin->upButton())->text(QAccessible::Name), QString("Up"));
            QCOMPARE(accessible(spin->downButton())->text(QAccessible::Name), QString("Down"));
            QCOMPARE(accessible(spin->upButton())->text(QAccessible::Description),
                     QString("Adds 1 to the value"));
            QCOMPARE(accessible(spin->downButton())->text(QAccessible::Description),
                     QString("Subtracts 1 from the value"));
            // Pressed through the interface, as a screen reader presses them.
            spin->setText("5");
            // The press goes through the action interface and need not have taken effect when
            // doAction() returns, so the new value is waited for.
            accessible(spin->upButton())
                ->actionInterface()
                ->doAction(QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(spin->text(), QString("6"));
        }
    }

    void errorBoxShowsMarkupAsTyped()
    {
        // Takes out the hook set in init() so that the real message box opens.
        ErrorBox::setHook({});
        // Starts as the opposite of what is expected, so the test also fails if no box ever
        // appears.
        Qt::TextFormat format = Qt::RichText;
        QString text;
        // The click on Make does not return while the box is open, so only a timer served by the
        // box's own event loop can read and close it. It has to be started before the click. It is
        // declared after the variables the lambda refers to and is therefore destroyed before
        // them.
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                poll.stop();
                format = box->textFormat();
                text = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        poll.start(20);
        form->Edit1->setText("<b>bold</b>");
        form->Button1->click();
        QCOMPARE(format, Qt::PlainText);
        QCOMPARE(text, QString("'<b>bold</b>' is not a valid floating point value."));
    }

    void labelsShowFileNamesAsTyped()
    {
        // A QLabel left at its default format guesses whether its text is markup, and a file name
        // with tags in it would then be shown formatted instead of as written.
        for (QLabel* label : form->findChildren<QLabel*>())
            if (label->objectName().startsWith("Label"))
                QVERIFY2(label->textFormat() == Qt::PlainText, qPrintable(label->objectName()));
    }
};

// Creates the QApplication and runs the slots in the order they are declared. The moc output is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_MAIN(TMemoTest)
#include "MemoTest.moc"
