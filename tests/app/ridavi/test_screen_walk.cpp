// Every screen of the program, opened the way the user opens it, on the
// program's fonts: each child screen lies whole in the main window's area,
// each caption fits its box and shows whole, and each editor laid over a
// grid's cell draws in the cell's font.
#include "app/ridavi/ridavi_app.h"

#include "platform/fonts/font_substitutes.h"
#include "platform/widgets/caption_fit.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "shell/screens/master_search.h"
#include "shell/screens/mainform.h"
#include "shell/shared_state.h"
#include "tests/support/era_table.h"
#include "tests/support/fixture_tree.h"
#include "tests/support/waits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

// The desktop of the offscreen platform.
constexpr QSize kDesktop(1280, 1024);

using Steps = QStringList; // "menu:<n>" clicks the main menu, "<form>.<button>" a button of a form

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

QWidget* clickable(mainform* main, const QString& step)
{
    if (step.startsWith(QStringLiteral("menu:")))
        return main->findChild<QWidget*>(QStringLiteral("midasi_") + step.mid(5));
    const QStringList parts = step.split(u'.');
    QWidget* form = screens().form(parts[0]);
    return form ? form->findChild<QWidget*>(parts[1]) : nullptr;
}

// The height of the ink of text's lines: the glyphs must show whole, the
// spacing a font keeps above and below them may be cut.
int inkHeight(const QFont& font, const QStringList& lines)
{
    const QFontMetrics fm(font);
    int ink = 0;
    for (const QString& line : lines)
        ink = std::max(ink, fm.tightBoundingRect(line).height());
    return fm.lineSpacing() * (int(lines.size()) - 1) + ink;
}

// The text of a button keeps at least this far from the frame at either side.
constexpr int kButtonTextMargin = 2;

QString needs(int width, int height, const QSize& box)
{
    return QStringLiteral("needs %1x%2 in %3x%4").arg(width).arg(height).arg(box.width()).arg(box.height());
}

struct ButtonCaption {
    QString text;
    QRect room;
    Qt::Alignment alignment;
};

// A button's text and where the style lays it: a push button's (or a picture
// button's without its picture) centred in its contents, a check box's or
// option button's beside its mark.
std::optional<ButtonCaption> buttonCaption(QWidget* w)
{
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    Qt::Alignment alignment = Qt::AlignCenter;
    QString text;
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        text = b->text();
    } else if (auto* p = qobject_cast<PictureButton*>(w); p && !p->hasPicture()) {
        text = p->text();
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        contents = QStyle::SE_CheckBoxContents;
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
        text = b->text();
    } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
        contents = QStyle::SE_RadioButtonContents;
        alignment = Qt::AlignLeft | Qt::AlignVCenter;
        text = b->text();
    }
    if (text.isEmpty())
        return std::nullopt;
    QStyleOptionButton o;
    o.initFrom(w);
    o.text = text;
    return ButtonCaption{text, w->style()->subElementRect(contents, &o, w), alignment};
}

// Why a caption does not fit its box, "" when it does; the width measured by
// the widget's own size hint or the style's rectangles.
QString misfit(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty())
            return {};
        if (l->wordWrap() || l->textFormat() == Qt::RichText) {
            if (l->heightForWidth(l->width()) > l->height())
                return QStringLiteral("wrapped text taller than %1").arg(l->height());
            return {};
        }
        const int width = l->sizeHint().width();
        const int height = inkHeight(l->font(), l->text().split(u'\n'));
        if (width > l->width() || height > l->contentsRect().height())
            return needs(width, height, l->contentsRect().size());
        return {};
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w); b && (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))) {
        const int width = b->sizeHint().width();
        const int height = inkHeight(b->font(), {b->text()});
        if (width > b->width() || height > b->height())
            return needs(width, height, b->size());
        return {};
    }
    const std::optional<ButtonCaption> caption = buttonCaption(w);
    if (!caption)
        return {};
    const QRect room = caption->room;
    const int width = QFontMetrics(w->font()).horizontalAdvance(caption->text);
    const int height = inkHeight(w->font(), {caption->text});
    if (width + 2 * kButtonTextMargin > room.width() || height > room.height())
        return needs(width + 2 * kButtonTextMargin, height, room.size());
    return {};
}

QStringList gridMisfits(FlexGrid* g)
{
    QStringList out;
    for (int r = 0; r < g->rows(); ++r)
        for (int c = 0; c < g->cols(); ++c) {
            if (r >= g->fixedRows() && c >= g->fixedCols())
                continue;
            const QString text = g->textMatrix(r, c).remove(u'\r');
            const QRect cell = g->cellRect(r, c);
            if (text.isEmpty() || cell.width() <= 0 || cell.height() <= 0)
                continue;
            const QFont font = g->cellFont(r, c);
            const QFontMetrics fm(font);
            int width = 0;
            const QStringList lines = text.split(u'\n');
            for (const QString& line : lines)
                width = std::max(width, fm.horizontalAdvance(line));
            const QSize room = cell.size() - QSize(6, 0); // the text keeps 3 pixels from either side
            if (width > room.width() || inkHeight(font, lines) > room.height())
                out << QStringLiteral("%1 (%2,%3) \"%4\" ").arg(g->objectName()).arg(r).arg(c).arg(text) +
                           needs(width, inkHeight(font, lines), room);
        }
    return out;
}

// The ink of text drawn in room by alignment: across, the advance of its
// lines; down, their glyphs (a line's ascent is its fonts', fallbacks'
// included).
QRect inkOf(const QFont& font, const QString& text, const QRect& room, Qt::Alignment alignment)
{
    const QFontMetrics fm(font);
    const QRect box = QApplication::style()->itemTextRect(fm, room, int(alignment), true, text);
    const QStringList lines = text.split(u'\n');
    QRect ink;
    double top = box.top();
    for (const QString& line : lines) {
        QTextLayout layout(line, font);
        layout.beginLayout();
        const QTextLine shape = layout.createLine();
        layout.endLayout();
        const QRect glyphs = fm.tightBoundingRect(line);
        ink |= QRect(box.left(), int(top + shape.ascent()) + glyphs.top(), box.width(), glyphs.height());
        top += shape.height();
    }
    return ink;
}

// Where a widget's caption is drawn, in its own coordinates; empty for a
// widget without one.
QRect captionInk(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty())
            return {};
        const int m = l->margin();
        QRect room = l->contentsRect().adjusted(m, m, -m, -m);
        if (l->wordWrap() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
            return room;
        // A framed label keeps half an x from its frame.
        int indent = l->indent();
        if (indent < 0 && l->frameWidth() > 0)
            indent = l->fontMetrics().horizontalAdvance(u'x') / 2 - m;
        if (indent > 0) {
            const Qt::Alignment a = l->alignment();
            if (a & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            if (a & Qt::AlignRight)
                room.setRight(room.right() - indent);
            if (a & Qt::AlignTop)
                room.setTop(room.top() + indent);
            if (a & Qt::AlignBottom)
                room.setBottom(room.bottom() - indent);
        }
        return inkOf(l->font(), l->text(), room, l->alignment());
    }
    const std::optional<ButtonCaption> caption = buttonCaption(w);
    return caption ? inkOf(w->font(), caption->text, caption->room, caption->alignment) : QRect();
}

// The part of a widget that hides what lies under it, in the window's
// coordinates: all of it, except for a bare container or frame (its frame
// lines only), a label without a background (its frame and its text) and a
// check box or option button (its mark and its text).
QRegion hidingPart(QWidget* w, QWidget* window)
{
    const QRect all(w->mapTo(window, QPoint(0, 0)), w->size());
    const QByteArray kind = w->metaObject()->className();
    auto* label = qobject_cast<QLabel*>(w);
    auto* check = qobject_cast<QCheckBox*>(w);
    auto* radio = qobject_cast<QRadioButton*>(w);
    const bool bare = !w->autoFillBackground() && w->styleSheet().isEmpty() &&
                      (kind == "QWidget" || kind == "QFrame" || (label && label->pixmap().isNull()) || check || radio);
    if (!bare)
        return all;
    QRegion part;
    if (check || radio) {
        QStyleOptionButton o;
        o.initFrom(w);
        const QRect mark = w->style()->subElementRect(
            check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &o, w);
        return QRegion(mark.translated(all.topLeft())) + captionInk(w).translated(all.topLeft());
    }
    if (auto* f = qobject_cast<QFrame*>(w); f && f->frameWidth() > 0) {
        const int fw = f->frameWidth();
        part = QRegion(all) - QRegion(all.adjusted(fw, fw, -fw, -fw));
    }
    if (label)
        part += captionInk(label).translated(all.topLeft());
    return part;
}

// a is drawn over b: b holds it, or of the two children of their closest
// common ancestor that hold them, a's comes later in the stacking order.
bool drawnOver(QWidget* a, QWidget* b)
{
    if (a->isAncestorOf(b))
        return false;
    if (b->isAncestorOf(a))
        return true;
    QWidget* ca = a;
    while (!ca->parentWidget()->isAncestorOf(b))
        ca = ca->parentWidget();
    QWidget* cb = b;
    while (cb->parentWidget() != ca->parentWidget())
        cb = cb->parentWidget();
    const QObjectList& order = ca->parentWidget()->children();
    return order.indexOf(ca) > order.indexOf(cb);
}

// Why the caption whose ink (in the window's coordinates) owner draws does not
// show whole: cut by a widget that holds it, or covered by another drawn
// over it. Editors and choosers laid over a grid's cells are left out, as is
// what a grid holds for the grid's own headings.
QStringList hiders(QWidget* owner, const QRect& ink, QWidget* window, const QList<QWidget*>& shown,
                   const QList<QRect>& grids)
{
    QStringList out;
    for (QWidget* p = owner->parentWidget(); p && p != window; p = p->parentWidget())
        if (!QRect(p->mapTo(window, QPoint(0, 0)), p->size()).contains(ink))
            out << QStringLiteral("cut by %1").arg(p->objectName());
    const bool grid = qobject_cast<FlexGrid*>(owner);
    for (QWidget* w : shown) {
        if (w == owner || (grid && owner->isAncestorOf(w)) || !drawnOver(w, owner))
            continue;
        const QRect place(w->mapTo(window, QPoint(0, 0)), w->size());
        if (std::any_of(grids.begin(), grids.end(), [&](const QRect& g) { return g.contains(place); }))
            continue;
        if (hidingPart(w, window).intersects(ink))
            out << QStringLiteral("covered by %1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                                          w->objectName());
    }
    return out;
}

// The captions of a window that other widgets cut or cover, with their names.
QStringList hiddenCaptions(QWidget* window)
{
    QList<QWidget*> shown;
    QList<QRect> grids;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        shown << w;
        if (qobject_cast<FlexGrid*>(w))
            grids << QRect(w->mapTo(window, QPoint(0, 0)), w->size());
    }
    QStringList out;
    for (QWidget* w : std::as_const(shown)) {
        const QPoint at = w->mapTo(window, QPoint(0, 0));
        if (auto* g = qobject_cast<FlexGrid*>(w)) {
            for (int r = 0; r < g->rows(); ++r)
                for (int c = 0; c < g->cols(); ++c) {
                    const QString text = g->textMatrix(r, c).remove(u'\r');
                    const QRect cell = g->cellRect(r, c);
                    if ((r >= g->fixedRows() && c >= g->fixedCols()) || text.isEmpty() || cell.width() <= 0 ||
                        cell.height() <= 0)
                        continue;
                    const QRect ink =
                        inkOf(g->cellFont(r, c), text, cell.adjusted(3, 0, -3, 0), g->cellAlignment(r, c)) &
                        g->rect();
                    for (const QString& why : hiders(g, ink.translated(at), window, shown, grids))
                        out << QStringLiteral("%1 (%2,%3) \"%4\" %5").arg(g->objectName()).arg(r).arg(c).arg(text, why);
                }
            continue;
        }
        const QRect ink = captionInk(w);
        if (ink.isEmpty())
            continue;
        for (const QString& why : hiders(w, ink.translated(at), window, shown, grids))
            out << QStringLiteral("%1 %2 \"%3\" %4")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                            w->property("text").toString(), why);
    }
    return out;
}

// The captions of a window that do not fit, with their names. With
// WQ_SHOT_DIR set, a picture of the window is saved there.
QStringList misfits(QWidget* window)
{
    if (const QString dir = qEnvironmentVariable("WQ_SHOT_DIR"); !dir.isEmpty())
        (window->isWindow() ? window : window->parentWidget())
            ->grab()
            .save(dir + u'/' + QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_') + QStringLiteral(".png"));
    QStringList out;
    const QList<QWidget*> all = window->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto* g = qobject_cast<FlexGrid*>(w)) {
            out << gridMisfits(g);
            continue;
        }
        const QString why = misfit(w);
        if (!why.isEmpty())
            out << QStringLiteral("%1 %2 \"%3\": %4")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                            w->property("text").toString(), why);
    }
    return out << hiddenCaptions(window);
}

} // namespace

class TestScreenWalk : public QObject {
    Q_OBJECT

    std::unique_ptr<FixtureTree> tree_;
    QPointer<mainform> main_;

    void openMain()
    {
        closeMain();
        main_ = new mainform;
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_, test_waits::untilHangMs()));
        settle();
    }
    void closeMain()
    {
        if (!main_)
            return;
        main_->setAttribute(Qt::WA_DeleteOnClose, false);
        for (const QString& name : screens().loaded())
            screens().unload(name);
        delete main_;
        settle();
    }
    void walk(const Steps& steps)
    {
        for (const QString& step : steps) {
            QWidget* w = clickable(main_, step);
            QVERIFY2(w, qPrintable(step));
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(3, 3));
            settle();
        }
    }
    static void walks()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("form");
        QTest::newRow("info at start") << Steps{} << "info";
        QTest::newRow("attendance") << Steps{"menu:1"} << "ent_ridavi";
        QTest::newRow("report menu") << Steps{"menu:2"} << "syu_00";
        for (int n = 1; n <= 6; ++n)
            QTest::addRow("report %d", n) << Steps{"menu:2", QStringLiteral("syu_00.botan_%1").arg(n)} << "syu_01";
        QTest::newRow("master menu") << Steps{"menu:3"} << "mst_00";
        const char* const masters[] = {"mst_syain", "mst_kinsyu", "mst_kinjikan", "mst_kintype", "mst_kihon",
                                       "mst_kyuka"};
        for (int i = 0; i < 6; ++i)
            QTest::newRow(masters[i]) << Steps{"menu:3", QStringLiteral("mst_00.botan_%1").arg(i)}
                                      << QString::fromLatin1(masters[i]);
        // The holiday-kind master stays open over a menu click.
        QTest::newRow("attendance after holiday kinds")
            << Steps{"menu:3", "mst_00.botan_5", "menu:1"} << "ent_ridavi";
        QTest::newRow("report after holiday kinds")
            << Steps{"menu:3", "mst_00.botan_5", "menu:2", "syu_00.botan_4"} << "syu_01";
    }

private slots:
    void initTestCase()
    {
        installFontSubstitutes();
        installCaptionFit();
        tree_ = std::make_unique<FixtureTree>();
        shared() = SharedState();
        shared().server_root = shared().local_root = tree_->root();
        pinStandardEras();
        registerRidaviScreens(screens());
    }
    void cleanupTestCase()
    {
        closeMain();
    }

    void childScreenOpensWholeAtTheAreasTopLeft_data() { walks(); }
    void childScreenOpensWholeAtTheAreasTopLeft()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, form);
        openMain();
        walk(steps);
        QWidget* f = screens().form(form);
        QVERIFY(f);
        auto* sub = qobject_cast<QMdiSubWindow*>(f->parentWidget());
        QVERIFY(sub);
        QCOMPARE(main_->mdiArea()->activeSubWindow(), sub);
        QCOMPARE(sub->pos(), QPoint(0, 0));
        const QRect viewport = main_->mdiArea()->viewport()->rect();
        QVERIFY2(viewport.contains(sub->geometry()),
                 qPrintable(QStringLiteral("%1 in %2").arg(QVariant(sub->geometry()).toString(),
                                                           QVariant(viewport).toString())));
    }

    // The main window opens over the desktop; made smaller than a screen, its
    // area scrolls to the screen's hidden part.
    void smallWindowScrollsToTheWholeScreen()
    {
        openMain();
        QCOMPARE(main_->frameGeometry(), main_->screen()->availableGeometry());
        main_->showNormal();
        main_->resize(800, 600);
        settle();
        walk({"menu:1"});
        QMdiArea* area = main_->mdiArea();
        QWidget* form = screens().form(QStringLiteral("ent_ridavi"));
        QVERIFY(form);
        auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
        QVERIFY(sub->height() > area->viewport()->height());
        QVERIFY(sub->width() > area->viewport()->width());
        for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
            QVERIFY(bar->isVisible());
            bar->setValue(bar->maximum());
        }
        settle();
        QWidget* button = form->findChild<QWidget*>(QStringLiteral("botan_1"));
        QVERIFY(button);
        const QRect shown(button->mapTo(area->viewport(), QPoint(0, 0)), button->size());
        QVERIFY(area->viewport()->rect().contains(shown));
    }

    // An editor or chooser laid over a grid's cell draws in the cell's font.
    void editorsDrawInTheirCellsFont_data()
    {
        QTest::addColumn<Steps>("steps");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<int>("col");
        const auto master = [](int i) { return Steps{"menu:3", QStringLiteral("mst_00.botan_%1").arg(i)}; };
        // The work kinds' name editor keeps a font of its own (12 pt).
        QTest::newRow("work times, time") << master(2) << "mst_kinjikan" << "atai" << 1;
        QTest::newRow("work times, kind") << master(2) << "mst_kinjikan" << "atai_com_0" << 3;
        QTest::newRow("work times, computing") << master(2) << "mst_kinjikan" << "atai_com_1" << 5;
        QTest::newRow("employee work types") << master(3) << "mst_kintype" << "atai_com" << 2;
        QTest::newRow("attendance, time") << Steps{"menu:1"} << "ent_ridavi" << "atai" << 2;
        QTest::newRow("attendance, holiday") << Steps{"menu:1"} << "ent_ridavi" << "kyucom" << 7;
    }
    void editorsDrawInTheirCellsFont()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, form);
        QFETCH(QString, editor);
        QFETCH(int, col);
        openMain();
        walk(steps);
        QWidget* f = screens().form(form);
        QVERIFY(f);
        auto* grid = f->findChild<FlexGrid*>(QStringLiteral("hyou"));
        auto* over = f->findChild<QWidget*>(editor);
        QVERIFY(grid && over);
        const QFontInfo cell(grid->cellFont(grid->fixedRows(), col));
        const QFontInfo shown(over->font());
        QCOMPARE(shown.family(), cell.family());
        QCOMPARE(shown.pixelSize(), cell.pixelSize());
    }

    void captionsFitTheirBoxes_data()
    {
        walks();
        QTest::newRow("first start") << Steps{"open:fir_start"} << "fir_start";
        QTest::newRow("search") << Steps{"search"} << "ken_mst";
    }
    void captionsFitTheirBoxes()
    {
        QFETCH(Steps, steps);
        QFETCH(QString, form);
        openMain();
        QWidget* window = nullptr;
        if (steps == Steps{"open:fir_start"}) {
            window = screens().show(form);
            QVERIFY(QTest::qWaitForWindowExposed(window, test_waits::untilHangMs()));
        } else if (steps == Steps{"search"}) {
            QStringList found;
            QTimer::singleShot(0, this, [&] {
                QWidget* dialog = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == form && w->isVisible())
                        dialog = w;
                if (dialog) {
                    settle();
                    found = misfits(dialog);
                    dialog->close();
                } else {
                    found << QStringLiteral("no dialog");
                }
            });
            run_master_search(Value(1));
            QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
            return;
        } else {
            walk(steps);
            window = screens().form(form);
        }
        QVERIFY(window);
        settle();
        const QStringList found = misfits(window);
        if (steps == Steps{"open:fir_start"})
            screens().unload(form);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
    }
};

int main(int argc, char** argv)
{
    // A desktop of an ordinary size on the offscreen platform.
    QTemporaryDir dir;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
        QFile config(dir.filePath(QStringLiteral("screens.json")));
        if (!config.open(QIODevice::WriteOnly))
            return 2;
        config.write(QStringLiteral(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": %1, "height": %2,
                                                      "logicalDpi": 96}]})")
                         .arg(kDesktop.width())
                         .arg(kDesktop.height())
                         .toUtf8());
        config.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    TestScreenWalk test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_screen_walk.moc"
