/*
 * Tests parse_news and read_news_file. items() builds input text of numbered items, each a "01"
 * picture line and a "03" text line ending in CRLF, and pictures() counts parsed rows that carry a
 * picture name. limits checks that each item gives two rows, that items past kNewsMaxItems are
 * dropped, and that pictures past kNewsMaxPictures are dropped while their items are kept.
 * readNewsFile checks that a missing file gives no value and that a file longer than kNewsMaxBytes
 * is cut after its last whole line within the limit.
 */
#include "shell/news.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// n items, each "01p<i>.bmp" and one text line.
QByteArray items(int n)
{
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += "01p" + QByteArray::number(i) + ".bmp\r\n03item " + QByteArray::number(i) + "\r\n";
    return out;
}

// A row counts as a picture only when its picture name is not empty.
int pictures(const News& news)
{
    int n = 0;
    for (const NewsRow& row : news.rows)
        n += row.picture.isEmpty() ? 0 : 1;
    return n;
}

} // namespace

class TestNews : public QObject {
    Q_OBJECT
private slots:
    // Items past the limit are left out; pictures past theirs too, with
    // their items kept.
    void limits_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pictures");
        QTest::newRow("a few") << 3 << 6 << 3;
        QTest::newRow("pictures at their limit") << kNewsMaxPictures << 2 * kNewsMaxPictures << kNewsMaxPictures;
        // One item past the picture limit still adds two rows, but the picture count stays at
        // kNewsMaxPictures.
        QTest::newRow("one picture more") << kNewsMaxPictures + 1 << 2 * kNewsMaxPictures + 2 << kNewsMaxPictures;
        QTest::newRow("items at their limit") << kNewsMaxItems << 2 * kNewsMaxItems << kNewsMaxPictures;
        // 8000 items is past both limits: the rows stop at 2 * kNewsMaxItems.
        QTest::newRow("8000 items") << 8000 << 2 * kNewsMaxItems << kNewsMaxPictures;
    }
    void limits()
    {
        QFETCH(int, count);
        QFETCH(int, rows);
        QFETCH(int, pictures);
        const News news = parse_news(items(count));
        QCOMPARE(static_cast<int>(news.rows.size()), rows);
        QCOMPARE(::pictures(news), pictures);
        // lastRow is the index of the last row, one less than the row count.
        QCOMPARE(news.lastRow, rows - 1);
        const int shown = std::min(count, kNewsMaxItems);
        // shown is the last item kept. For 8000 items that is kNewsMaxItems, so the last row holds
        // "item <kNewsMaxItems>", with its line break given back as "\n\r".
        QCOMPARE(news.rows.back().text, QStringLiteral("item %1\n\r").arg(shown));
    }

    void bareItemLines()
    {
        // Each "1\r\n" is three bytes, so 8000 of them make 24000 bytes. Each line still counts as
        // an item and fills the item limit.
        const News news = parse_news(QByteArray("1\r\n").repeated(8000)); // 24 KB
        QCOMPARE(static_cast<int>(news.rows.size()), 2 * kNewsMaxItems);
        QCOMPARE(::pictures(news), 0); // "" is no file name
    }

    void readNewsFile_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QByteArray>("read");
        // "03", 97 'x' and a newline make exactly 100 bytes, so whole lines fill the file in steps
        // of 100.
        const QByteArray line = "03" + QByteArray(97, 'x') + '\n'; // 100 bytes
        // Whole lines up to the limit, then kNewsMaxBytes % 100 'y' bytes with no newline, for a
        // total of exactly kNewsMaxBytes bytes.
        const QByteArray atLimit = line.repeated(kNewsMaxBytes / 100) + QByteArray(kNewsMaxBytes % 100, 'y');
        QTest::newRow("small") << QByteArray("01a.bmp\r\n03b") << QByteArray("01a.bmp\r\n03b");
        QTest::newRow("at the limit") << atLimit << atLimit;
        QTest::newRow("past the limit: cut after the last whole line")
            << atLimit + "zz\n" << line.repeated(kNewsMaxBytes / 100);
    }
    void readNewsFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QByteArray, read);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/intinfsyu.dat");
        // Before the file is written, the read gives no value.
        QVERIFY(!read_news_file(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        QCOMPARE(read_news_file(path).value(), read);
    }
};

QTEST_GUILESS_MAIN(TestNews)
#include "test_news.moc"
