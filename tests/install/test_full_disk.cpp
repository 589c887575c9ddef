#include "install/help_pages.h"
#include "install/pictures.h"
#include "platform/paths.h"
#include "platform/twips.h"
#include "tests/install/installer_run.h"
#include "tests/support/fixture_tree.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <unistd.h>

namespace {

// Mounts a tmpfs of $2 KB on the folder $1 in a mount namespace of its own,
// fills it when $3 is 1, and runs the command after $4 twice: on that disk,
// then with room. After run n, $4/n.rc, n.out and n.err hold its exit code
// and output, and $4/n a copy of the folder.
const char* const kTwoRunsOnASmallDisk = R"(
folder=$1 size=$2 fill=$3 out=$4
shift 4
mkdir -p "$folder" && mount -t tmpfs -o "size=${size}k" tmpfs "$folder" || exit 1
[ "$fill" = 1 ] && cat /dev/zero >"$folder/filler" 2>/dev/null
for n in 1 2; do
  "$@" >"$out/$n.out" 2>"$out/$n.err"
  echo $? >"$out/$n.rc"
  mkdir "$out/$n" && cp -a "$folder/." "$out/$n/" || exit 1
  rm -f "$folder/filler" && mount -o remount,size=8m "$folder" || exit 1
done
)";

QString text(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QString();
}

// The files the folder gets, each with what it lacks to be whole (empty when
// whole): a picture must read at its size with every row of its 24-bit
// bitmap, a help page must be the delivered page.
using WholeCheck = std::function<QString(const QString& path)>;

QMap<QString, WholeCheck> pictureChecks()
{
    QMap<QString, WholeCheck> checks;
    for (const install::ButtonPicture& p : install::buttonPictures()) {
        const QSize size(twips::toPixels(p.widthTwips), twips::toPixels(p.heightTwips));
        const WholeCheck check = [size](const QString& path) {
            const qint64 length = 54 + qint64((size.width() * 3 + 3) & ~3) * size.height();
            if (QFileInfo(path).size() != length)
                return QStringLiteral("%1 bytes, not %2").arg(QFileInfo(path).size()).arg(length);
            const QImage img(path, "BMP");
            return img.size() == size ? QString() : QStringLiteral("reads at another size");
        };
        checks.insert(p.file, check);
        if (!p.pressedFile.isEmpty())
            checks.insert(p.pressedFile, check);
    }
    return checks;
}

QMap<QString, WholeCheck> helpPageChecks()
{
    QMap<QString, WholeCheck> checks;
    for (const QString& name : install::helpPageNames()) {
        checks.insert(name, [name](const QString& path) {
            QFile delivered(QStringLiteral(":/install/help/") + name);
            QFile written(path);
            if (!delivered.open(QIODevice::ReadOnly) || !written.open(QIODevice::ReadOnly))
                return QStringLiteral("cannot be read");
            const qint64 length = delivered.size();
            return written.readAll() == delivered.readAll()
                ? QString()
                : QStringLiteral("%1 bytes, not the delivered %2").arg(written.size()).arg(length);
        });
    }
    return checks;
}

// What is wrong in a copy of the folder: a file that is short, or one left
// beside its place; empty when nothing is. names gets the files there.
QString notWhole(const QString& copy, const QMap<QString, WholeCheck>& checks, QStringList& names)
{
    names.clear();
    for (const QString& name : QDir(copy).entryList(QDir::Files | QDir::Hidden)) {
        if (name == QLatin1String("filler"))
            continue;
        if (!checks.contains(name))
            return QStringLiteral("left in the folder: ") + name;
        const QString problem = checks[name](copy + u'/' + name);
        if (!problem.isEmpty())
            return name + QStringLiteral(": ") + problem;
        names << name;
    }
    names.sort();
    return {};
}

} // namespace

// Apart from the other cases of the installer: it needs root and a mount of
// its own, and ctest shows it skipped where it cannot have them.
class TestFullDisk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (::geteuid() != 0)
            QSKIP("a small disk is mounted by root only");
        QTemporaryDir dir;
        const Run probe = run(QStringLiteral("unshare"),
                              {"-m", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$1\"", "sh", dir.path()});
        if (probe.exitCode != 0)
            QSKIP("this machine cannot mount a tmpfs in a mount namespace of its own");
    }

    // A second PC's installer writes its pictures or help pages on a full
    // disk: it ends in failure with no short file in place, and the run
    // with room completes every file.
    void fullDiskThenRoom_data()
    {
        QTest::addColumn<QString>("folder"); // below this PC's root
        QTest::addColumn<int>("sizeKb");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<bool>("pictures");
        QTest::newRow("pictures, disk full") << "ridavi700/system/pic/botan" << 64 << true << true;
        QTest::newRow("pictures, room for a few") << "ridavi700/system/pic/botan" << 64 << false << true;
        QTest::newRow("help pages, disk full") << "ridavi700/help" << 16 << true << false;
        QTest::newRow("help pages, room for a few") << "ridavi700/help" << 16 << false << false;
    }
    void fullDiskThenRoom()
    {
        QFETCH(QString, folder);
        QFETCH(int, sizeKb);
        QFETCH(bool, filled);
        QFETCH(bool, pictures);
        FixtureTree first;
        FixtureTree second(false);
        QTemporaryDir out;
        const QString small = tree::under(second.root(), folder);
        const Run runs = run(QStringLiteral("unshare"),
                             QStringList{"-m", "sh", "-c", QString::fromUtf8(kTwoRunsOnASmallDisk), "sh", small,
                                         QString::number(sizeKb), filled ? "1" : "0", out.path(), installer(),
                                         "--server-root", first.root(), "--usage", "1", "--lock-server", "lockhost"});
        QVERIFY2(runs.exitCode == 0, qPrintable(runs.err));
        const QMap<QString, WholeCheck> checks = pictures ? pictureChecks() : helpPageChecks();

        const QString err = text(out.filePath(QStringLiteral("1.err")));
        QCOMPARE(text(out.filePath(QStringLiteral("1.rc"))), QStringLiteral("1"));
        QVERIFY2(err.contains(small + u'/') && err.contains(QStringLiteral("No space left on device"))
                     && err.contains(QStringLiteral("Run wq-install again to complete it.")),
                 qPrintable(err));
        QVERIFY(!text(out.filePath(QStringLiteral("1.out"))).contains(QLatin1String(kInstalledLine)));
        QStringList keptWhole;
        const QString afterFirst = notWhole(out.filePath(QStringLiteral("1")), checks, keptWhole);
        QVERIFY2(afterFirst.isEmpty(), qPrintable(afterFirst));
        QCOMPARE(keptWhole.isEmpty(), filled);

        const QString out2 = text(out.filePath(QStringLiteral("2.out")));
        QVERIFY2(text(out.filePath(QStringLiteral("2.rc"))) == QStringLiteral("0"),
                 qPrintable(text(out.filePath(QStringLiteral("2.err")))));
        QVERIFY(out2.contains(QLatin1String(kInstalledLine)));
        QStringList complete;
        const QString afterSecond = notWhole(out.filePath(QStringLiteral("2")), checks, complete);
        QVERIFY2(afterSecond.isEmpty(), qPrintable(afterSecond));
        QCOMPARE(complete, QStringList(checks.keys()));
        // The whole pictures of the first run are kept.
        for (const QString& name : keptWhole)
            QVERIFY2(!out2.contains(QStringLiteral("drew ") + small + u'/' + name + u'\n'), qPrintable(name));
    }
};

QTEST_MAIN(TestFullDisk)
#include "test_full_disk.moc"
