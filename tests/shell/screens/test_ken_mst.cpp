/*
 * Tests the master search dialog ken_mst, reached through run_master_search(kind), which shows the
 * dialog, waits until it closes and returns the picked number. Because that call blocks, search()
 * queues the test's actions on a zero-delay timer so they run inside its wait, and a guard timer
 * closes the dialog if it is still open after the hang limit. initTestCase seeds three employees
 * into the comsys database and shows a main window with an MDI area; these persist across tests.
 * Kind 3 is the employee master, 2 a master with an extra field and 1 a master the fixture lacks.
 */
#include "shell/master_search.h"
#include "shell/screens/master_search.h"

#include "platform/widgets/flex_grid.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "platform/twips.h"
#include "shell/shared_state.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/waits.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

ken_mst* openDialog()
{
    // Only a visible top-level ken_mst counts, so a closed but still-living dialog is not
    // returned.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<ken_mst*>(w); d && d->isVisible())
            return d;
    return nullptr;
}

void clickCell(FlexGrid* g, int row, int col)
{
    // The cell centre is in grid coordinates; the click goes to the child widget under it, in that
    // child's own coordinates.
    const QPoint p = g->cellRect(row, col).center();
    QWidget* w = g->childAt(p);
    // QVERIFY returns from this helper on failure, so no click is sent to a null widget.
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(g, p));
}

void key(QWidget* w, Qt::Key k)
{
    QTest::keyClick(w, k);
}

QStringList letterRow(const ken_mst* d)
{
    QStringList out;
    // Row 2 of hyou_go holds the five letters currently offered, one per column.
    for (int c = 0; c < 5; ++c)
        out << d->hyou_go->textMatrix(2, c);
    return out;
}

QStringList numbersShown(const ken_mst* d)
{
    QStringList out;
    // Row 0 is the heading, so numbers are read from row 1 on, in column 1.
    for (int r = 1; r < d->hyou->rows(); ++r)
        out << d->hyou->textMatrix(r, 1);
    return out;
}

} // namespace

class TestKenMst : public QObject {
    Q_OBJECT

    FixtureTree* tree_ = nullptr;
    QMainWindow* main_ = nullptr;

    // Opens the dialog for a kind, runs act on it while run_master_search
    // waits, and returns what the search returned.
    QString search(int kind, const std::function<void(ken_mst*)>& act)
    {
        bool acted = false;
        // The zero-delay timer fires only once run_master_search's wait is running, so the dialog
        // is already shown when openDialog looks for it.
        QTimer::singleShot(0, [&] {
            ken_mst* d = openDialog();
            QVERIFY(d);
            WQ_WAIT_UNTIL(d->isActiveWindow(), QStringLiteral("the dialog active"));
            act(d);
            acted = true;
        });
        // A dialog left open would wait for ever: closed on a hang.
        QTimer guard;
        guard.setSingleShot(true);
        // Closing the dialog on a hang lets run_master_search return, so the test fails instead of
        // blocking.
        connect(&guard, &QTimer::timeout, [] {
            if (ken_mst* d = openDialog())
                d->close();
        });
        guard.start(test_waits::untilHangMs());
        const QString result = run_master_search(kind);
        // QVERIFY and WQ_WAIT_UNTIL return from the enclosing function with no value, so they are
        // wrapped in void lambdas inside this QString-returning method. An inactive guard means it
        // already fired.
        [&] { QVERIFY2(guard.isActive(), qPrintable(test_waits::hangMessage(QStringLiteral("the dialog to close")))); }();
        [&] { QVERIFY(acted); }();
        // The dialog must be gone, so the next search does not find it.
        [&] { WQ_WAIT_UNTIL(!openDialog(), QStringLiteral("the dialog gone")); }();
        return result;
    }

private slots:
    void initTestCase()
    {
        tree_ = new FixtureTree;
        shared().server_root = tree_->root();
        shared().local_root = tree_->root();
        Db db = tree_->comsys();
        // Columns are system number, employee number, name and kana.
        const auto add = [&db](int sys, const Value& no, const Value& name, const Value& kana) {
            db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名","フリガナ") VALUES (?,?,?,?))"),
                    {sys, no, name, kana});
        };
        add(3, "003", "山田太郎", "ヤマダタロウ");
        // The number keeps its blanks so that tests can tell a returned cell text from a trimmed
        // one.
        add(1, " 001 ", "山田花子", "ヤマダハナコ");
        add(2, "002", "蒲生", "ガモウ");

        main_ = new QMainWindow;
        auto* area = new QMdiArea;
        main_->setCentralWidget(area);
        screens().setMdiArea(area);
        main_->setGeometry(100, 120, 900, 700);
        main_->show();
        QVERIFY(QTest::qWaitForWindowActive(main_, test_waits::untilHangMs()));
    }

    void cleanupTestCase()
    {
        delete main_;
        delete tree_;
    }

    void opensBesideTheMainWindow()
    {
        search(3, [this](ken_mst* d) {
            // Twips are converted to pixels, so the dialog sits 1000 by 200 twips from the main
            // window's frame corner.
            QCOMPARE(d->pos(), main_->frameGeometry().topLeft() + QPoint(twips::toPixels(1000), twips::toPixels(200)));
            QCOMPARE(d->midasi->text(), QStringLiteral("社員マスター"));
            // Before any search the grid holds the heading and one empty row.
            QCOMPARE(d->hyou->rows(), 2);
            QCOMPARE(d->hyou->textMatrix(0, 1), QStringLiteral("番　号"));
            QVERIFY(d->kenatai[0]->hasFocus());
            QVERIFY(!d->kenatai[3]->isVisibleTo(d));
            // Emitting clicked directly runs the end button's handler without a mouse event.
            d->botan[0]->clicked();
        });
    }

    void picksARecord_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("byEnter");
        QTest::addColumn<QString>("result");
        // A click returns the number as shown, blanks included; Enter returns it trimmed, so only
        // row 1 differs between the two.
        QTest::newRow("click: as shown") << "山田" << 1 << false << " 001 ";
        QTest::newRow("Enter: spaces removed") << "山田" << 1 << true << "001";
        QTest::newRow("second row") << "山田" << 2 << false << "003";
        QTest::newRow("Enter on the second row") << "山田" << 2 << true << "003";
    }

    void picksARecord()
    {
        QFETCH(QString, name);
        QFETCH(int, row);
        QFETCH(bool, byEnter);
        QFETCH(QString, result);
        const QString got = search(3, [&](ken_mst* d) {
            d->kenatai[0]->setText(name);
            // F1 in the name box runs the search; both Yamadas match, " 001 " first.
            key(d->kenatai[0], Qt::Key_F1);
            QCOMPARE(numbersShown(d), (QStringList{" 001 ", "003"}));
            QCOMPARE(d->hyou->textMatrix(1, 0), QStringLiteral("1"));
            QCOMPARE(d->hyou->textMatrix(2, 3), QStringLiteral("3"));
            // Focus moves into the grid or a child of it, on row 1.
            QVERIFY(d->hyou->hasFocus() || d->hyou->isAncestorOf(QApplication::focusWidget()));
            QCOMPARE(d->hyou->row(), 1);
            if (byEnter) {
                // From row 1 Down is pressed once per row until the wanted row.
                for (int r = d->hyou->row(); r < row; ++r)
                    key(QApplication::focusWidget(), Qt::Key_Down);
                QCOMPARE(d->hyou->row(), row);
                key(QApplication::focusWidget(), Qt::Key_Return);
            } else {
                clickCell(d->hyou, row, 2);
            }
        });
        QCOMPARE(got, result);
        QCOMPARE(shared().master_search_result, result);
    }

    void closesWithoutAPick_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("end button") << 0;
        QTest::newRow("main window activated") << 1;
        QTest::newRow("close box") << 2;
    }

    void closesWithoutAPick()
    {
        QFETCH(int, how);
        const QString got = search(3, [&](ken_mst* d) {
            d->kenatai[0]->setText(QStringLiteral("山田"));
            key(d->kenatai[0], Qt::Key_F1);
            if (how == 0) {
                const QPoint p = d->botan[0]->rect().center();
                QTest::mouseClick(d->botan[0], Qt::LeftButton, {}, p);
            } else if (how == 1) {
                // Activating the main window also closes the dialog, with no pick.
                main_->activateWindow();
            } else {
                d->close();
            }
        });
        QCOMPARE(got, QString());
    }

    void emptyResults()
    {
        // No match: only the heading row, the focus back in the name box, and
        // a click on the grid picks nothing.
        QString got = search(3, [](ken_mst* d) {
            // A name that matches no employee.
            d->kenatai[0]->setText(QStringLiteral("'*"));
            key(d->kenatai[0], Qt::Key_F1);
            QCOMPARE(d->hyou->rows(), 1);
            QVERIFY(d->kenatai[0]->hasFocus());
            // Return on an empty grid picks nothing and the dialog stays open.
            key(d->hyou, Qt::Key_Return);
            QVERIFY(d->isVisible());
            d->botan[0]->clicked();
        });
        QCOMPARE(got, QString());

        // A master this installation lacks lists one empty row; picking it
        // returns "" and closes.
        got = search(1, [](ken_mst* d) {
            QCOMPARE(d->midasi->text(), QStringLiteral("顧客マスター"));
            // For a master the fixture lacks, the search lists one empty row; clicking it returns
            // an empty string and closes the dialog.
            d->botan[1]->clicked();
            QCOMPARE(d->hyou->rows(), 2);
            clickCell(d->hyou, 1, 1);
        });
        QCOMPARE(got, QString());
    }

    void kanaPicker()
    {
        search(3, [](ken_mst* d) {
            // Before any row head is picked, the switch only changes its caption and the row stays
            // blank.
            d->mojikirikae->click(); // before any row head
            QCOMPARE(letterRow(d), QStringList(5, QStringLiteral("　")));
            QCOMPARE(d->mojikirikae->text(), QStringLiteral("濁音"));

            // Picking a row head shows that row's letters and resets the switch to 通常.
            clickCell(d->hyou_go, 1, 0); // は
            QCOMPARE(letterRow(d).join(QString()), QStringLiteral("はひふへほ"));
            QCOMPARE(d->mojikirikae->text(), QStringLiteral("通常"));
            // Each click advances 濁音, 半濁音, 小文字, 通常 and back; the は row has no small forms, so that
            // step shows five blanks.
            const QStringList cycle{"ばびぶべぼ", "ぱぴぷぺぽ", "　　　　　", "はひふへほ"};
            const QStringList captions{"濁音", "半濁音", "小文字", "通常"};
            for (int i = 0; i < 4; ++i) {
                d->mojikirikae->click();
                QCOMPARE(letterRow(d).join(QString()), cycle[i]);
                QCOMPARE(d->mojikirikae->text(), captions[i]);
            }

            clickCell(d->hyou_go, 0, 1); // か, then 濁音
            d->mojikirikae->click();
            clickCell(d->hyou_go, 2, 0); // が
            // The picked letter goes into the kana box as katakana and runs a search, which
            // matches only employee 002.
            QCOMPARE(d->kenatai[2]->text(), QStringLiteral("ガ"));
            QCOMPARE(numbersShown(d), QStringList{"002"});

            // An empty slot adds nothing and searches again.
            d->kenatai[2]->setText(QStringLiteral("ヤマダ"));
            d->mojikirikae->click(); // 半濁音: five blanks
            // The か row has no 半濁音 forms, so this slot is blank.
            clickCell(d->hyou_go, 2, 3);
            QCOMPARE(d->kenatai[2]->text(), QStringLiteral("ヤマダ"));
            QCOMPARE(numbersShown(d), (QStringList{" 001 ", "003"}));
            d->botan[0]->clicked();
        });
    }

    void keyboard_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("employees") << 3;
        QTest::newRow("products") << 2;
    }

    void keyboard()
    {
        QFETCH(int, kind);
        search(kind, [&](ken_mst* d) {
            const bool priced = kind == 2;
            // Only kind 2 shows the fourth box, its label and its frame.
            QCOMPARE(d->kenatai[3]->isVisibleTo(d), priced);
            QCOMPARE(d->lab[2]->isVisibleTo(d), priced);
            QCOMPARE(d->Shape1[2]->isVisibleTo(d), priced);

            key(d->kenatai[0], Qt::Key_Return);
            QVERIFY(d->kenatai[1]->hasFocus());
            // With the box's whole text selected, Left moves focus back instead of moving the
            // cursor.
            key(d->kenatai[1], Qt::Key_Left); // everything selected: back
            QVERIFY(d->kenatai[0]->hasFocus());
            key(d->kenatai[0], Qt::Key_Return);
            key(d->kenatai[1], Qt::Key_Return);
            QVERIFY(d->kenatai[2]->hasFocus());
            key(d->kenatai[2], Qt::Key_Return);
            // Return from the last visible box moves on to trnbotan.
            QWidget* next = priced ? static_cast<QWidget*>(d->kenatai[3]) : d->trnbotan;
            QVERIFY(next->hasFocus());
            if (priced) {
                key(d->kenatai[3], Qt::Key_Return);
                QVERIFY(d->trnbotan->hasFocus());
            }
            QTest::keyClicks(d->trnbotan, "ab");
            // Typing letters on trnbotan changes none of its text.
            QCOMPARE(d->trnbotan->text(), QString());
            key(d->trnbotan, Qt::Key_Left);
            QVERIFY(d->kenatai[priced ? 3 : 2]->hasFocus());
            if (!priced) {
                // The search from the focus stop, then Up from the first row.
                d->trnbotan->setFocus();
                // Return there with all boxes empty lists every employee: the heading plus three
                // rows.
                key(d->trnbotan, Qt::Key_Return);
                QCOMPARE(d->hyou->rows(), 4);
                // Up from the first row moves focus back to kenatai[1].
                key(QApplication::focusWidget(), Qt::Key_Up);
                QVERIFY(d->kenatai[1]->hasFocus());
            }
            d->botan[0]->clicked();
        });
    }
};

QTEST_MAIN(TestKenMst)
#include "test_ken_mst.moc"
