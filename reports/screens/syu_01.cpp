/*
 * The report screen used by reports 1 to 6. It builds the criteria panels (date range, year and
 * month, employee range), the result grid, a hidden heading panel and off-form focus stops, and it
 * takes its report number from the hidden chouno box. A table keyed by report number holds each
 * report's layout, extract and print procedures: the list reports 1, 2, 3 and 6 are filled here,
 * and 4 and 5 come from sheet_reports. The close, extract and print buttons all go through
 * activate, which blocks input with BusyGuard, runs the procedure and reports a DbError. Event
 * filters give each field its focus, key and lookup handling, and the ReportView members at the
 * end expose the headings, the grid cells and the status line.
 */
#include "reports/screens/syu_01.h"

#include "attendance/period.h"
#include "masters/basic/syain_order.h"
#include "platform/paths.h"
#include "platform/twips.h"
#include "platform/widgets/digits_only.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "reports/list_reports.h"
#include "reports/print/print_list.h"
#include "reports/screens/sheet_reports.h"
#include "shell/comsys_lookup.h"
#include "shell/date_completion.h"
#include "shell/date_routines.h"
#include "shell/screens/help_open.h"
#include "shell/screens/master_search.h"
#include "shell/screens/screen_parts.h"
#include "shell/shared_state.h"
#include "shell/today.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <map>

namespace {

const QColor kPanelColour(255, 255, 192);

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

// A pale yellow background panel whose geometry is given in twips.
QWidget* panel(QWidget* parent, const QString& name, int left, int top, int width, int height)
{
    auto* p = new QWidget(parent);
    p->setObjectName(name);
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, kPanelColour);
    p->setPalette(pal);
    p->setGeometry(twips::rect(left, top, width, height));
    return p;
}

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(twips::rect(left, top, width, height));
    return l;
}

// Input method off and at most 10 characters; the default size is 1425 by 330 twips.
QLineEdit* box(QWidget* parent, const QString& name, int left, int top, int width = 1425, int height = 330)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    e->setMaxLength(10);
    e->setGeometry(twips::rect(left, top, width, height));
    return e;
}

// A hidden text box that only carries a value.
QLineEdit* hiddenBox(QWidget* parent, const QString& name)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->hide();
    return e;
}

// A text box off the visible part of the form that holds the focus.
QLineEdit* offFormBox(QWidget* parent, const QString& name, int left, int top)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The position is converted from twips, but the size is a fixed 20 by 20 pixels.
    e->setGeometry(twips::toPixels(left), twips::toPixels(top), 20, 20);
    return e;
}

// An eight-digit number: the year, then the month and the day as two digits each.
Value dateNumber(const QDate& d)
{
    return Value(d.year() * 10000 + d.month() * 100 + d.day());
}

// ---- the list reports' procedures

void layoutList(syu_01& s, int report)
{
    s.applyLayout(reports::list_report_layout(report));
    // Only report 1 shows a criteria panel (the employee range); the other list reports show none.
    s.showCriteria(report == 1 ? syu_01::EmployeeRange : 0);
}

void extractEmployees(syu_01& s)
{
    // Read first: a failed read leaves the grid as it was.
    const reports::GridRows rows = reports::employee_list(s.syudata(), s.employeeOrder(), s.systancd[0]->text(),
                                                          s.systancd[1]->text());
    // The read uses the hidden system numbers, while the title below uses the visible numbers and
    // names.
    layoutList(s, 1);
    s.midasi[2]->setText(reports::employee_range_title(s.tancd[0]->text(), s.tancd[1]->text(), s.ntancd[0]->text(),
                                                       s.ntancd[1]->text()));
    s.fillRows(rows);
}

void extractList(syu_01& s, int report, reports::GridRows (*read)(Db&))
{
    // As in extractEmployees, the read comes before the layout, so a throw leaves the grid
    // unchanged.
    const reports::GridRows rows = read(s.syudata());
    layoutList(s, report);
    s.fillRows(rows);
}

std::map<int, syu_01::Procedures>& procedureTable()
{
    // Built once, on the first call; setProcedures can replace or add entries afterwards.
    static std::map<int, syu_01::Procedures> table = [] {
        std::map<int, syu_01::Procedures> t;
        // Makes a print procedure bound to one list report number.
        const auto printList = [](int report) { return [report](syu_01& s) { print_list_report(s, report); }; };
        t[1] = {[](syu_01& s) { layoutList(s, 1); }, extractEmployees, printList(1)};
        t[2] = {[](syu_01& s) { layoutList(s, 2); },
                [](syu_01& s) { extractList(s, 2, reports::work_kind_list); }, printList(2)};
        t[3] = {[](syu_01& s) { layoutList(s, 3); },
                [](syu_01& s) { extractList(s, 3, reports::work_type_list); }, printList(3)};
        t[6] = {[](syu_01& s) { layoutList(s, 6); },
                [](syu_01& s) { extractList(s, 6, reports::holiday_kind_list); }, printList(6)};
        // Reports 4 and 5 take their procedures from sheet_reports.
        t[4] = attendance_sheet_procedures();
        t[5] = worktime_list_procedures();
        return t;
    }();
    return table;
}

// While a button acts: input to the screen's window is dropped (not kept
// for later), and the wait cursor shows. Both end on every path.
class BusyGuard : public QObject {
public:
    BusyGuard(QWidget* window, bool& flag, bool waitCursor) : window_(window), flag_(flag), cursor_(waitCursor)
    {
        flag_ = true;
        // Installed on the application, so the filter sees the events of every widget.
        qApp->installEventFilter(this);
        if (cursor_)
            QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~BusyGuard() override
    {
        // What was typed or clicked meanwhile is read now and dropped.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // The filter is removed only after processEvents, so input that is still pending passes
        // through it and is dropped.
        qApp->removeEventFilter(this);
        if (cursor_)
            QApplication::restoreOverrideCursor();
        flag_ = false;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::ShortcutOverride: {
            auto* w = qobject_cast<QWidget*>(watched);
            // Only input aimed at a widget in the screen's own top-level window is dropped; once
            // window_ is null, nothing is dropped.
            return w && window_ && w->window() == window_->window();
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> window_;
    bool& flag_;
    bool cursor_;
};

} // namespace

void syu_01::setProcedures(int reportNo, Procedures procedures)
{
    procedureTable()[reportNo] = std::move(procedures);
}

syu_01::Procedures syu_01::procedures(int reportNo)
{
    const auto& t = procedureTable();
    const auto it = t.find(reportNo);
    // An unknown number gives an empty Procedures, so every caller checks a member before calling
    // it.
    return it == t.end() ? Procedures{} : it->second;
}

syu_01::syu_01(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("syu_01"));
    setWindowTitle(QStringLiteral("集計表"));
    resize(twips::toPixels(12240), twips::toPixels(9720));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twips::rect(0, 0, 5040, 585));
    // Clicks on the title picture reach Image1_Click through eventFilter.
    Image1->installEventFilter(this);

    const char* const pictures[3] = {"zen_end.BMP", "zen_chu.BMP", "zen_print.BMP"};
    const char* const texts[3] = {"閉じる", "抽出", "印刷"};
    // Lefts in twips for close, extract and print; the index i is the one activate acts on.
    const int lefts[3] = {10650, 9510, 8400};
    for (int i = 0; i < 3; ++i) {
        botan[i] = screen_parts::pictureButton(this, QStringLiteral("botan_%1").arg(i), u(pictures[i]), u(texts[i]),
                                               lefts[i], 60);
        connect(botan[i], &PictureButton::clicked, this, [this, i] { activate(i); });
    }
    imghelp = screen_parts::helpPicture(this, this, 10800, 630);
    imghelp->setText(QStringLiteral("操作説明"));
    imghelp->resize(twips::toPixels(900), twips::toPixels(300));

    auto* csv = new QPushButton(QStringLiteral("ファイル作成"), this);
    csv->setObjectName(QStringLiteral("csvex"));
    csv->setGeometry(twips::rect(10620, 1560, 1155, 285));
    // The button takes no focus, so clicking it leaves the focus in the field that had it.
    csv->setFocusPolicy(Qt::NoFocus);
    connect(csv, &QPushButton::clicked, this, [this] {
        jyoulab->clear();
        export_report_csv(*this);
    });
    csvex = csv;

    // Date range
    pic_ymd_t1 = panel(this, QStringLiteral("pic_ymd_t1"), 60, 660, 5835, 375);
    label(pic_ymd_t1, QStringLiteral("抽出日"), 120, 60, 1100, 270);
    ymd[0] = box(pic_ymd_t1, QStringLiteral("ymd_0"), 1320, 15);
    label(pic_ymd_t1, QStringLiteral("～"), 2820, 60, 200, 270);
    ymd[1] = box(pic_ymd_t1, QStringLiteral("ymd_1"), 3030, 15);

    // Year and month
    Pic_yyyymm = panel(this, QStringLiteral("Pic_yyyymm"), 60, 660, 5835, 375);
    Pic_yyyymm->hide();
    label(Pic_yyyymm, QStringLiteral("抽出日"), 120, 60, 1100, 270);
    const int comboLeft[2] = {1320, 3090};
    const int comboWidth[2] = {1155, 1065};
    for (int i = 0; i < 2; ++i) {
        yyyymm[i] = new QComboBox(Pic_yyyymm);
        yyyymm[i]->setObjectName(QStringLiteral("yyyymm_%1").arg(i));
        yyyymm[i]->setEditable(true);
        // Editable, but a typed text is never added as an item.
        yyyymm[i]->setInsertPolicy(QComboBox::NoInsert);
        yyyymm[i]->setAttribute(Qt::WA_InputMethodEnabled, false);
        yyyymm[i]->setGeometry(twips::rect(comboLeft[i], 15, comboWidth[i], 330));
        if (i == 1)
            yyyymm[i]->lineEdit()->setMaxLength(2); // a month, "1" to "12"
        yyyymm[i]->installEventFilter(this);
        yyyymm[i]->lineEdit()->installEventFilter(this);
        // A choice from the drop-down list goes to yyyymmChosen.
        connect(yyyymm[i], qOverload<int>(&QComboBox::activated), this, [this, i] { yyyymmChosen(i); });
    }
    label(Pic_yyyymm, QStringLiteral("年"), 2520, 60, 300, 270);
    label(Pic_yyyymm, QStringLiteral("月"), 4200, 60, 300, 270);

    // Employee range
    pic_tantou = panel(this, QStringLiteral("pic_tantou"), 60, 1050, 5835, 330);
    label(pic_tantou, QStringLiteral("社員番号"), 120, 30, 1100, 270);
    label(pic_tantou, QStringLiteral("～"), 2820, 30, 200, 270);
    const int boxLeft[2] = {1320, 3030};
    for (int i = 0; i < 2; ++i) {
        tancd[i] = box(pic_tantou, QStringLiteral("tancd_%1").arg(i), boxLeft[i], 0);
        // The name box lies over the number box and is read-only with no length limit.
        ntancd[i] = box(pic_tantou, QStringLiteral("ntancd_%1").arg(i), boxLeft[i], 0);
        ntancd[i]->setMaxLength(32767);
        ntancd[i]->setReadOnly(true);
        ntancd[i]->hide();
        systancd[i] = hiddenBox(pic_tantou, QStringLiteral("systancd_%1").arg(i));
        // Editing the number drops the looked-up system number and name, so the next
        // tancdLostFocus looks the number up again.
        connect(tancd[i], &QLineEdit::textChanged, this, [this, i] {
            systancd[i]->clear();
            ntancd[i]->clear();
        });
        tancd[i]->installEventFilter(this);
        ntancd[i]->installEventFilter(this);
    }
    for (int i = 0; i < 2; ++i)
        ymd[i]->installEventFilter(this);

    print_zero = new QCheckBox(QStringLiteral("0も印刷"), this);
    print_zero->setObjectName(QStringLiteral("print_zero"));
    print_zero->setGeometry(twips::rect(10590, 960, 1215, 315));
    print_flg = new QCheckBox(QStringLiteral("連続印刷"), this);
    print_flg->setObjectName(QStringLiteral("print_flg"));
    print_flg->setGeometry(twips::rect(10590, 1260, 1215, 315));
    for (QCheckBox* c : {print_zero, print_flg}) {
        c->setAutoFillBackground(true);
        QPalette pal = c->palette();
        pal.setColor(QPalette::Window, kPanelColour);
        c->setPalette(pal);
        c->hide();
    }

    chulab = label(this, QString(), 60, 1440, 5835, 315);
    chulab->setObjectName(QStringLiteral("chulab"));
    jyoulab = label(this, QString(), 7350, 1470, 3195, 315);
    jyoulab->setObjectName(QStringLiteral("jyoulab"));
    jyoulab->setStyleSheet(QStringLiteral("color: red;"));

    hyou = new FlexGrid(this);
    hyou->setObjectName(QStringLiteral("hyou"));
    hyou->setGeometry(twips::rect(60, 1830, 11745, 6975));
    hyou->setFixedRows(1);
    hyou->setFixedCols(1);
    hyou_day = new FlexGrid(this);
    hyou_day->setObjectName(QStringLiteral("hyou_day"));
    hyou_day->setGeometry(twips::rect(0, 7230, 10185, 1335));
    hyou_day->hide();

    pic_msg = new QWidget(this);
    pic_msg->setObjectName(QStringLiteral("pic_msg"));
    pic_msg->setAutoFillBackground(true);
    pic_msg->setGeometry(twips::rect(4590, 3180, 5085, 1545));
    QFont titleFont(QStringLiteral("ＭＳ ゴシック"));
    for (int i = 0; i < 5; ++i) {
        midasi[i] = label(pic_msg, QString(), 0, 270 * i, 5085, 255);
        midasi[i]->setObjectName(QStringLiteral("midasi_%1").arg(i));
        midasi[i]->setFont(titleFont);
    }
    pic_msg->hide();

    chouno = hiddenBox(this, QStringLiteral("chouno"));
    // Moved far left of the form; activate gives it the focus so that no input field keeps it
    // while a procedure runs.
    karibotan = offFormBox(this, QStringLiteral("karibotan"), -5000, 0);
    botabox = offFormBox(this, QStringLiteral("botabox"), 0, -500);
    // The stop that Enter in the second employee box moves to; the tab order ends at botabox
    // instead.
    toubotan = makeFocusStop(this, -6510);
    for (QLineEdit* stop : {botabox, toubotan})
        stop->installEventFilter(this);
    botan[1]->linkFocusStop(botabox);

    auto* focus = new FieldFocus(this);
    // No back keys; the Left-key moves back are handled in the event filters.
    focus->setBackKeys({});
    for (int i = 0; i < 2; ++i) {
        focus->highlight(ymd[i]);
        focus->highlight(tancd[i]);
    }
    // Enter moves ymd_0 → ymd_1 → tancd_0 → tancd_1 → toubotan.
    focus->onEnter(ymd[0], ymd[1]);
    focus->onEnter(ymd[1], tancd[0]);
    focus->onEnter(tancd[0], tancd[1]);
    focus->onEnter(tancd[1], toubotan);

    setTabOrder(ymd[0], ymd[1]);
    setTabOrder(ymd[1], tancd[0]);
    setTabOrder(tancd[0], tancd[1]);
    setTabOrder(tancd[1], botabox);

    // formActivate runs each time the registry reports this form as activated.
    connect(&screens(), &ScreenRegistry::activated, this, [this](QWidget* form) {
        if (form == this)
            formActivate();
    });

    // Called last, once every widget exists.
    formLoad();
}

syu_01::~syu_01() = default;

void syu_01::formLoad()
{
    chouno->setText(QString::number(shared().chosen_report_no));
    const QDate now = today();
    const QDate first(now.year(), now.month(), 1);
    // The first day of the next month less one day gives the last day of the current month.
    const QDate last = first.addMonths(1).addDays(-1);
    if (reportNo() == 5) {
        ymd[0]->setText(format_date_short(dateNumber(first), Value(shared().era_display)).toText());
        ymd[1]->setText(format_date_short(dateNumber(last), Value(shared().era_display)).toText());
    }
    if (reportNo() == 4) {
        // Year items from three years before to three after; each item's data is its western year,
        // which findData matches.
        for (const attendance::YearItem& y :
             attendance::year_items(now, -3, 3, shared().era_display, attendance::shared_eras(shared())))
            yyyymm[0]->addItem(y.shown, y.western);
        for (int m = 1; m <= 12; ++m)
            yyyymm[1]->addItem(QString::number(m));
        // If the current year has no item, findData gives -1 and no item is selected.
        yyyymm[0]->setCurrentIndex(yyyymm[0]->findData(now.year()));
        // The months are added as 1 to 12, so month m is at index m - 1.
        yyyymm[1]->setCurrentIndex(now.month() - 1);
        for (int i = 0; i < 2; ++i)
            yyyymmAccepted[i] = yyyymm[i]->currentText();
    }
    帳票画面作成メイン();
}

void syu_01::formActivate()
{
    const QString dir = tree::buttonPictureDir(shared().local_root);
    // The report number is padded to three digits, so report 4 looks for mida_chou_004.bmp; a
    // missing or unreadable file leaves the picture as it was.
    const QString file =
        tree::findCaseInsensitive(dir, QStringLiteral("mida_chou_%1.bmp").arg(reportNo(), 3, 10, QLatin1Char('0')));
    if (QFileInfo(file).isFile()) {
        const QPixmap picture(file);
        if (!picture.isNull())
            Image1->setPixmap(picture);
    }
    // The checks run in turn, so a visible date range wins over year and month, and year and month
    // over the employee range.
    if (!pic_tantou->isHidden())
        tancd[0]->setFocus(Qt::OtherFocusReason);
    if (!Pic_yyyymm->isHidden())
        yyyymm[0]->setFocus(Qt::OtherFocusReason);
    if (!pic_ymd_t1->isHidden())
        ymd[0]->setFocus(Qt::OtherFocusReason);
}

void syu_01::帳票画面作成メイン()
{
    chouno->setText(QString::number(shared().chosen_report_no));
    const Procedures p = procedures(reportNo());
    if (p.layout)
        p.layout(*this);
}

int syu_01::reportNo() const
{
    const double n = leadingNumber(chouno->text());
    // Only a whole number from 1 to 6 counts: "4" gives 4, while "4.5" and "7" give 0.
    return n >= 1 && n <= 6 && n == wholeOf<int>(n) ? wholeOf<int>(n) : 0;
}

void syu_01::showCriteria(int criteria)
{
    // criteria is a set of flags; each panel shows only if its flag is set.
    pic_ymd_t1->setVisible(criteria & DateRange);
    Pic_yyyymm->setVisible(criteria & YearMonth);
    pic_tantou->setVisible(criteria & EmployeeRange);
    for (QLineEdit* t : tancd)
        t->setVisible(criteria & EmployeeRange);
    print_zero->setVisible(criteria & ReportFourChecks);
    print_flg->setVisible(criteria & ReportFourChecks);
}

void syu_01::applyLayout(const reports::GridLayout& layout)
{
    // Hidden while it is rebuilt; afterwards the grid holds the heading row and one empty row.
    hyou->hide();
    midasi[0]->setText(layout.title);
    midasi[1]->clear();
    midasi[2]->clear();
    hyou->clear();
    const int cols = int(layout.columns.size());
    hyou->setCols(cols);
    hyou->setRows(2);
    hyou->setFixedRows(layout.fixedRows);
    // Fixed columns are capped at the column count.
    hyou->setFixedCols(std::min(layout.fixedCols, cols));
    for (int c = 0; c < cols; ++c) {
        const reports::GridColumn& col = layout.columns[c];
        hyou->setColWidth(c, col.width);
        hyou->setTextMatrix(0, c, col.heading);
        // Data cells are centred or left-aligned as the column says; headings are always centred.
        hyou->setColAlignment(c, col.align == reports::AlignCentre ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        hyou->setCellAlignment(0, c, Qt::AlignCenter);
    }
    if (cols > 0)
        hyou->setCurrentCell(0, cols - 1);
    hyou->show();
}

void syu_01::fillRows(const reports::GridRows& rows)
{
    hyou->hide();
    // One heading row plus the data rows, filled from row 1, column 0; no rows leaves only the
    // heading row.
    hyou->setRows(int(rows.size()) + 1);
    hyou->setTextBlock(1, 0, rows);
    hyou->show();
}

syain_order::Order syu_01::employeeOrder()
{
    // The order is changed only on the employee master, which opens after
    // this screen has been unloaded: one read serves the screen's life.
    if (!employeeOrder_)
        employeeOrder_ = syain_order::read();
    return *employeeOrder_;
}

Db& syu_01::syudata()
{
    // Opened on first use; activate resets it after a DbError so that the next call opens it
    // again.
    if (!syudata_)
        syudata_.emplace(treeFiles().syudata());
    return *syudata_;
}

void syu_01::activate(int index)
{
    // busy_ is set by BusyGuard, so a click that reaches here during the processEvents calls is
    // ignored.
    if (busy_)
        return;
    std::optional<DbError> failure;
    {
        // The print module shows its own wait cursor while it draws.
        BusyGuard guard(this, busy_, index == 1);
        karibotan->setFocus(Qt::OtherFocusReason);
        // Lets the focus change and its handlers run before the procedure reads the fields.
        QCoreApplication::processEvents();
        jyoulab->clear();
        const Procedures p = procedures(reportNo());
        try {
            if (index == 1 && p.extract)
                p.extract(*this);
            else if (index == 2 && p.print)
                p.print(*this);
        } catch (const DbError& e) {
            // Only a DbError is caught; the guard still ends because it is destroyed when this
            // block is left.
            failure = e;
            syudata_.reset(); // opened afresh next time
        }
    }
    // Close shows the menu, unloads this screen and returns without touching any member.
    if (index == 0) {
        screens().show(QStringLiteral("syu_00"));
        screens().unload(QStringLiteral("syu_01"));
        return;
    }
    // The message depends on whether extract or print failed.
    if (failure)
        screen_parts::tellFailure(index == 1 ? QStringLiteral("集計表を作れませんでした。")
                                             : QStringLiteral("印刷の設定を読めませんでした。"),
                                  *failure);
    focusAfter(index);
}

void syu_01::focusAfter(int index)
{
    // After extract, the focus goes to the first visible of year and month, date range, employee
    // range; after print it goes by report number.
    if (index == 1) {
        if (!Pic_yyyymm->isHidden())
            yyyymm[0]->setFocus(Qt::OtherFocusReason);
        else if (!pic_ymd_t1->isHidden())
            ymd[0]->setFocus(Qt::OtherFocusReason);
        else if (!pic_tantou->isHidden())
            tancd[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    switch (reportNo()) {
    case 1: tancd[0]->setFocus(Qt::OtherFocusReason); break;
    case 4: yyyymm[0]->setFocus(Qt::OtherFocusReason); break;
    case 5: ymd[0]->setFocus(Qt::OtherFocusReason); break;
    default: break;
    }
}

void syu_01::tancdLostFocus(int i)
{
    // Looked up only when a number is typed and no system number is held yet.
    if (!tancd[i]->text().isEmpty() && systancd[i]->text().isEmpty()) {
        try {
            // Results 1 to 3 are always read, so they name fields that exist.
            lookup_comsys_row(Value("syain"), Value("社員番号"), Value(tancd[i]->text()), Value(), Value("社員名"),
                              Value("社員番号"), Value("システム番号"), Value("社員名"), Value("社員番号"),
                              Value("システム番号"));
            // Result 7 is the system number and result 5 the name; an empty system number means no
            // match, and the typed number is cleared.
            const QString system = shared().lookup_result[7];
            const QString name = shared().lookup_result[5];
            if (system.isEmpty()) {
                tancd[i]->clear();
            } else {
                systancd[i]->setText(system);
                ntancd[i]->setText(name);
            }
        } catch (const DbError& e) {
            screen_parts::tellFailure(QStringLiteral("社員を読めませんでした。"), e);
        }
    }
    // The name box shows even when the lookup found nothing or failed.
    ntancd[i]->show();
}

void syu_01::tancdSearch(int i)
{
    const QString picked = run_master_search(Value(3));
    // An empty result from the search also empties the box.
    tancd[i]->setText(picked);
    if (picked.isEmpty())
        return;
    // Cleared so that the lookup runs even when the picked number equals the text already there,
    // since setText emits no textChanged then.
    systancd[i]->clear();
    tancdLostFocus(i);
}

void syu_01::ymdGotFocus(int i)
{
    // While the field has the focus, the date shows as digits and is selected for retyping.
    ymd[i]->setText(date_text_to_digits(Value(ymd[i]->text()), Value(shared().era_display)).toText());
    ymd[i]->selectAll();
}

void syu_01::ymdLostFocus(int i)
{
    // On leaving, the typed text is completed into the displayed date form.
    ymd[i]->setText(complete_date_input(Value(ymd[i]->text()), Value(shared().server_root),
                                        Value(shared().era_display), Value(shared().local_root), Value("1"), Value(0))
                        .toText());
}

void syu_01::yyyymmChosen(int i)
{
    if (leavingYyyymm_)
        return; // the combo matching a typed text as it is left: not a choice
    yyyymmAccepted[i] = yyyymm[i]->currentText();
    // The layout runs only while this screen is showing report 4.
    if (const Procedures p = procedures(4); p.layout && reportNo() == 4)
        p.layout(*this);
}

void syu_01::yyyymmLostFocus(int i)
{
    // A bad year sends the focus back to the year box, and a bad month to the month box; the
    // layout is redone only if the text differs from the accepted one.
    if (chosen_western_year(*this) <= 0) {
        yyyymm[0]->setFocus(Qt::OtherFocusReason);
        return;
    }
    const double month = leadingNumber(yyyymm[1]->currentText());
    if (month < 1 || month > 12) {
        yyyymm[1]->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (yyyymm[i]->currentText() != yyyymmAccepted[i])
        if (const Procedures p = procedures(4); p.layout && reportNo() == 4)
            p.layout(*this);
}

void syu_01::Image1_Click()
{
    // More than ten clicks show the hidden heading panel on top; the count is never reset.
    if (++clicks_ > 10) {
        pic_msg->show();
        pic_msg->raise();
    }
}

bool syu_01::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Image1)
        return image1Event(event);
    for (int i = 0; i < 2; ++i) {
        if (watched == tancd[i])
            return tancdEvent(i, event);
        if (watched == ntancd[i])
            return ntancdEvent(i, event);
        if (watched == ymd[i])
            return ymdEvent(i, event);
        // The combo and its line edit both go to yyyymmEvent, with a flag telling which one it
        // was.
        if (watched == yyyymm[i] || watched == yyyymm[i]->lineEdit())
            return yyyymmEvent(i, watched == yyyymm[i]->lineEdit(), event);
    }
    if (watched == botabox || watched == toubotan)
        return focusStopEvent(static_cast<QLineEdit*>(watched), event);
    return QWidget::eventFilter(watched, event);
}

bool syu_01::image1Event(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        Image1_Click();
    return false;
}

// Employee number: the name shows over the box while it has no focus; F1
// searches; Left goes back.
bool syu_01::tancdEvent(int i, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        ntancd[i]->hide();
        return false;
    case QEvent::FocusOut:
        if (leavesField(static_cast<QFocusEvent*>(event)->reason()))
            tancdLostFocus(i);
        return false;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() == Qt::Key_F1) {
            tancdSearch(i);
            return true;
        }
        // Unmodified Left goes from the second box to the first, and from the first box to ymd_1
        // only while the date panel shows; otherwise it passes through.
        if (k->key() == Qt::Key_Left && k->modifiers() == Qt::NoModifier) {
            if (i == 1) {
                tancd[0]->setFocus(Qt::OtherFocusReason);
                return true;
            }
            if (!pic_ymd_t1->isHidden()) {
                ymd[1]->setFocus(Qt::OtherFocusReason);
                return true;
            }
        }
        return false;
    }
    default:
        return false;
    }
}

// The name over an employee box hands a focus or click to the box.
bool syu_01::ntancdEvent(int i, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        tancd[i]->setFocus(Qt::OtherFocusReason);
        ntancd[i]->hide();
    } else if (event->type() == QEvent::MouseButtonPress) {
        // The press is taken, so the read-only name box never gets the click.
        tancd[i]->setFocus(Qt::MouseFocusReason);
        ntancd[i]->hide();
        return true;
    }
    return false;
}

// Date: digits while typed, completed when left; Left in the second box
// goes back.
bool syu_01::ymdEvent(int i, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        ymdGotFocus(i);
        return false;
    case QEvent::FocusOut:
        if (leavesField(static_cast<QFocusEvent*>(event)->reason()))
            ymdLostFocus(i);
        return false;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        if (i == 1 && k->key() == Qt::Key_Left && k->modifiers() == Qt::NoModifier &&
            (ymd[1]->hasSelectedText() || ymd[1]->cursorPosition() == 0)) {
            ymd[0]->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return refusedByDigitsOnly(k);
    }
    default:
        return false;
    }
}

// Year and month: the last accepted text on focus, the check when left,
// Enter moves on (never choosing an item), digits and "-" typed.
bool syu_01::yyyymmEvent(int i, bool lineEdit, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (!lineEdit && type == QEvent::FocusIn) {
        // Only the combo's own focus events count; those of its line edit are ignored.
        yyyymmAccepted[i] = yyyymm[i]->currentText();
    } else if (!lineEdit && type == QEvent::FocusOut) {
        if (leavesField(static_cast<QFocusEvent*>(event)->reason())) {
            yyyymmLostFocus(i);
            // Set after the check, and cleared on the next event-loop pass, so only an activated
            // signal fired while leaving is ignored.
            leavingYyyymm_ = true;
            QTimer::singleShot(0, this, [this] { leavingYyyymm_ = false; });
        }
    } else if (type == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (isEnter(k)) {
            (i == 0 ? static_cast<QWidget*>(yyyymm[1]) : tancd[0])->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // Only the line edit's keys are filtered; "-" is let through besides digits.
        return lineEdit && refusedByDigitsOnly(k, u"-");
    }
    return false;
}

// botabox and toubotan: the extract picture shows pressed while either
// holds the focus; Enter extracts, Tab moves on, other keys do nothing.
bool syu_01::focusStopEvent(QLineEdit* stop, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        // While the extract picture is not showing pressed, the stop is linked to it and a FocusIn
        // is sent again on the next pass if the stop still has the focus.
        if (botan[1]->showsPressed() == false) {
            botan[1]->linkFocusStop(stop);
            QTimer::singleShot(0, stop, [stop] {
                if (stop->hasFocus()) {
                    QFocusEvent again(QEvent::FocusIn, Qt::OtherFocusReason);
                    QCoreApplication::sendEvent(stop, &again);
                }
            });
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        if (isEnter(k)) {
            activate(1);
            return true;
        }
        // Tab and Backtab pass through; every other key is taken.
        return k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab;
    }
    return false;
}

// ---- ReportView

QString syu_01::heading(int index) const
{
    // An index outside the five headings gives an empty string.
    return index >= 0 && index < int(midasi.size()) ? midasi[index]->text() : QString();
}

QString syu_01::reportNumber() const
{
    return chouno->text();
}

int syu_01::rowCount() const
{
    // The count includes the heading row.
    return hyou->rows();
}

int syu_01::colCount() const
{
    return hyou->cols();
}

int syu_01::colWidth(int col) const
{
    return hyou->colWidth(col);
}

QString syu_01::cellText(int row, int col) const
{
    return hyou->textMatrix(row, col);
}

void syu_01::setStatus(const QString& text)
{
    jyoulab->setText(text);
}
