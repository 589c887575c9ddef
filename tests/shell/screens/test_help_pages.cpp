#include "platform/paths.h"
#include "shell/help_pages.h"
#include "shell/screens/help_open.h"
#include "shell/shared_state.h"
#include "tests/support/browser_stub.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

class TestHelpPages : public QObject {
    Q_OBJECT
    BrowserStub browser;
private slots:
    // QtTest calls init before each test function and each data row, so opened only holds the URLs
    // of the current case.
    void init() { browser.opened.clear(); }

    void pageTable_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("chouno");
        // The page column is compared after value_or(QString()), so an empty cell here stands for
        // a nullopt result.
        QTest::addColumn<QString>("page"); // empty: nothing is opened
        QTest::newRow("ent_ridavi") << "ent_ridavi" << "" << "002-0.htm";
        QTest::newRow("mst_kinjikan") << "mst_kinjikan" << "" << "001-3-03.htm";
        QTest::newRow("mst_kinsyu") << "mst_kinsyu" << "" << "001-3-02.htm";
        QTest::newRow("mst_kintype") << "mst_kintype" << "" << "001-3-04.htm";
        QTest::newRow("mst_syain") << "mst_syain" << "" << "001-3-01.htm";
        QTest::newRow("mst_kihon") << "mst_kihon" << "" << "001-3-06.htm";
        QTest::newRow("mst_kyuka") << "mst_kyuka" << "" << "001-3-05.htm";
        QTest::newRow("fir_start") << "fir_start" << "" << "001-1.htm";
        QTest::newRow("master menu") << "mst_00" << "" << "index.html";
        QTest::newRow("information window") << "info" << "" << "index.html";
        // The lookup matches case exactly: the upper-case name is treated like an unknown form and
        // gets the index page.
        QTest::newRow("names are case-sensitive") << "MST_SYAIN" << "" << "index.html";
        QTest::newRow("report 1") << "syu_01" << "1" << "003-1-01.htm";
        QTest::newRow("report 2") << "syu_01" << "2" << "003-1-02.htm";
        QTest::newRow("report 3") << "syu_01" << "3" << "003-1-03.htm";
        // The numbers do not map in order: 4 gives page 05, 5 gives 06 and 6 gives 04.
        QTest::newRow("report 4") << "syu_01" << "4" << "003-1-05.htm";
        QTest::newRow("report 5") << "syu_01" << "5" << "003-1-06.htm";
        QTest::newRow("report 6") << "syu_01" << "6" << "003-1-04.htm";
        // The leading blank is accepted, so " 6" gives the same page as "6".
        QTest::newRow("report read as a number") << "syu_01" << " 6" << "003-1-04.htm";
        // Unlike an unknown form, "syu_01" with an empty, out-of-range, fractional or non-numeric
        // number yields no page at all.
        QTest::newRow("no report") << "syu_01" << "" << "";
        QTest::newRow("report 0") << "syu_01" << "0" << "";
        QTest::newRow("report 7") << "syu_01" << "7" << "";
        QTest::newRow("report 4.5") << "syu_01" << "4.5" << "";
        QTest::newRow("report text") << "syu_01" << "abc" << "";
    }
    void pageTable()
    {
        QFETCH(QString, form);
        QFETCH(QString, chouno);
        QFETCH(QString, page);
        QCOMPARE(form_help_page(form, chouno).value_or(QString()), page);
    }

    // The program's end destroys the opener: Qt must not warn then.
    void theOpenerLeavesNoHandlerBehind()
    {
        // failOnWarning turns any later warning that matches this pattern into a test failure,
        // here the warning from tearing the opener down.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("unsetUrlHandler")));
        installHelpBrowser();
        installHelpBrowser(); // a second call replaces the first
        QObject* app = QCoreApplication::instance();
        // The opener is looked up as a direct child of the application named "helpBrowser";
        // exactly one must remain after two installs.
        const auto openers = app->findChildren<QObject*>(QStringLiteral("helpBrowser"), Qt::FindDirectChildrenOnly);
        QCOMPARE(openers.size(), 1);
        // Deleting it here stands in for the application's end, when the opener is destroyed.
        delete openers.first();
        // Puts the stub back as the file handler so the next tests record into browser.opened.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
    }

    void urlIsAnEscapedFileUrl()
    {
        // The root holds a blank, non-ASCII text and a '#', which would start a fragment if it
        // were left unescaped in the URL.
        shared().local_root = QStringLiteral("/srv/勤怠 データ/wq#1");
        const QUrl url = help_page_url(QStringLiteral("index.html"));
        QVERIFY(url.isLocalFile());
        QCOMPARE(url.toLocalFile(), QStringLiteral("/srv/勤怠 データ/wq#1/ridavi700/help/index.html"));
        const QByteArray sent = url.toEncoded();
        // toEncoded must percent-encode the blank as %20 and the '#', so a browser reads the whole
        // path; on failure the bytes are printed.
        QVERIFY2(!sent.contains(' ') && !sent.contains('#') && sent.contains("%20"), sent.constData());
        // Three slashes: a local file URL with an empty host.
        QVERIFY(sent.startsWith("file:///srv/"));
    }

    void openingGoesToTheBrowser()
    {
        shared().local_root = QStringLiteral("/opt/wq");
        open_help_index();
        QWidget report;
        report.setObjectName(QStringLiteral("syu_01"));
        auto* chouno = new QLineEdit(&report);
        chouno->setObjectName(QStringLiteral("chouno"));
        chouno->setText(QStringLiteral("6"));
        // With chouno "6" the page is 003-1-04.htm, the same mapping as the table's "report 6"
        // row.
        open_form_help(report);
        chouno->clear();
        open_form_help(report); // no report shown: nothing opens
        QWidget menu;
        menu.setObjectName(QStringLiteral("mst_00"));
        open_form_help(menu);
        // Three URLs in order: the index, the report page, then the index for "mst_00"; the
        // cleared box added none.
        QCOMPARE(browser.opened,
                 (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/opt/wq/ridavi700/help/index.html")),
                              QUrl::fromLocalFile(QStringLiteral("/opt/wq/ridavi700/help/003-1-04.htm")),
                              QUrl::fromLocalFile(QStringLiteral("/opt/wq/ridavi700/help/index.html"))}));
    }

    void withoutABrowserABoxNamesThePage()
    {
        // With no handler for "file", the opener must reach a browser by other means.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QTemporaryDir emptyPath; // no xdg-open, no browser
        const QByteArray path = qgetenv("PATH");
        // PATH is pointed at an empty directory, so no xdg-open or browser program can be found.
        qputenv("PATH", QFile::encodeName(emptyPath.path()));
        qunsetenv("BROWSER");
        shared().local_root = QStringLiteral("/opt/wq");
        QWidget form;
        form.setObjectName(QStringLiteral("mst_kyuka"));
        {
            ScriptedPrompt p;
            // The box must show the page as a local path, not as a URL.
            p.expectTell(QStringLiteral("/opt/wq/ridavi700/help/001-3-05.htm"));
            open_form_help(form);
            // The first prompt shown starts with the caption and the message, separated by '|'.
            QVERIFY(p.shown().first().startsWith(QStringLiteral("ヘルプ|ヘルプのページを開けませんでした。")));
        }
        qputenv("PATH", path);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
        // The stub saw nothing, so the box was the only outcome.
        QVERIFY(browser.opened.isEmpty());
    }

    void xdgOpenFailureNamesThePage_data()
    {
        // Kept as a string so that "-" can mean that no script is written.
        QTest::addColumn<QString>("exitCode"); // of the stand-in xdg-open; "-": there is none
        QTest::addColumn<bool>("box");
        QTest::newRow("opened") << "0" << false;
        QTest::newRow("no browser") << "3" << true;
        QTest::newRow("no xdg-open") << "-" << true;
    }
    void xdgOpenFailureNamesThePage()
    {
        QFETCH(QString, exitCode);
        QFETCH(bool, box);
        QTemporaryDir bin;
        const QString asked = bin.filePath(QStringLiteral("asked"));
        if (exitCode != "-") {
            QFile script(bin.filePath(QStringLiteral("xdg-open")));
            QVERIFY(script.open(QIODevice::WriteOnly));
            // The script writes its first argument into the file "asked" and exits with the row's
            // code; %1 and %2 take asked and exitCode.
            script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n").arg(asked, exitCode).toUtf8());
            script.close();
            // Without the owner's execute bit the shell could not run the script.
            QVERIFY(script.setPermissions(script.permissions() | QFile::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()));
        // Installs the opener that is tested here, in place of the stub.
        installHelpBrowser();
        shared().local_root = QStringLiteral("/srv/勤怠 データ");
        const QString page = QStringLiteral("/srv/勤怠 データ/ridavi700/help/index.html");
        {
            ScriptedPrompt p;
            // A box is expected only when the script exits non-zero or is absent.
            if (box)
                p.expectTell(page);
            open_help_index();
            if (exitCode != "-")
                WQ_WAIT_UNTIL(QFile::exists(asked), QStringLiteral("the opener's note"));
            // The opener has answered once its process object is gone; a
            // late box would come before that.
            WQ_WAIT_UNTIL(qApp->findChildren<QProcess*>().isEmpty(), QStringLiteral("the opener to answer"));
            // done() checks that the expected box, if any, was shown and that nothing else was.
            QVERIFY(p.done());
        }
        qputenv("PATH", path);
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "open");
        if (exitCode != "-") {
            QFile f(asked);
            QVERIFY(f.open(QIODevice::ReadOnly));
            // The script received the plain local path, blanks and Japanese text intact, rather
            // than a file URL.
            QCOMPARE(QString::fromUtf8(f.readAll()), page);
        }
    }
};

QTEST_MAIN(TestHelpPages)
#include "test_help_pages.moc"
