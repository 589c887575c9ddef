/*
 * Checks the screen helpers: the bottom-bar position rule in twips and placing a bar widget by it.
 * It also covers FieldFocus highlighting, where Enter moves forward and Up or Left moves back
 * between line edits. ScreenRegistry is checked keeping one instance per form name, either in an
 * MDI area or as a top-level window, and the font substitutes are checked last. Forms are shown
 * and the test waits for an active window before moving the focus. Registry unloads delete through
 * deferred deletes, which flushDeletes delivers so a QPointer can be checked for null.
 */
#include "platform/fonts/font_substitutes.h"
#include "platform/widgets/bottom_bar.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/screen_registry.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QFontInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Delivers pending deleteLater events at once, as no event loop runs between the steps of a test.
void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestScreenKit : public QObject {
    Q_OBJECT
private slots:
    // All values are twips. By these rows the bar's top is 300 above the form's bottom but never
    // above 4605: 7440 - 555 - 300 = 6585, 5460 gives exactly 4605, 5461 gives 4606, 3000 stays at
    // 4605, 12000 - 4605 - 300 = 7095 and 9510 - 4605 - 300 = 4605.
    void bottomBar_data()
    {
        QTest::addColumn<int>("formHeight");
        QTest::addColumn<int>("barHeight");
        QTest::addColumn<int>("top");
        QTest::newRow("tall form") << 7440 << 555 << 6585;
        QTest::newRow("exactly at the limit") << 5460 << 555 << 4605;
        QTest::newRow("one twip above the limit") << 5461 << 555 << 4606;
        QTest::newRow("short form") << 3000 << 555 << 4605;
        QTest::newRow("report menu bar by widths") << 12000 << 4605 << 7095;
        QTest::newRow("narrow report menu") << 9510 << 4605 << 4605;
    }

    void bottomBar()
    {
        QFETCH(int, formHeight);
        QFETCH(int, barHeight);
        QFETCH(int, top);
        QCOMPARE(bottomBarTop(formHeight, barHeight), top);
    }

    // At 15 twips per pixel the bar's top becomes (7440 - 555 - 300) / 15 = 439 pixels with its x
    // of 24 kept; a 200-pixel form is below the limit, so the top stays at 4605 / 15 = 307.
    void placeBottomBarMovesOnlyTheTop()
    {
        QWidget form;
        form.resize(646, 496); // 9690 x 7440 twips
        auto* bar = new QWidget(&form);
        bar->setGeometry(24, 10, 227, 37); // 3405 x 555
        placeBottomBar(bar);
        QCOMPARE(bar->pos(), QPoint(24, (7440 - 555 - 300) / 15));
        form.resize(646, 200);
        placeBottomBar(bar);
        QCOMPARE(bar->y(), 4605 / 15);
    }

    void fieldsHighlightAndMove()
    {
        QWidget form;
        auto* a1 = new QLineEdit(QStringLiteral("0012"), &form);
        auto* a2 = new QLineEdit(QStringLiteral("山田"), &form);
        auto* a3 = new QLineEdit(QStringLiteral("ヤマダ"), &form);
        // The focus stop sits at a negative x, off the visible form, and carries the object name
        // toubotan.
        auto* stop = makeFocusStop(&form);
        QCOMPARE(stop->objectName(), QStringLiteral("toubotan"));
        QVERIFY(stop->x() < 0);
        FieldFocus focus;
        // Only the three fields are highlighted; the stop is chained but not highlighted, which
        // the Base check on the stop relies on.
        for (QLineEdit* e : {a1, a2, a3})
            focus.highlight(e);
        // The chain's order decides where Enter goes forward and where Up goes back.
        focus.chain({a1, a2, a3, stop});
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form, test_waits::untilHangMs()));
        // The default Base colour, to check that a field gets it back when it loses the focus.
        const QColor window = QApplication::palette(a1).color(QPalette::Base);

        a1->setFocus();
        QCOMPARE(a1->palette().color(QPalette::Base), FieldFocus::focusColour());
        QCOMPARE(FieldFocus::focusColour(), QColor(240, 240, 255));
        // Gaining the focus selects the field's whole text.
        QCOMPARE(a1->selectedText(), QStringLiteral("0012"));

        QTest::keyClick(a1, Qt::Key_Return);
        QVERIFY(a2->hasFocus());
        QCOMPARE(a1->palette().color(QPalette::Base), window);
        QCOMPARE(a2->selectedText(), QStringLiteral("山田"));
        QCOMPARE(a1->text(), QStringLiteral("0012")); // Enter typed nothing
        // Return and Enter both move forward along the chain.
        QTest::keyClick(a2, Qt::Key_Enter);
        QTest::keyClick(a3, Qt::Key_Return);
        QVERIFY(stop->hasFocus());
        QCOMPARE(a3->palette().color(QPalette::Base), window);
        QCOMPARE(stop->palette().color(QPalette::Base), window); // not highlighted

        // Up walks the chain backwards, from the stop as well as from a field.
        QTest::keyClick(stop, Qt::Key_Up);
        QVERIFY(a3->hasFocus());
        QTest::keyClick(a3, Qt::Key_Up);
        QTest::keyClick(a2, Qt::Key_Up);
        QVERIFY(a1->hasFocus());
        QTest::keyClick(a1, Qt::Key_Up); // the first field keeps the focus
        QVERIFY(a1->hasFocus());

        // Left is not a back key here: it moves the caret only.
        a2->setFocus();
        QTest::keyClick(a2, Qt::Key_Home);
        QTest::keyClick(a2, Qt::Key_Left);
        QVERIFY(a2->hasFocus());
    }

    // With BackOnLeft, Left moves back only when the whole text is selected or the caret is at
    // position 0; otherwise it moves the caret as usual.
    void leftMovesBackOnlyFromTheStart()
    {
        QWidget form;
        auto* name = new QLineEdit(&form);
        auto* number = new QLineEdit(QStringLiteral("123"), &form);
        FieldFocus focus;
        focus.setBackKeys(FieldFocus::BackOnLeft);
        focus.highlight(number);
        // onBack names the field to go back to from number, without a chain.
        focus.onBack(number, name);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form, test_waits::untilHangMs()));

        number->setFocus();
        QVERIFY(number->hasSelectedText());
        QTest::keyClick(number, Qt::Key_Left); // all selected: back
        QVERIFY(name->hasFocus());

        number->setFocus();
        // With the caret at 2 in "123", one Left moves it to 1 and a second to 0; only the third
        // Left, at the start, moves back.
        number->setCursorPosition(2);
        QTest::keyClick(number, Qt::Key_Left); // the caret moves
        QVERIFY(number->hasFocus());
        QCOMPARE(number->cursorPosition(), 1);
        QTest::keyClick(number, Qt::Key_Left);
        QTest::keyClick(number, Qt::Key_Left); // now at the start: back
        QVERIFY(name->hasFocus());
        QTest::keyClick(name, Qt::Key_Up); // Up is not a back key here
        QVERIFY(name->hasFocus());
    }

    // Each name maps to a factory. show builds the form on first use, names it after the key, puts
    // it in an MDI subwindow and emits activated. A later show of the same name returns the same
    // widget and brings it to the front.
    void registryKeepsOneInstancePerForm()
    {
        QMainWindow main;
        auto* area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(900, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main, test_waits::untilHangMs()));
        ScreenRegistry reg;
        reg.setMdiArea(area);
        // Counts factory calls, to prove that a repeated show reuses the form.
        int made = 0;
        reg.registerForm(QStringLiteral("mst_00"), [&] {
            ++made;
            auto* w = new QWidget;
            w->resize(400, 300);
            return w;
        });
        reg.registerForm(QStringLiteral("mst_kinsyu"), [] { return new QWidget; });
        QSignalSpy activated(&reg, &ScreenRegistry::activated);

        QVERIFY(!reg.isLoaded(QStringLiteral("mst_00")));
        QWidget* first = reg.show(QStringLiteral("mst_00"));
        QVERIFY(first);
        QCOMPARE(first->objectName(), QStringLiteral("mst_00"));
        QCOMPARE(reg.show(QStringLiteral("mst_00")), first);
        QCOMPARE(made, 1);
        QCOMPARE(area->subWindowList().size(), 1);
        QVERIFY(activated.count() >= 1);
        QCOMPARE(activated.last().at(0).value<QWidget*>(), first);

        // A child screen has no close box, no system menu, and its form's size.
        QMdiSubWindow* sub = area->subWindowList().first();
        QCOMPARE(sub->widget(), first);
        QVERIFY(!(sub->windowFlags() & Qt::WindowCloseButtonHint));
        QVERIFY(!sub->systemMenu());
        QCOMPARE(first->size(), QSize(400, 300));

        reg.show(QStringLiteral("mst_kinsyu"));
        // After the second show loaded lists both names.
        QCOMPARE(reg.loaded(), QStringList({"mst_00", "mst_kinsyu"}));
        QCOMPARE(area->activeSubWindow()->widget(), reg.form(QStringLiteral("mst_kinsyu")));
        reg.show(QStringLiteral("mst_00")); // to the front again
        QCOMPARE(area->activeSubWindow()->widget(), first);

        // Unload destroys; unloading again does nothing; a new show makes a new one.
        QPointer<QWidget> gone = first;
        // unload hides the form at once and deletes it later, so the QPointer clears only after
        // flushDeletes, and only one subwindow remains.
        reg.unload(QStringLiteral("mst_00"));
        QVERIFY(!reg.isLoaded(QStringLiteral("mst_00")));
        QVERIFY(!first->isVisible());
        // Unloading a name that is not loaded, or one never registered, does nothing.
        reg.unload(QStringLiteral("mst_00"));
        reg.unload(QStringLiteral("not_a_form"));
        flushDeletes();
        QVERIFY(gone.isNull());
        QCOMPARE(area->subWindowList().size(), 1);
        QWidget* second = reg.show(QStringLiteral("mst_00"));
        QVERIFY(second);
        QCOMPARE(made, 2);
        QVERIFY(reg.isLoaded(QStringLiteral("mst_00")));

        // A form that unloads itself from its own handler and shows another.
        connect(second, &QObject::objectNameChanged, &reg, [&reg] {
            reg.unload(QStringLiteral("mst_00"));
            reg.show(QStringLiteral("mst_kinsyu"));
        });
        // Renaming fires the handler, which unloads this very form while it is inside its own
        // signal; the form is reported unloaded at once and deleted only when the deferred deletes
        // are delivered.
        second->setObjectName(QStringLiteral("mst_00x"));
        QVERIFY(!reg.isLoaded(QStringLiteral("mst_00")));
        flushDeletes();
        QCOMPARE(reg.loaded(), QStringList({"mst_kinsyu"}));

        // An unregistered name gives nullptr.
        QCOMPARE(reg.show(QStringLiteral("unknown")), nullptr);
    }

    void topLevelFormsAreWindows()
    {
        ScreenRegistry reg;
        // A TopLevel form is shown as a window of its own, so this registry needs no MDI area.
        reg.registerForm(QStringLiteral("fir_start"), [] { return new QWidget; }, ScreenRegistry::Kind::TopLevel);
        QWidget* w = reg.show(QStringLiteral("fir_start"));
        QVERIFY(w->isWindow());
        QVERIFY(w->isVisible());
        // Its close box unloads it.
        QPointer<QWidget> p = w;
        // Closing the window unloads the form and deletes it later; the name can then be shown
        // again.
        w->close();
        flushDeletes();
        QVERIFY(p.isNull());
        QVERIFY(!reg.isLoaded(QStringLiteral("fir_start")));
        QVERIFY(reg.show(QStringLiteral("fir_start")));
        reg.unload(QStringLiteral("fir_start"));
        flushDeletes();
    }

    void fontSubstitutes()
    {
        // After installing, fonts asked for by these family names resolve to the Noto CJK
        // families, which must be present on the machine for the checks to pass.
        installFontSubstitutes();
        QCOMPARE(QFontInfo(QFont(QStringLiteral("ＭＳ Ｐゴシック"))).family(), QStringLiteral("Noto Sans CJK JP"));
        QCOMPARE(QFontInfo(QFont(QStringLiteral("ＭＳ 明朝"))).family(), QStringLiteral("Noto Serif CJK JP"));
    }
};

QTEST_MAIN(TestScreenKit)
#include "test_screen_kit.moc"
