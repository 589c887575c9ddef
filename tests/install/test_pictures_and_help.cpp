/*
 * Checks the button pictures and help pages that the installer writes. drawButtonPictures draws a
 * normal picture and a pressed twin for each button, and heading pictures with no twin; it skips
 * any name already present in any letter case. installHelpPages writes the help pages over older
 * copies. On a rerun, both calls rewrite only files that are empty, short or not whole, and both
 * remove leftover side files that match the temporary-name pattern. A target that cannot be
 * replaced raises side_file::WriteError, and a source that cannot be read raises
 * side_file::ReadError, with nothing placed. The last case runs the wq-install program with no
 * display and checks the finished tree with checkTree.
 */
#include "install/help_pages.h"
#include "install/layout.h"
#include "install/pictures.h"
#include "platform/paths.h"
#include "platform/side_file.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/tree_contents.h"
#include "tests/support/waits.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every picture the screens load, normal and pressed, spelled as they name them.
const QStringList kButtonPictures = {
    "top_ent.BMP", "top_syu.BMP", "top_mst.BMP", "top_help.BMP", "top_end.BMP",
    "zen_end.BMP", "zen_tour.BMP", "zen_saku.BMP", "zen_kens.BMP", "zen_chu.BMP", "zen_print.BMP",
    "mida_syain.bmp", "mida_kinsyu.bmp", "mida_kintype_time.bmp", "mida_kintype_sya.bmp", "mida_system.BMP",
    "mida_kyusyu.BMP", "botan_syain.bmp", "botan_kinmusyu.bmp", "botan_kinmutype.bmp", "botan_kyusyu.bmp",
    "botan_syumei.bmp", "botan_kinmujikan.bmp",
};
// These pressed pictures are spelled with an uppercase BMP extension, and checkTree looks them up
// by their exact name, not ignoring case.
const QStringList kPressedSpelling = {"mida_kinsyu_b.BMP", "mida_kintype_time_b.BMP", "mida_kintype_sya_b.BMP"};
// Heading pictures: sizeOf gives them 336x39, and they are never given a pressed twin.
const QStringList kHeadings = {"mida_chou_001.bmp", "mida_chou_002.bmp", "mida_chou_003.bmp",
                               "mida_chou_004.bmp", "mida_chou_005.bmp", "mida_chou_006.bmp"};
// The help page of each screen, and the start page.
const QStringList kHelpPages = {"index.html",   "002-0.htm",    "001-3-03.htm", "001-3-02.htm", "001-3-04.htm",
                                "001-3-01.htm", "001-3-06.htm", "001-3-05.htm", "001-1.htm",    "003-1-01.htm",
                                "003-1-02.htm", "003-1-03.htm", "003-1-05.htm", "003-1-06.htm", "003-1-04.htm"};

// Gives the expected pixel size from the name's prefix: top_ is 80x40, zen_ is 75x36, mida_chou_
// is 336x39, and every other name is 150x50. For example, mida_syain.bmp falls to the last case,
// since only heading names begin with mida_chou_.
QSize sizeOf(const QString& name)
{
    if (name.startsWith(QStringLiteral("top_")))
        return {80, 40};
    if (name.startsWith(QStringLiteral("zen_")))
        return {75, 36};
    if (name.startsWith(QStringLiteral("mida_chou_")))
        return {336, 39};
    return {150, 50};
}

// Checks a finished tree. Each button and heading picture must load as a BMP of its sizeOf size,
// and each pressed spelling must exist under its exact name. Each help page must open, declare
// UTF-8, and have a title that starts with a Han, Katakana or Hiragana character.
void checkTree(const QString& root)
{
    const QString pics = tree::buttonPictureDir(root);
    for (const QString& name : kButtonPictures + kHeadings) {
        // The names are looked up ignoring case because the lists mix .BMP and .bmp, and a user's
        // own file may differ in case.
        const QString path = tree::findCaseInsensitive(pics, name);
        QImage img;
        QVERIFY2(img.load(path, "BMP"), qPrintable(name));
        QCOMPARE(img.size(), sizeOf(name));
    }
    for (const QString& name : kPressedSpelling)
        QVERIFY2(QFile::exists(pics + u'/' + name), qPrintable(name));
    for (const QString& page : kHelpPages) {
        QFile f(tree::helpDir(root) + u'/' + page);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(page));
        const QString html = QString::fromUtf8(f.readAll());
        QVERIFY2(html.contains(QStringLiteral("<meta charset=\"utf-8\">")), qPrintable(page));
        // The title must start with a Japanese character, so an empty title or one starting with
        // ASCII fails.
        QVERIFY2(html.contains(QRegularExpression(QStringLiteral("<title>\\p{Han}|<title>\\p{Katakana}|<title>\\p{Hiragana}"))),
                 qPrintable(page));
    }
}

} // namespace

class TestPicturesAndHelp : public QObject {
    Q_OBJECT
private slots:
    void picturesAreDrawnOnceWithPressedPictures()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        const QString pics = tree::buttonPictureDir(root);
        QDir().mkpath(pics);
        // A picture the user replaced stays, whatever the case of its name.
        QImage own(10, 10, QImage::Format_RGB32);
        own.fill(Qt::green);
        // ZEN_END.bmp differs from zen_end.BMP only in letter case, so drawing must take it as
        // that picture already present and leave it alone.
        QVERIFY(own.save(pics + QStringLiteral("/ZEN_END.bmp"), "BMP"));

        const QStringList written = install::drawButtonPictures(root);
        // With 23 button names and 6 headings the count is 46 + 6 - 1 = 51. The one missing file
        // is zen_end's normal picture, which the user supplied; its pressed twin is still drawn,
        // as the loop below checks.
        QCOMPARE(written.size(), 2 * kButtonPictures.size() + kHeadings.size() - 1);
        QCOMPARE(QImage(pics + QStringLiteral("/ZEN_END.bmp")).size(), QSize(10, 10));
        // No second file with the standard spelling appears beside the user's own picture.
        QVERIFY(!QFile::exists(pics + QStringLiteral("/zen_end.BMP")));
        // A second run finds every file whole and draws nothing.
        QVERIFY(install::drawButtonPictures(root).isEmpty());

        for (const QString& name : kButtonPictures) {
            const QString pressed = tree::findCaseInsensitive(pics, tree::pressedPictureName(name));
            QVERIFY2(QFile::exists(pressed), qPrintable(name));
            // zen_end's normal picture is the user's plain green 10x10 square, so the difference
            // and colour checks below would not hold for it.
            if (name == QStringLiteral("zen_end.BMP"))
                continue;
            // The pressed state looks different from the normal one.
            QImage normal(tree::findCaseInsensitive(pics, name));
            QImage down(pressed);
            QCOMPARE(down.size(), normal.size());
            int differing = 0;
            for (int y = 0; y < normal.height(); ++y)
                for (int x = 0; x < normal.width(); ++x)
                    differing += normal.pixel(x, y) != down.pixel(x, y);
            // More than half of the pixels must change. A 150x50 picture has 7500 pixels, so at
            // least 3751 of them must differ.
            QVERIFY2(differing > normal.width() * normal.height() / 2, qPrintable(name));
            // And it carries a label: not a plain fill.
            QSet<QRgb> colours;
            // Only the middle row is sampled. A label drawn across it gives more than four
            // distinct colours, where a plain fill gives only one.
            for (int x = 0; x < normal.width(); ++x)
                colours.insert(normal.pixel(x, normal.height() / 2));
            QVERIFY2(colours.size() > 4, qPrintable(name));
        }
        for (const QString& name : kHeadings)
            QVERIFY(!QFile::exists(tree::findCaseInsensitive(pics, tree::pressedPictureName(name))));
    }

    void helpPagesReplaceOldOnesAndLinkTogether()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        QDir().mkpath(tree::helpDir(root));
        // A 3-byte stale page sits where 001-1.htm goes; after the install that file must be over
        // 500 bytes, so the old one was replaced.
        QFile stale(tree::helpDir(root) + QStringLiteral("/001-1.htm"));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write("old");
        stale.close();

        const QStringList written = install::installHelpPages(root);
        // Every page is written, the stale one included, so the count equals the full page list;
        // the start page is listed first.
        QCOMPARE(written.size(), kHelpPages.size());
        QCOMPARE(install::helpPageNames().first(), QStringLiteral("index.html"));
        QVERIFY(QFileInfo(tree::helpDir(root) + QStringLiteral("/001-1.htm")).size() > 500);

        QFile index(tree::helpDir(root) + QStringLiteral("/index.html"));
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(index.readAll());
        QSet<QString> linked;
        // Every href on the start page is collected. Each other page must be linked, and each link
        // must name a file that exists in the help folder, so no link leads nowhere.
        const QRegularExpression href(QStringLiteral("href=\"([^\"]+)\""));
        for (auto it = href.globalMatch(html); it.hasNext();)
            linked.insert(it.next().captured(1));
        for (const QString& page : kHelpPages.mid(1))
            QVERIFY2(linked.contains(page), qPrintable(page));
        for (const QString& link : linked)
            QVERIFY2(QFile::exists(tree::helpDir(root) + u'/' + link), qPrintable(link));
    }

    // What a full disk or a killed run left: files short or empty, and side
    // files beside their places. A rerun writes those files again and keeps
    // the whole ones.
    void rerunReplacesWhatIsNotWhole()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        const QString pics = tree::buttonPictureDir(root);
        const QString help = tree::helpDir(root);
        // First comes a full install, then the user's own zen_end picture replaces the drawn one.
        // The variable whole records the tree in that state, for comparison after the rerun.
        QVERIFY(!install::drawButtonPictures(root).isEmpty());
        QVERIFY(!install::installHelpPages(root).isEmpty());
        QImage own(10, 10, QImage::Format_RGB32);
        own.fill(Qt::green);
        QVERIFY(own.save(pics + QStringLiteral("/ZEN_END.bmp"), "BMP"));
        QVERIFY(QFile::remove(pics + QStringLiteral("/zen_end.BMP")));
        const QStringList whole = treeContents(root);

        // QFile::resize works on a closed file by its name, so one call shortens the file to the
        // given length, or empties it at 0.
        const auto cut = [](const QString& path, qint64 length) {
            QFile f(path);
            return f.resize(length);
        };
        const auto put = [](const QString& path, const QByteArray& bytes) {
            QFile f(path);
            return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        };
        QVERIFY(cut(pics + QStringLiteral("/top_ent.BMP"), 0));
        QVERIFY(cut(pics + QStringLiteral("/zen_tour_b.BMP"), 5000)); // reads as a whole picture all the same
        QVERIFY(cut(pics + QStringLiteral("/mida_chou_004.bmp"), 30));
        QVERIFY(put(pics + QStringLiteral("/botan_syain.bmp"), "not a picture"));
        QVERIFY(cut(help + QStringLiteral("/index.html"), 0));
        QVERIFY(cut(help + QStringLiteral("/002-0.htm"), 100));
        // These three side files have sixteen-hex-digit suffixes: one sits beside a normal
        // picture, one beside a pressed picture, and one in the help folder. The rerun must remove
        // all three.
        const QStringList leftovers = {pics + QStringLiteral("/.top_syu.BMP.0123456789abcdef"),
                                       pics + QStringLiteral("/.zen_tour_b.BMP.fedcba9876543210"),
                                       help + QStringLiteral("/.001-1.htm.00000000000000ff")};
        for (const QString& file : leftovers)
            QVERIFY(put(file, "half"));
        // Not of the pattern: the user's own.
        const QString notes = pics + QStringLiteral("/.top_syu.BMP.notes");
        QVERIFY(put(notes, "mine"));

        // Four pictures are redrawn: the emptied one, the 30-byte one, the non-picture one and the
        // 5000-byte one. zen_tour_b is redrawn even though it still loads, so the check goes
        // beyond whether a picture reads. The list is sorted because return order is not under
        // test.
        QStringList drawn = install::drawButtonPictures(root);
        drawn.sort();
        QCOMPARE(drawn, QStringList({pics + QStringLiteral("/botan_syain.bmp"),
                                     pics + QStringLiteral("/mida_chou_004.bmp"), pics + QStringLiteral("/top_ent.BMP"),
                                     pics + QStringLiteral("/zen_tour_b.BMP")}));
        QStringList pages = install::installHelpPages(root);
        pages.sort();
        // Only the emptied page and the 100-byte page are rewritten; the side file beside
        // 001-1.htm is removed, and that page itself is kept.
        QCOMPARE(pages, QStringList({help + QStringLiteral("/002-0.htm"), help + QStringLiteral("/index.html")}));
        // The notes file is the one extra file the rerun must leave. It is removed by hand here,
        // so that an equal tree shows every side file gone and every cut file restored.
        QVERIFY(QFile::remove(notes));
        QCOMPARE(treeContents(root), whole);
    }

    // A file that cannot be put in place (a folder under its name) is a
    // failure to write that file, not a database error.
    void fileThatCannotBePutInPlaceIsAWriteFailure_data()
    {
        QTest::addColumn<bool>("pictures");
        QTest::addColumn<QString>("blocked");
        QTest::newRow("picture") << true << "zen_saku_b.BMP";
        QTest::newRow("help page") << false << "001-1.htm";
    }
    void fileThatCannotBePutInPlaceIsAWriteFailure()
    {
        QFETCH(bool, pictures);
        QFETCH(QString, blocked);
        QTemporaryDir dir;
        const QString root = dir.path();
        const QString path = (pictures ? tree::buttonPictureDir(root) : tree::helpDir(root)) + u'/' + blocked;
        // A folder with content under the target name makes it impossible to put the new file in
        // place.
        QVERIFY(QDir().mkpath(path + QStringLiteral("/inside")));
        try {
            // Either call must throw WriteError naming the blocked path, with a reason that says
            // it cannot be put in place.
            pictures ? install::drawButtonPictures(root) : install::installHelpPages(root);
            QFAIL("a folder was written over");
        } catch (const side_file::WriteError& e) {
            QCOMPARE(e.file(), path);
            QVERIFY2(e.reason().contains(QStringLiteral("cannot be put in place")), qPrintable(e.reason()));
        }
        // The folder and its content survive, and removeSideFiles finds no side file left beside
        // the blocked name.
        QVERIFY(QFileInfo(path + QStringLiteral("/inside")).isDir());
        QCOMPARE(side_file::removeSideFiles(path), QStringList());
    }

    // A source that cannot be read (a program that is a folder, a help page
    // missing where the pages are read from) is a failure to read it, not to
    // write, and nothing is put in its place.
    void sourceThatCannotBeReadIsAReadFailure_data()
    {
        QTest::addColumn<bool>("program");
        QTest::newRow("program") << true;
        QTest::newRow("help page") << false;
    }
    void sourceThatCannotBeReadIsAReadFailure()
    {
        QFETCH(bool, program);
        QTemporaryDir dir;
        // root and from are separate subfolders of the temporary folder, so a source and its
        // placed copy never share a path.
        const QString root = dir.filePath(QStringLiteral("root"));
        const QString from = dir.filePath(QStringLiteral("from"));
        const QString name = program ? QStringLiteral("dravinet") : QStringLiteral("001-1.htm");
        const QString source = from + u'/' + name;
        const QString placed = (program ? tree::programExeDir(root) : tree::helpDir(root)) + u'/' + name;
        QVERIFY(QDir().mkpath(from));
        if (program) {
            QVERIFY(QDir().mkpath(source)); // as executable as a program, but no file to read
        } else {
            // Every help page except the one under test is copied from the built-in resources, so
            // the missing page is the only failure installHelpPages can meet.
            for (const QString& page : install::helpPageNames()) {
                if (page != name)
                    QVERIFY(QFile::copy(QStringLiteral(":/install/help/") + page, from + u'/' + page));
            }
        }
        try {
            // A ReadError naming the source passes the case. A WriteError means the failure was
            // wrongly classed, and it fails the case with its message.
            program ? install::copyPrograms(root, from) : install::installHelpPages(root, from);
            QFAIL("a source that cannot be read was copied");
        } catch (const side_file::ReadError& e) {
            QCOMPARE(e.file(), source);
            QVERIFY(!e.reason().isEmpty());
        } catch (const side_file::WriteError& e) {
            QFAIL(qPrintable(QStringLiteral("taken for a write failure: ") + e.what()));
        }
        // Nothing appears at the target, not even part of a file.
        QVERIFY(!QFileInfo::exists(placed));
    }

    void installerLaysOutPicturesAndHelpWithoutADisplay()
    {
        FixtureTree t(false);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With the platform and display variables removed, the installer runs with no display and
        // must still draw the pictures.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        p.setProcessEnvironment(env);
        // The installer is found in the WQ_BIN_DIR folder and run with no arguments.
        p.start(qEnvironmentVariable("WQ_BIN_DIR") + QStringLiteral("/wq-install"), {});
        QVERIFY(test_waits::started(p, QStringLiteral("wq-install")));
        WQ_WAIT_FINISHED(p, QStringLiteral("wq-install to end"));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        // Standard error becomes the failure message, so a nonzero exit shows why the install
        // failed.
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        checkTree(t.root());
    }
};

QTEST_MAIN(TestPicturesAndHelp)
#include "test_pictures_and_help.moc"
