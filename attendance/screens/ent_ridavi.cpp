/*
 * Runs the attendance entry screen: a year and month choice, an employee list, a day grid (hyou),
 * a day-count grid (hyou_day) and close and save buttons. sheet_ holds every value; the FlexGrid
 * widgets only mirror it. drawDayGrid and drawCountGrid redraw the grids whole after a layout or
 * load, and showDay and showTotalsAndCounts patch them cell by cell after edits. Typing goes
 * through a FloatingEditor whose hooks read and commit sheet_ cells, while the kind column uses
 * the kyucom chooser instead. Choosing an employee or month lays the sheet out again and loads the
 * stored period, keeping its fingerprint in shown_; a save is checked against shown_ and, once it
 * has been imported, reloads the period.
 */
#include "attendance/screens/ent_ridavi.h"

#include "attendance/day_computation.h"
#include "attendance/period_load.h"
#include "attendance/sheet_entry.h"
#include "masters/basic/syain_order.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "platform/value.h"
#include "platform/widgets/coded_item_list.h"
#include "platform/widgets/digits_only.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/floating_editor.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "shell/screens/screen_parts.h"
#include "shell/settings_store.h"
#include "shell/shared_state.h"
#include "shell/today.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>

#include <algorithm>

using namespace attendance;

namespace {

const QColor kBackground(255, 255, 192);
// Paints the totals row and the count headers whose code starts with 'k'; kDayOffKind paints those
// starting with 's', the same prefixes daycount_records reads.
const QColor kTotals(255, 200, 200);
const QColor kDayOffKind(200, 200, 255);
const QColor kOutside(224, 224, 224);
const QColor kLightGreen(192, 255, 192);

const QString kNoEmployeeText = QStringLiteral("社員を選択してから入力してください");
const QString kNotReadText = QStringLiteral("出勤データを読めませんでした。");
const QString kSavedNotReadText =
    QStringLiteral("登録は済んでいますが、登録後の出勤データを読み直せませんでした。\n"
                   "社員を選択し直すと、登録した内容が表示されます。");
const QString kNoEmployeeTitle = QStringLiteral("社員未選択");

QLabel* label(QWidget* parent, const QString& name, const QString& text, const QRect& twipsRect)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(twipsRect);
    return l;
}

// An invalid colour gives only the frame: no fill and no centring.
QLabel* boxed(QLabel* l, const QColor& fill)
{
    l->setFrameStyle(QFrame::Box | QFrame::Plain);
    if (fill.isValid()) {
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, fill);
        l->setPalette(p);
        l->setAlignment(Qt::AlignCenter);
    }
    return l;
}

// Two option buttons name_0 and name_1 on a panel of their own.
std::array<QRadioButton*, 2> optionPair(QWidget* form, const QString& panelName, const QRect& rect, const QString& name,
                                        const std::array<QString, 2>& texts, int stepTwips)
{
    auto* panel = new QWidget(form);
    panel->setObjectName(panelName);
    panel->setGeometry(rect);
    std::array<QRadioButton*, 2> pair{};
    for (int i = 0; i < 2; ++i) {
        pair[i] = new QRadioButton(texts[i], panel);
        pair[i]->setObjectName(QStringLiteral("%1_%2").arg(name).arg(i));
        // The first button is stepTwips wide and the second starts at stepTwips with a fixed
        // 1800-twip width.
        pair[i]->setGeometry(twips::rect(i * stepTwips, 0, i == 0 ? stepTwips : 1800, 285));
    }
    return pair;
}

// The remark editor keeps the remark one line and within its length.
class RemarkRule : public QValidator {
public:
    using QValidator::QValidator;
    // Never rejects input: fit_remark rewrites the text and cursor in place, and the result is
    // always Acceptable.
    State validate(QString& input, int& pos) const override
    {
        const EditedText fitted = fit_remark(input, pos);
        input = fitted.text;
        pos = static_cast<int>(fitted.cursor);
        return Acceptable;
    }
};

// The editor's rule for a remark or for the digits of a time, made once.
QValidator* editorRule(QLineEdit* editor, bool remark)
{
    const QString name = remark ? QStringLiteral("remarkRule") : QStringLiteral("digitsRule");
    // Looked up by object name among the editor's direct children, so each editor ever gets only
    // one rule of each kind, however often editing starts.
    if (auto* rule = editor->findChild<QValidator*>(name, Qt::FindDirectChildrenOnly))
        return rule;
    QValidator* rule = remark ? static_cast<QValidator*>(new RemarkRule(editor))
                              : new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), editor);
    rule->setObjectName(name);
    return rule;
}

} // namespace

ent_ridavi::SaveOptions& ent_ridavi::saveOptions()
{
    // One set of options for every instance of the screen, so a change made before a save applies
    // to it.
    static SaveOptions options;
    return options;
}

ent_ridavi::ent_ridavi(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ent_ridavi"));
    // The controls are built first and the settings, lists and layouts are loaded afterwards; the
    // month lists are connected and loaded_ is set last, so filling them triggers no load.
    setWindowTitle(QStringLiteral("出勤時間入力"));
    // Taller than the controls need, so that the bottom bar (kept 300 twips
    // above the bottom edge) clears the break-rule options.
    resize(twips::toPixels(13185), twips::toPixels(9900));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kBackground);
    setPalette(pal);

    midasi = screen_parts::heading(this, QStringLiteral("出勤時間入力"), 0, 0, 4500);

    hyou = new FlexGrid(this);
    hyou->setObjectName(QStringLiteral("hyou"));
    hyou->setGeometry(twips::rect(90, 540, 8145, 7725));
    hyou->setOutsideColour(kOutside);

    hyou_day = new FlexGrid(this);
    hyou_day->setObjectName(QStringLiteral("hyou_day"));
    hyou_day->setGeometry(twips::rect(90, 8430, 8130, 780));
    hyou_day->setOutsideColour(kOutside);
    hyou_day->setSelectionColour(QColor(192, 192, 255));

    for (int i = 0; i < 2; ++i) {
        ym[i] = new QComboBox(this);
        ym[i]->setObjectName(QStringLiteral("ym_%1").arg(i));
        ym[i]->setGeometry(twips::rect(i == 0 ? 8370 : 9750, 630, 1005, 330));
        // The year and month lists stay hidden until リスト初期設定 has filled them; the event filter
        // handles their Enter and digit keys.
        ym[i]->hide();
        ym[i]->installEventFilter(this);
    }
    lab[0] = label(this, QStringLiteral("lab_0"), QStringLiteral("年"), twips::rect(9420, 690, 300, 285));
    lab[1] = label(this, QStringLiteral("lab_1"), QStringLiteral("月"), twips::rect(10800, 690, 300, 285));
    msglab = label(this, QStringLiteral("msglab"), QString(), twips::rect(8370, 1080, 3735, 315));
    msglab->setStyleSheet(QStringLiteral("QLabel { color: red; }"));
    syalab[1] = boxed(label(this, QStringLiteral("syalab_1"), QStringLiteral("社員"), twips::rect(8370, 1470, 735, 285)),
                      kLightGreen);
    syalab[0] = boxed(label(this, QStringLiteral("syalab_0"), QString(), twips::rect(9180, 1470, 2835, 285)), QColor());
    syalab[2] = boxed(label(this, QStringLiteral("syalab_2"), QStringLiteral("勤務ﾀｲﾌﾟ"), twips::rect(8400, 1890, 735, 285)),
                      kLightGreen);
    lab[2] = boxed(label(this, QStringLiteral("lab_2"), QString(), twips::rect(9210, 1890, 2835, 285)), QColor());

    sortlist = optionPair(this, QStringLiteral("pic"), twips::rect(9690, 2280, 2415, 285), QStringLiteral("sortlist"),
                          {QStringLiteral("登録順"), QStringLiteral("番号順")}, 1200);
    for (QRadioButton* b : sortlist)
        connect(b, &QRadioButton::clicked, this, [this] {
            try {
                syain_order::write(sortlist[1]->isChecked() ? syain_order::Order::Number
                                                            : syain_order::Order::Registration);
            } catch (const DbError& e) {
                screen_parts::tellFailure(QStringLiteral("一覧の並び順を保存できませんでした。"), e);
            }
            社員リストソート処理();
        });

    hyou_syain = new FlexGrid(this);
    hyou_syain->setObjectName(QStringLiteral("hyou_syain"));
    hyou_syain->setGeometry(twips::rect(8400, 2550, 3705, 5715));
    hyou_syain->setSelectByRow(true);
    hyou_syain->setSelectionColour(QColor(128, 128, 255));
    hyou_syain->setOutsideColour(kOutside);
    connect(hyou_syain, &FlexGrid::clicked, this, &ent_ridavi::chooseEmployee);

    kyuflg = optionPair(this, QStringLiteral("Picture1"), twips::rect(8400, 8310, 3525, 285), QStringLiteral("kyuflg"),
                        {QStringLiteral("休憩時間含"), QStringLiteral("実働勤務時間")}, 1600);
    for (QRadioButton* b : kyuflg)
        connect(b, &QRadioButton::clicked, this, [this] {
            try {
                write_setting(settings_keys::kBreakHandling,
                              kyuflg[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), 0);
            } catch (const DbError& e) {
                screen_parts::tellFailure(QStringLiteral("休憩時間の扱いを保存できませんでした。"), e);
            }
        });

    QWidget* bar = screen_parts::bottomBar(this, 9930, 3225, 555);
    imghelp = screen_parts::helpPicture(bar, this, 60, 0);
    botan[0] = screen_parts::pictureButton(bar, QStringLiteral("botan_0"), QStringLiteral("zen_end.BMP"),
                                           QStringLiteral("閉じる"), 1020, 0);
    botan[1] = screen_parts::pictureButton(bar, QStringLiteral("botan_1"), QStringLiteral("zen_tour.BMP"),
                                           QStringLiteral("登録"), 2100, 0);
    connect(botan[0], &PictureButton::clicked, this, [] {
        // The info screen is shown before this one is unloaded.
        screens().show(QStringLiteral("info"));
        screens().unload(QStringLiteral("ent_ridavi"));
    });
    connect(botan[1], &PictureButton::clicked, this, &ent_ridavi::保存処理);

    kyucom = new QComboBox(this);
    kyucom->setObjectName(QStringLiteral("kyucom"));
    // The chooser starts off-screen and hidden; placeChooser moves it over the kind cell being
    // edited.
    kyucom->setGeometry(twips::rect(-4890, 0, 2865, 330));
    kyucom->hide();
    showCodedItemsInColumns(kyucom, {10, 10, 10}); // name, code, 休出
    // A program change writes as well as a pick, and picking the item shown
    // writes again.
    connect(kyucom, &QComboBox::currentIndexChanged, this, &ent_ridavi::chooserPicked);
    connect(kyucom, &QComboBox::activated, this, &ent_ridavi::chooserPicked);

    // The hooks give the editor the sheet's text for a cell, commit typed text back into sheet_,
    // and let beforeTextEditor refuse or prepare a cell.
    editor_ = new FloatingEditor(hyou, FloatingEditor::Columns{{}, -1}, {});
    editor_->setFollowBothWays(true);
    atai = editor_->editor();
    editor_->setHooks({
        [this](int r, int c) { return editor_text(sheet_, r, c); },
        [this](int r, int c, const QString& text) { commitCell(r, c, text); },
        [this](int r, int c) { return beforeTextEditor(r, c); },
    });
    atai->installEventFilter(this);
    connect(atai, &QLineEdit::textEdited, this, &ent_ridavi::markTyped);
    connect(hyou, &FlexGrid::clicked, this, &ent_ridavi::gridClicked);
    connect(hyou, &FlexGrid::scrolled, this, &ent_ridavi::gridScrolled);
    connect(hyou_day, &FlexGrid::keyDown, this, &ent_ridavi::countKey);

    toubotan = makeFocusStop(this);
    syainsyscd = new QLineEdit(this);
    syainsyscd->setObjectName(QStringLiteral("syainsyscd"));
    syainsyscd->hide();
    kintypecd = new QLineEdit(this);
    kintypecd->setObjectName(QStringLiteral("kintypecd"));
    kintypecd->hide();

    connect(&screens(), &ScreenRegistry::activated, this, [this](QWidget* form) {
        if (form == this)
            ym[0]->setFocus(Qt::OtherFocusReason);
    });

    // Load
    syain_order::Order order = syain_order::Order::Registration;
    // A failed read leaves registration order and an empty break setting, and the screen still
    // opens.
    QString breakSetting;
    try {
        order = syain_order::read();
        breakSetting = read_setting(settings_keys::kBreakHandling, 0);
    } catch (const DbError& e) {
        screen_parts::tellFailure(QStringLiteral("設定を読めませんでした。"), e);
    }
    sortlist[order == syain_order::Order::Number ? 1 : 0]->setChecked(true);
    kyuflg[leadingNumber(breakSetting) != 0 ? 1 : 0]->setChecked(true);
    // 書式設定 sets period_ and lays out sheet_ before drawDayGrid draws it; the count grid follows
    // the same order.
    リスト初期設定();
    書式設定();
    drawDayGrid();
    書式設定_日();
    drawCountGrid();
    書式設定_社員();
    社員マスター全呼出();
    for (QComboBox* list : ym)
        list->show();
    // Connected only once both lists are filled and their starting month is chosen.
    connect(ym[0], &QComboBox::currentIndexChanged, this, [this] { 社員選択処理(); });
    connect(ym[1], &QComboBox::currentIndexChanged, this, [this] { 社員選択処理(); });
    loaded_ = true;
}

ent_ridavi::~ent_ridavi() = default;

Db& ent_ridavi::syudata()
{
    // Opened on first use; error paths reset db_, so the next call opens a new connection.
    if (!db_)
        db_.emplace(treeFiles().syudata());
    return *db_;
}

// ---- Lists and layouts -------------------------------------------------

void ent_ridavi::リスト初期設定()
{
    const QDate now = today();
    for (const YearItem& y : year_items(now, -1, 3, shared().era_display, shared_eras(shared())))
        ym[0]->addItem(y.shown, y.western);
    // If the current year is not among the items, findData gives -1 and no year is selected.
    ym[0]->setCurrentIndex(ym[0]->findData(now.year()));
    for (int m = 1; m <= 12; ++m)
        ym[1]->addItem(QString::number(m), m);
    ym[1]->setCurrentIndex(now.month() - 1);

    std::vector<HolidayKind> kinds;
    try {
        kinds = read_holiday_kinds(syudata());
    } catch (const DbError& e) {
        // The connection is dropped so the next read reopens it; the chooser is then filled from
        // an empty list of kinds.
        db_.reset();
        screen_parts::tellFailure(QStringLiteral("休暇の一覧を読めませんでした。"), e);
    }
    // Each item carries the code, whole name and 休出 of the kind it shows.
    for (const KyucomItem& item : kyucom_items(kinds))
        kyucom->addItem(item.text, QStringList{item.kind.code, item.kind.name, item.kind.dayOff});
    defaults_ = default_kinds(kinds);
}

Period ent_ridavi::chosenPeriod() const
{
    return attendance_period(ym[0]->currentData().toInt(), ym[1]->currentData().toInt(), shared().month_start_day);
}

void ent_ridavi::書式設定()
{
    period_ = chosenPeriod();
    layout_day_grid(sheet_, period_);
    // edit_cell is {column, row}, the reverse of EntryCell and of the grid calls; every use
    // indexes it that way.
    edit_cell = {col::Arrival, row::FirstDay};
}

void ent_ridavi::書式設定_日()
{
    layout_count_grid(sheet_);
}

void ent_ridavi::drawDayGrid()
{
    hyou->hide();
    hyou->clear();
    const TextGrid& g = sheet_.hyou;
    hyou->setRows(g.rows());
    hyou->setCols(g.cols());
    hyou->setFixedRows(1);
    hyou->setFixedCols(2);
    // The first col::Fixed columns take these widths and every work-kind column after them takes
    // 1000.
    const int widths[col::Fixed] = {500, 500, 900, 900, 900, 900, 900, 900};
    for (int c = 0; c < g.cols(); ++c) {
        const int width = c < col::Fixed ? widths[c] : 1000;
        // The width is set only when it differs, because each change lays the grid out again.
        if (hyou->colWidth(c) != width) // each change lays the grid out again
            hyou->setColWidth(c, width);
        hyou->setColAlignment(c, c == col::Remark ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        hyou->setCellAlignment(0, c, Qt::AlignCenter);
        hyou->setCellBackground(row::Totals, c, kTotals);
    }
    // Rows after the totals row get height 0 and are hidden; the others get -1. Heights are
    // changed only where the visibility differs.
    for (int r = 0; r < g.rows(); ++r)
        if ((hyou->rowHeight(r) == 0) != (r > row::Totals))
            hyou->setRowHeight(r, r > row::Totals ? 0 : -1);
    for (int r = row::FirstDay; r <= row::LastDay; ++r) {
        hyou->setCellBackground(r, col::Weekday, Qt::white);
        const QString& w = g.text(r, col::Weekday);
        if (w == QStringLiteral("日"))
            hyou->setCellForeground(r, col::Weekday, QColor(255, 0, 0));
        else if (w == QStringLiteral("土"))
            hyou->setCellForeground(r, col::Weekday, QColor(0, 0, 255));
    }
    // The grid was cleared above, so only non-empty texts need to be written.
    for (int r = 0; r < g.rows(); ++r)
        for (int c = 0; c < g.cols(); ++c)
            if (!g.text(r, c).isEmpty())
                hyou->setTextMatrix(r, c, g.text(r, c));
    hyou->setCurrentCell(row::FirstDay, col::Arrival);
    hyou->setTopRow(1);
    hyou->setLeftCol(2);
    // The kind column is left out: its cells are edited with the kyucom chooser, not the text
    // editor.
    editor_->setEditable([&] {
        QList<int> cols{col::Arrival, col::Departure, col::Break, col::Work, col::Remark};
        for (int c = col::FirstWorkKind; c < g.cols(); ++c)
            cols << c;
        return cols;
    }());
    hyou->show();
}

void ent_ridavi::drawCountGrid()
{
    hyou_day->hide();
    hyou_day->clear();
    const TextGrid& g = sheet_.hyou_day;
    hyou_day->setRows(g.rows());
    hyou_day->setCols(g.cols());
    hyou_day->setFixedCols(0);
    hyou_day->setFixedRows(1);
    // The code row is hidden; its codes stay in the sheet for colouring and for daycount_records.
    if (hyou_day->rowHeight(daycount::Code) != 0)
        hyou_day->setRowHeight(daycount::Code, 0);
    for (int c = 0; c < g.cols(); ++c) {
        if (hyou_day->colWidth(c) != 814)
            hyou_day->setColWidth(c, 814);
        hyou_day->setColAlignment(c, Qt::AlignCenter);
        hyou_day->setCellAlignment(0, c, Qt::AlignCenter);
        const QString& code = g.text(daycount::Code, c);
        if (code.startsWith(u'k'))
            hyou_day->setCellBackground(0, c, kTotals);
        else if (code.startsWith(u's'))
            hyou_day->setCellBackground(0, c, kDayOffKind);
        for (int r = 0; r < g.rows(); ++r)
            if (!g.text(r, c).isEmpty())
                hyou_day->setTextMatrix(r, c, g.text(r, c));
    }
    hyou_day->setCurrentCell(daycount::Count, 0);
    hyou_day->show();
}

void ent_ridavi::showDay(int row)
{
    // Only cells whose text differs are written, so an edit redraws just what changed.
    for (int c = 0; c < sheet_.hyou.cols(); ++c)
        if (hyou->textMatrix(row, c) != sheet_.hyou.text(row, c))
            hyou->setTextMatrix(row, c, sheet_.hyou.text(row, c));
}

void ent_ridavi::showTotalsAndCounts()
{
    showDay(row::Totals);
    for (int c = 0; c < sheet_.hyou_day.cols(); ++c)
        if (hyou_day->textMatrix(daycount::Count, c) != sheet_.hyou_day.text(daycount::Count, c))
            hyou_day->setTextMatrix(daycount::Count, c, sheet_.hyou_day.text(daycount::Count, c));
}

void ent_ridavi::showSheet()
{
    for (int r = row::FirstDay; r <= row::LastDay; ++r)
        showDay(r);
    showTotalsAndCounts();
}

void ent_ridavi::書式設定_社員()
{
    hyou_syain->hide();
    hyou_syain->clear();
    hyou_syain->setRows(2);
    hyou_syain->setCols(3);
    // The third column, width 0, holds the system number out of sight; chooseEmployee and the
    // registration-order sort read it.
    const int widths[3] = {1400, 1900, 0};
    for (int c = 0; c < 3; ++c)
        hyou_syain->setColWidth(c, widths[c]);
    hyou_syain->setFixedCols(0);
    hyou_syain->setFixedRows(1);
    hyou_syain->setTextMatrix(0, 0, QStringLiteral("社員番号"));
    hyou_syain->setTextMatrix(0, 1, QStringLiteral("社員名"));
    for (int c = 0; c < 2; ++c) {
        hyou_syain->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        hyou_syain->setCellAlignment(0, c, Qt::AlignCenter);
    }
    hyou_syain->setCurrentCell(0, 2);
    hyou_syain->show();
}

void ent_ridavi::社員マスター全呼出()
{
    std::vector<syain_order::Row> rows;
    try {
        rows = syain_order::listed(syudata(), sortlist[1]->isChecked() ? syain_order::Order::Number
                                                                       : syain_order::Order::Registration);
    } catch (const DbError& e) {
        db_.reset();
        screen_parts::tellFailure(QStringLiteral("社員の一覧を読めませんでした。"), e);
    }
    // After a failed read, rows is empty and the list keeps only its header row.
    hyou_syain->setRows(static_cast<int>(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        hyou_syain->setTextMatrix(r, 0, rows[i].number);
        hyou_syain->setTextMatrix(r, 1, rows[i].name);
        hyou_syain->setTextMatrix(r, 2, QString::number(rows[i].systemNumber));
    }
    hyou_syain->setCurrentCell(0, 2);
}

void ent_ridavi::社員リストソート処理()
{
    // Registration order sorts by the hidden system number, numerically; number order sorts the
    // 社員番号 column.
    if (sortlist[0]->isChecked())
        hyou_syain->sort(2, FlexGrid::Sort::NumericAscending);
    else
        hyou_syain->sort(0, FlexGrid::Sort::GenericAscending);
    // The current cell moves to the hidden column so that no visible cell stays selected.
    hyou_syain->setCurrentCell(0, hyou_syain->cols() - 1);
}

// ---- Choosing an employee and a month ---------------------------------

void ent_ridavi::chooseEmployee()
{
    const int r = hyou_syain->row();
    // Clicks on the header row or outside the rows choose nobody.
    if (r < 1 || r >= hyou_syain->rows())
        return;
    setEmployee(Employee{hyou_syain->textMatrix(r, 0), cell_number(hyou_syain->textMatrix(r, 2)),
                         hyou_syain->textMatrix(r, 1)});
    社員選択処理();
}

void ent_ridavi::setEmployee(std::optional<Employee> employee)
{
    employee_ = std::move(employee);
    // The hidden syainsyscd field mirrors the chosen system number, or is emptied when there is
    // none.
    syainsyscd->setText(employee_ ? QString::number(employee_->systemNumber) : QString());
    syalab[0]->setText(employee_ ? employee_->number + u':' + employee_->name : QString());
}

void ent_ridavi::forgetEmployee()
{
    setEmployee(std::nullopt);
    kintypecd->clear();
    lab[2]->clear();
    workType_ = {};
}

long long ent_ridavi::時間外フォーム呼出処理(Db& db)
{
    // No employee, or system number 0, reads nothing and gives work type 0.
    const long long employee = employee_ ? employee_->systemNumber : 0;
    if (employee == 0)
        return 0;
    kintypecd->clear();
    // "設定なし" stays unless the read found rows, in which case the work type's name replaces it.
    lab[2]->setText(QStringLiteral("設定なし"));
    const EmployeeWorkType type = read_employee_work_type(db, employee);
    if (type.code != 0)
        kintypecd->setText(QString::number(type.code));
    if (type.hasRows)
        lab[2]->setText(type.name);
    return type.code;
}

void ent_ridavi::社員選択処理()
{
    // Changes to the month lists made during construction are ignored.
    if (!loaded_)
        return;
    parkChooser(-5000);
    editor_->commit();
    atai->hide();
    // Without an employee nothing is loaded, so period_ and both grids keep their last layout even
    // when the month changed.
    if (!employee_ || employee_->systemNumber == 0)
        return;
    if (!loadPeriod(kNotReadText))
        return;
    hyou_day->setCurrentCell(daycount::Count, 0);
    hyou->setCurrentCell(row::FirstDay, col::Arrival);
    edit_cell = {col::Arrival, row::FirstDay};
}

bool ent_ridavi::loadPeriod(const QString& notRead)
{
    // Laying both sheets out again clears the values of the previous employee or month before
    // anything is read.
    書式設定();
    書式設定_日();
    workType_ = {};
    // A period is read from the file there now, not from one replaced
    // since the screen opened its connection.
    if (db_ && db_->fileReplaced())
        db_.reset();
    try {
        Db& db = syudata();
        // The work type's columns are put on the sheet before load_period fills it.
        workType_ = load_work_type_columns(sheet_, db, 時間外フォーム呼出処理(db));
        msglab->setText(QStringLiteral("データー抽出中"));
        // repaint shows the message at once, before the blocking read.
        msglab->repaint();
        // The employee, period and fingerprint saved here are what the next save is checked
        // against.
        shown_ = {employee_->systemNumber, period_, load_period(sheet_, db, employee_->systemNumber, period_)};
        trim_count_columns(sheet_);
        msglab->setText(QStringLiteral("抽出終了"));
        msglab->repaint();
    } catch (const DbError& e) {
        db_.reset();
        msglab->clear();
        // On failure shown_ is emptied and the employee forgotten, and blank grids are drawn, so
        // no half-loaded period can be saved.
        shown_ = {};
        forgetEmployee();
        書式設定();
        書式設定_日();
        drawDayGrid();
        drawCountGrid();
        screen_parts::tellFailure(notRead, e);
        return false;
    }
    drawDayGrid();
    drawCountGrid();
    return true;
}

void ent_ridavi::showSavedPeriod()
{
    const int row = hyou->row(), col = hyou->col(), top = hyou->topRow(), left = hyou->leftCol();
    const int countCol = hyou_day->col(), countLeft = hyou_day->leftCol();
    const std::array<int, 2> cell = edit_cell;
    parkChooser(-5000);
    atai->hide();
    if (!loadPeriod(kSavedNotReadText))
        return;
    // The work type may have other columns now.
    const auto within = [](int i, int count) { return std::clamp(i, 0, std::max(count - 1, 0)); };
    hyou->setTopRow(within(top, hyou->rows()));
    hyou->setLeftCol(within(left, hyou->cols()));
    hyou->setCurrentCell(within(row, hyou->rows()), within(col, hyou->cols()));
    hyou_day->setLeftCol(within(countLeft, hyou_day->cols()));
    hyou_day->setCurrentCell(daycount::Count, within(countCol, hyou_day->cols()));
    edit_cell = {within(cell[0], hyou->cols()), within(cell[1], hyou->rows())};
}

void ent_ridavi::resumeTyping()
{
    if (!employeeChosen())
        return;
    入力フォーム();
    const QWidget* typing = window()->focusWidget();
    // Focus returns to the grid unless 入力フォーム already gave it to the editor or the chooser.
    if (typing != atai && typing != kyucom)
        hyou->setFocus(Qt::OtherFocusReason);
}

// ---- Computation ------------------------------------------------------

DayRules ent_ridavi::dayRules() const
{
    DayRules rules;
    // rules.ranges points into workType_, so the rules stay valid only until loadPeriod replaces
    // workType_.
    rules.ranges = &workType_.range_table;
    rules.defaults = defaults_;
    rules.netOfBreaks = kyuflg[1]->isChecked();
    return rules;
}

void ent_ridavi::出勤集計処理(int g_hy)
{
    attendance::出勤集計処理(sheet_, g_hy, edit_cell[0], dayRules());
    showSheet();
}

void ent_ridavi::休暇出勤日計算処理(int get_hyouy)
{
    attendance::休暇出勤日計算処理(sheet_, get_hyouy);
    // Only the totals row and the count row can change here, so only those are redrawn.
    showTotalsAndCounts();
}

// ---- Editing ----------------------------------------------------------

bool ent_ridavi::employeeChosen() const
{
    return employee_.has_value();
}

void ent_ridavi::tellNoEmployee()
{
    prompt().tell(kNoEmployeeText, kNoEmployeeTitle, Prompt::Icon::Information);
}

// Editors go on the day rows of the period only: rows without a date and
// the totals row take none.
bool ent_ridavi::editableCell(int row, int col) const
{
    return employeeChosen() && sheet_.isEntryCell(row, col);
}

void ent_ridavi::runPendingRecompute()
{
    // Redraws only when a pending recompute actually ran.
    if (run_pending_recompute(sheet_, edit_cell[1], edit_cell[0], dayRules()))
        showSheet();
}

bool ent_ridavi::beforeTextEditor(int row, int col)
{
    // The kind column opens the chooser instead, so the text editor refuses it.
    if (!editableCell(row, col) || col == col::Kind)
        return false;
    parkChooser(-500);
    // A pending recompute of the previous cell runs before edit_cell moves on to the new one.
    runPendingRecompute();
    edit_cell = {col, row};
    const bool remark = col == col::Remark;
    // Input methods are on only for remarks; time cells take digits through the digits rule.
    atai->setAttribute(Qt::WA_InputMethodEnabled, remark);
    atai->setInputMethodHints(remark ? Qt::ImhNone : Qt::ImhDigitsOnly);
    atai->setMaxLength(32767);
    atai->setValidator(editorRule(atai, remark));
    return true;
}

void ent_ridavi::commitCell(int row, int col, const QString& text)
{
    commit_cell(sheet_, row, col, text);
    showDay(row);
}

void ent_ridavi::markTyped()
{
    if (employeeChosen())
        mark_typed(sheet_, edit_cell[1], edit_cell[0]);
}

void ent_ridavi::commitEditing()
{
    editor_->commit();
    runPendingRecompute();
}

// A key move of the text editor; false when the key is not a move.
bool ent_ridavi::moveEditor(int key)
{
    const EntryCell from{edit_cell[1], edit_cell[0]};
    const std::optional<EntryCell> to = editor_move(sheet_, key, from.row, from.col);
    if (!to)
        return false;
    // The key is consumed even when it does not move, e.g. at the edge of the grid or with no
    // employee chosen.
    if (*to == from || !employeeChosen())
        return true;
    hyou->setCurrentCell(to->row, to->col);
    // The old cell is committed before the editor is placed on the new current cell.
    editor_->commit();
    editor_->place();
    return true;
}

void ent_ridavi::入力フォーム()
{
    const int r = hyou->row();
    const int c = hyou->col();
    if (c == col::Kind) {
        if (editableCell(r, c))
            placeChooser(r);
        return;
    }
    if (editor_->place())
        atai->setFocus(Qt::OtherFocusReason);
}

void ent_ridavi::placeChooser(int row)
{
    runPendingRecompute();
    const QString code = numberTextOf(sheet_.hyou_system.text(row, sys::Code));
    int found = -1;
    // The item is matched by the number text of its code, so differently written numbers with the
    // same value match.
    for (int i = 0; i < kyucom->count() && found < 0; ++i)
        if (numberTextOf(kyucom->itemData(i).toStringList().value(0)) == code)
            found = i;
    kyucom->hide();
    // placingChooser_ keeps chooserPicked from writing the day while the index is set in code;
    // when no item matches, the previous index stays.
    placingChooser_ = true;
    if (found >= 0)
        kyucom->setCurrentIndex(found);
    placingChooser_ = false;
    sheet_.hyou.set(row, col::Kind, sheet_.hyou_system.text(row, sys::Name));
    showDay(row);
    const QRect cell = hyou->cellRect(row, col::Kind);
    // The chooser sits over the kind cell, moved up by 30 twips and given the cell's width.
    kyucom->setGeometry(hyou->x() + cell.x(), hyou->y() + cell.y() - twips::toPixels(30), cell.width(),
                        kyucom->height());
    edit_cell = {col::Kind, row};
    atai->hide();
    kyucom->show();
    kyucom->raise();
    kyucom->setFocus(Qt::OtherFocusReason);
}

void ent_ridavi::chooserPicked(int index)
{
    // A day is written only for a visible chooser, a real index and a day row; the holiday day
    // counts are recomputed in every case.
    if (!placingChooser_ && kyucom->isVisible() && index >= 0) {
        const QStringList item = kyucom->itemData(index).toStringList();
        const int r = edit_cell[1];
        if (sheet_.isDayRow(r)) {
            set_day_kind(sheet_, r, {item.value(0), item.value(1), item.value(2)});
            showDay(r);
        }
    }
    休暇出勤日計算処理(0);
}

void ent_ridavi::parkChooser(int leftTwips)
{
    kyucom->move(twips::toPixels(leftTwips), kyucom->y());
    kyucom->hide();
}

void ent_ridavi::gridClicked()
{
    if (!employeeChosen()) {
        tellNoEmployee();
        return;
    }
    // The text editor's columns were placed by the editor itself.
    if (hyou->col() == col::Kind && editableCell(hyou->row(), col::Kind))
        placeChooser(hyou->row());
}

void ent_ridavi::gridScrolled()
{
    // A chooser left on the kind column is moved off-screen as well as hidden; otherwise it is
    // only hidden.
    if (edit_cell[0] == col::Kind)
        parkChooser(-5000);
    else
        kyucom->hide();
}

void ent_ridavi::countKey(QKeyEvent* e)
{
    const int c = hyou_day->col();
    // type_count decides whether the key is taken; a taken key is accepted and only the changed
    // count cell is redrawn.
    if (!type_count(sheet_, c, e->key(), e->text()))
        return;
    e->accept();
    if (hyou_day->textMatrix(daycount::Count, c) != sheet_.hyou_day.text(daycount::Count, c))
        hyou_day->setTextMatrix(daycount::Count, c, sheet_.hyou_day.text(daycount::Count, c));
}

bool ent_ridavi::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == atai) {
        if (moveEditor(k->key()))
            return true;
        // Printable keys with no employee chosen are swallowed and explained; other keys pass on
        // to the editor.
        if (!k->text().isEmpty() && k->text()[0].isPrint() && !employeeChosen()) {
            tellNoEmployee();
            return true;
        }
        return false;
    }
    for (int i = 0; i < 2; ++i) {
        if (watched != ym[i])
            continue;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            (i == 0 ? static_cast<QWidget*>(ym[1]) : toubotan)->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (refusedByDigitsOnly(k, u"-"))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Saving -----------------------------------------------------------

void ent_ridavi::保存処理()
{
    // processEvents in the guard below can deliver a second click, so a save already running
    // ignores it.
    if (saving_)
        return;
    // The open editor and any pending recompute are flushed into sheet_ before the records are
    // built from it.
    commitEditing();
    const std::vector<QueueRecord> records = build_save_records(sheet_, period_, employee_.value_or(Employee{}));
    // With no changed day there are no records, and the screen only resumes typing.
    if (!records.empty()) {
        saving_ = true;
        setEnabled(false);
        // Events are processed while the screen is still disabled; only then are saving_ and the
        // screen reset.
        const auto done = qScopeGuard([this] {
            // Clicks held back while the save waited reach the disabled
            // screen now and do nothing.
            QCoreApplication::processEvents();
            saving_ = false;
            setEnabled(true);
        });
        // Once imported, the screen shows the period as stored, which is
        // then what the next save is checked against.
        if (save_records(records, treeFiles(), server_save_parts(saveOptions()), saveOptions().clock, shown_)
            == SaveResult::Saved)
            showSavedPeriod();
    }
    // The disabled screen lost the focus and the commit closed the editor.
    resumeTyping();
}

void registerAttendanceScreens(ScreenRegistry& registry)
{
    // Each show of "ent_ridavi" gets a new instance from this factory.
    registry.registerForm(QStringLiteral("ent_ridavi"), [] { return new ent_ridavi; });
}
