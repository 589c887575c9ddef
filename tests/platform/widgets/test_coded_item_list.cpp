#include "platform/coded_item.h"
#include "platform/fonts/font_substitutes.h"
#include "platform/widgets/coded_item_list.h"
#include "tests/support/drawn_texts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QTest>

#include <algorithm>

namespace {

using Fields = QList<int>;
using Items = QStringList;

// The runs drawn for each item of the box's list, painted by its delegate one
// under the other.
QList<QList<DrawnTexts::Run>> drawnItems(QComboBox& box)
{
    QAbstractItemView* view = box.view();
    QList<QList<DrawnTexts::Run>> out;
    for (int r = 0; r < box.count(); ++r) {
        DrawnTexts device;
        {
            QPainter p(&device);
            QStyleOptionViewItem o;
            o.initFrom(view);
            o.widget = view;
            o.rect = QRect(0, 30 * r, 600, 30);
            view->itemDelegate()->paint(&p, o, box.model()->index(r, box.modelColumn()));
        }
        out << device.runs;
    }
    return out;
}

const DrawnTexts::Run* runOf(const QList<DrawnTexts::Run>& runs, const QString& text)
{
    for (const DrawnTexts::Run& run : runs)
        if (run.text == text)
            return &run;
    return nullptr;
}

} // namespace

class TestCodedItemList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { installFontSubstitutes(); }

    // Each item: the parts as drawn (name, then the codes), and the item text
    // built from them as the screens build it.
    void fieldsStandInColumns_data()
    {
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QList<QStringList>>("parts");
        QTest::addColumn<Items>("items");
        const QList<QStringList> holidays{{"公休", "1", "0"}, {"振替休", "12", "0"}, {"日曜出勤", "123", "1"},
                                          {"ab", "4", "1"}};
        Items holidayItems{QString(10, QChar(0x3000)) + u'0'};
        for (const QStringList& h : holidays)
            holidayItems << coded_item::make(h[0], h[1], 10, 10) + h[2].rightJustified(10, u' ');
        QTest::newRow("name, code and flag in tens") << Fields{10, 10, 10} << holidays << holidayItems;

        const QList<QStringList> kinds{{"早朝", "1"}, {"通常", "22"}, {"残業（深夜）", "333"}, {"night", "4444"}};
        Items kindItems;
        for (const QStringList& k : kinds)
            kindItems << coded_item::make(k[0], k[1]);
        QTest::newRow("name in forty, code in ten") << Fields{40, 10} << kinds << kindItems;
    }
    void fieldsStandInColumns()
    {
        QFETCH(Fields, fields);
        QFETCH(QList<QStringList>, parts);
        QFETCH(Items, items);
        QComboBox box;
        QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
        font.setPointSize(12);
        box.setFont(font);
        box.addItems(items);
        showCodedItemsInColumns(&box, fields);

        const QList<QList<DrawnTexts::Run>> drawn = drawnItems(box);
        const int first = items.size() - parts.size(); // a none item stands before the parts
        QVector<double> nameLefts, nameRights;
        QVector<QVector<double>> codeLefts(fields.size()), codeRights(fields.size());
        for (int i = 0; i < parts.size(); ++i) {
            const QList<DrawnTexts::Run>& runs = drawn[first + i];
            QCOMPARE(runs.size(), parts[i].size());
            for (int f = 0; f < parts[i].size(); ++f) {
                const DrawnTexts::Run* run = runOf(runs, parts[i][f]);
                QVERIFY2(run, qPrintable(parts[i][f]));
                if (f == 0) {
                    nameLefts << run->at.x();
                    nameRights << run->right();
                } else {
                    codeLefts[f] << run->at.x();
                    codeRights[f] << run->right();
                }
            }
        }
        // Names start at one place, every code part ends at one place, and
        // each column begins after the widest text of the one before it.
        double end = *std::max_element(nameRights.begin(), nameRights.end());
        QVERIFY(std::all_of(nameLefts.begin(), nameLefts.end(), [&](double x) { return x == nameLefts[0]; }));
        for (int f = 1; f < fields.size(); ++f) {
            for (double right : codeRights[f])
                QCOMPARE(right, codeRights[f][0]);
            QVERIFY2(*std::min_element(codeLefts[f].begin(), codeLefts[f].end()) > end,
                     qPrintable(QStringLiteral("field %1 starts before %2").arg(f).arg(end)));
            end = codeRights[f][0];
        }
        // The none item shows its code under the others', and no name.
        if (first == 1) {
            QCOMPARE(drawn[0].size(), 1);
            QCOMPARE(drawn[0][0].text, QStringLiteral("0"));
            QCOMPARE(drawn[0][0].right(), codeRights[1][0]);
        }
        // The list is wide enough for its columns; the texts stay as they were.
        const QStyleOptionViewItem o = [&] {
            QStyleOptionViewItem v;
            v.initFrom(box.view());
            v.widget = box.view();
            return v;
        }();
        QVERIFY(box.view()->itemDelegate()->sizeHint(o, box.model()->index(0, 0)).width() > end);
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(box.itemText(i), items[i]);
    }
};

QTEST_MAIN(TestCodedItemList)
#include "test_coded_item_list.moc"
