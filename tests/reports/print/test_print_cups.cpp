// A list report printed on a real print queue: a cupsd of the test's own,
// with a PDF-writing queue, reached through CUPS_SERVER.
#include "reports/print/print_list.h"

#include "platform/fonts/font_substitutes.h"
#include "shell/settings_store.h"
#include "shell/shared_state.h"
#include "tests/reports/print/recording_printer.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/scripted_prompt.h"
#include "tests/support/waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// These are the cupsd binary, the cups-pdf backend and its PPD. initTestCase fails, rather than
// skips, when any of them is missing.
const QString kCupsd = QStringLiteral("/usr/sbin/cupsd");
const QString kPdfBackend = QStringLiteral("/usr/lib/cups/backend/cups-pdf");
const QString kPdfModel = QStringLiteral("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
// The print must go to kQueue, the queue named in the settings, even though kDecoy is made the
// server's default.
const QString kQueue = QStringLiteral("WQ_Office_PDF");
const QString kDecoy = QStringLiteral("WQ_Office_Default");

// The file is truncated before writing. False is returned only when it cannot be opened.
bool writeFile(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    f.write(text.toUtf8());
    return true;
}

// Runs a tool against the test's cupsd; its output, empty on failure.
QString run(const QString& program, const QStringList& args, QString* errors = nullptr)
{
    // An empty string is returned both when the tool does not finish and when it exits with a
    // nonzero code. Callers cannot tell these apart from empty output.
    QProcess p;
    p.start(program, args);
    if (!test_waits::finished(p, program + QStringLiteral(" to end")))
        return QString();
    // Standard error is handed back whenever the tool finished, even on a failing exit, so callers
    // can show why it failed.
    if (errors)
        *errors = QString::fromUtf8(p.readAllStandardError());
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// Row 0 is the heading row. Row i holds its number, employee number 1000 + i, a name and a work
// type, across four columns.
TableView employees(int n)
{
    TableView v;
    v.titles[0] = QStringLiteral("社員一覧表");
    v.widths = {600, 1500, 2000, 4000};
    v.rows << QStringList{"", "社員番号", "社　員　名", "勤務タイプ"};
    for (int i = 1; i <= n; ++i)
        v.rows << QStringList{QString::number(i), QString::number(1000 + i), QStringLiteral("社員%1").arg(i),
                              QStringLiteral("通常勤務")};
    return v;
}

} // namespace

// initTestCase starts one private cupsd with two PDF queues. The test slot prints to one of them,
// and cleanupTestCase stops cupsd and removes the system-wide cups-pdf file.
class TestPrintCups : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString root_;
    QString instanceConf_; // cups-pdf reads its settings beside the system's
    // This process lives through every test slot and is ended only in cleanupTestCase.
    QProcess cupsd_;

    // cupsd listens only on this Unix socket, and CUPS_SERVER points every CUPS client at it.
    QString socket() const { return root_ + QStringLiteral("/cups.sock"); }
    QString out() const { return root_ + QStringLiteral("/out"); }
    // ipptool reaches the socket through the host part of the URI.
    QString printerUri(const QString& queue) const
    {
        // Percent-encoding turns the path's slashes into %2F, so the whole socket path stays one
        // host token.
        return QStringLiteral("ipp://%1/printers/%2")
            .arg(QString::fromLatin1(QUrl::toPercentEncoding(socket())), queue);
    }

    // job-name values of the jobs of a queue that have completed.
    QStringList completedJobNames(const QString& queue)
    {
        // ipptool runs the get-completed-jobs test in verbose mode, and each job-name line of its
        // output gives one name. A failed run yields an empty list.
        const QString text = run(QStringLiteral("ipptool"),
                                 {QStringLiteral("-tv"), printerUri(queue), QStringLiteral("get-completed-jobs.test")});
        QStringList names;
        static const QRegularExpression name(QStringLiteral(R"(job-name \(nameWithoutLanguage\) = (.*))"));
        for (auto m = name.globalMatch(text); m.hasNext();)
            names << m.next().captured(1).trimmed();
        return names;
    }

private slots:
    void initTestCase()
    {
        for (const QString& needed : {kCupsd, kPdfBackend, kPdfModel})
            QVERIFY2(QFileInfo::exists(needed), qPrintable(needed + QStringLiteral(" is missing: run scripts/bootstrap")));
        // Only the root check skips the test. It comes after the file check, so a missing tool is
        // still reported.
        if (geteuid() != 0)
            QSKIP("cupsd with a PDF queue needs root");
        installFontSubstitutes();

        QVERIFY(dir_.isValid());
        root_ = dir_.path();
        // These folders are the ones cups-files.conf names below.
        for (const char* sub : {"etc/ppd", "spool", "tmp", "cache", "state", "log", "out"})
            QVERIFY(QDir(root_).mkpath(QString::fromLatin1(sub)));
        // The filters run as another user: they must reach the folders.
        ::chmod(QFile::encodeName(root_).constData(), 0755);
        ::chmod(QFile::encodeName(root_ + QStringLiteral("/tmp")).constData(), 01777);

        // Every directory and log of the server points into the temporary root, so nothing of the
        // system's own CUPS state is used.
        QVERIFY(writeFile(root_ + QStringLiteral("/etc/cups-files.conf"),
                          QStringLiteral("ServerRoot %1/etc\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                                         "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                                         "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                                         "Printcap %1/printcap\nSystemGroup root\n")
                              .arg(root_)));
        // JobPrivateAccess all and JobPrivateValues none let ipptool read the job-name of
        // completed jobs. Without them, completedJobNames could not see the names.
        QVERIFY(writeFile(root_ + QStringLiteral("/etc/cupsd.conf"),
                          QStringLiteral("Listen %1\nLogLevel info\nWebInterface No\nBrowsing No\n"
                                         "DefaultAuthType None\n"
                                         "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                         "<Policy default>\n  JobPrivateAccess all\n  JobPrivateValues none\n"
                                         "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n")
                              .arg(socket())));
        // The queue's PDF files land in the test's folder.
        const QString instance = QStringLiteral("wqtest%1").arg(getpid());
        // The name carries the process id, so concurrent runs use different files. Both queues'
        // URIs name this instance, so both would write into out().
        instanceConf_ = QStringLiteral("/etc/cups/cups-pdf-%1.conf").arg(instance);
        QVERIFY(writeFile(instanceConf_, QStringLiteral("Out %1\nAnonDirName %1\n").arg(out())));

        // With -f, cupsd stays in the foreground as a child that cleanupTestCase can terminate.
        // With -c and -s, it reads the two files written above.
        test_waits::startInOwnGroup(cupsd_, kCupsd,
                                    {QStringLiteral("-f"), QStringLiteral("-c"), root_ + QStringLiteral("/etc/cupsd.conf"),
                                     QStringLiteral("-s"), root_ + QStringLiteral("/etc/cups-files.conf")});
        QVERIFY(test_waits::started(cupsd_, QStringLiteral("cupsd's start")));
        // The wait also ends if cupsd exits early, so its standard error can be reported at once.
        WQ_WAIT_UNTIL(QFileInfo::exists(socket()) || cupsd_.state() == QProcess::NotRunning,
                      QStringLiteral("cupsd's socket"));
        QVERIFY2(QFileInfo::exists(socket()), qPrintable(QStringLiteral("cupsd ended: ")
                                                          + QString::fromUtf8(cupsd_.readAllStandardError())));

        // lpadmin, lpstat and the program's own print all reach the test's cupsd through this
        // variable.
        qputenv("CUPS_SERVER", QFile::encodeName(socket()));
        QString errors;
        // A default queue of another name, which the print must not take.
        for (const auto& [queue, uri] : {std::pair{kDecoy, QStringLiteral("cups-pdf:/") + instance},
                                         std::pair{kQueue, QStringLiteral("cups-pdf:/") + instance}}) {
            // errors is overwritten on each call, so it keeps the stderr of the last lpadmin call,
            // which is shown if the queue check fails.
            run(QStringLiteral("lpadmin"), {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                                            uri, QStringLiteral("-P"), kPdfModel},
                &errors);
        }
        // Making the decoy the default means a print that ignores the printer setting would land
        // there.
        run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), kDecoy});
        const QString printers = run(QStringLiteral("lpstat"), {QStringLiteral("-p")});
        QVERIFY2(printers.contains(kQueue) && printers.contains(kDecoy), qPrintable(printers + errors));
    }

    void cleanupTestCase()
    {
        if (cupsd_.state() != QProcess::NotRunning) {
            cupsd_.terminate(); // by its pid
            test_waits::finished(cupsd_, QStringLiteral("terminated cupsd to end"));
        }
        // The path is empty when initTestCase stopped before writing the file, and then nothing is
        // removed.
        if (!instanceConf_.isEmpty())
            QFile::remove(instanceConf_);
        qunsetenv("CUPS_SERVER");
    }

    void fortyThreeRowsOnTwoSheets()
    {
        FixtureTree tree;
        shared().server_root = shared().local_root = tree.root();
        // The reports' printer setting names kQueue rather than the server's default.
        write_setting(QStringLiteral("losystem"), QStringLiteral("プリンター１"), kQueue, 0);
        set_print_backend(nullptr); // the system's printers
        ScriptedPrompt noBoxes;
        print_list_report(employees(43), 1);

        // The job completes some time after print_list_report returns, so the count is polled.
        WQ_WAIT_COMPARE(completedJobNames(kQueue).size(), 1, QStringLiteral("the print job completed"));
        QCOMPARE(completedJobNames(kQueue), QStringList{QStringLiteral("ＶＥＬＭＯＲＡ　トレミナ")});
        // The decoy default received no job.
        QVERIFY(completedJobNames(kDecoy).isEmpty());

        // cups-pdf writes the file after the job, so its appearance is awaited separately.
        WQ_WAIT_COMPARE(QDir(out()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 1,
                        QStringLiteral("the queue's PDF written"));
        const QString pdf = out() + u'/' + QDir(out()).entryList({QStringLiteral("*.pdf")}, QDir::Files).first();
        const QString info = run(QStringLiteral("pdfinfo"), {pdf});
        // The \b keeps the check from matching 20 or more pages, since 43 rows are expected on
        // exactly two sheets.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))), qPrintable(info));
    }
};

QTEST_MAIN(TestPrintCups)
#include "test_print_cups.moc"
