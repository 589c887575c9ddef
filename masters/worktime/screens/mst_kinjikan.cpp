/*
 * Runs the work-time master screen: a list of work types, a strip of days, and a grid of ten bands
 * by twelve fields for the shown day. The whole week lives in week_buffer, and the grid shows one
 * column of the strip at a time. Switching columns goes through 仮データー処理, which passes the grid's
 * cells to week::switchDay and shows the cells it returns. A floating time box and two choosers
 * edit the grid, and clicks elsewhere commit them first. Every read and write goes through
 * syudata_, which is opened on first use and reopened after a failure.
 */
#include "masters/worktime/screens/mst_kinjikan.h"

#include "masters/worktime/kintype_store.h"
#include "platform/coded_item.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/floating_editor.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "shell/counters.h"
#include "shell/screens/screen_parts.h"
#include "shell/shared_state.h"
#include "shell/time_routines.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {

const QColor kChosenDay(255, 220, 220);
const QColor kOtherDay(255, 255, 255);

QFont gridFont()
{
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSize(12);
    return f;
}

} // namespace

// syudata_ opens syudata.mdb only when it is first used.
mst_kinjikan::mst_kinjikan(QWidget* parent) : QWidget(parent), syudata_([] { return treeFiles().syudata(); })
{
    setUpMasterForm(this, QStringLiteral("mst_kinjikan"), QStringLiteral("勤務時間設定"), 12750, 7815);

    midasi = screen_parts::heading(this, QStringLiteral("勤務時間設定"), 120, 90, 4000);
    Label1 = new QLabel(QStringLiteral("勤務タイプ名"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips::rect(120, 750, 1530, 375));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    QPalette band = Label1->palette();
    band.setColor(QPalette::Window, QColor(192, 255, 192));
    Label1->setPalette(band);
    kinjikanmei = new QLineEdit(this);
    kinjikanmei->setObjectName(QStringLiteral("kinjikanmei"));
    kinjikanmei->setGeometry(twips::rect(1710, 750, 3345, 375));
    kinjino = new QLineEdit(this);
    kinjino->setObjectName(QStringLiteral("kinjino"));
    kinjino->hide();
    msglab = new QLabel(this);
    msglab->setObjectName(QStringLiteral("msglab"));
    msglab->setGeometry(twips::rect(5250, 750, 3000, 375));

    hyou_youbi = new FlexGrid(this);
    hyou_youbi->setObjectName(QStringLiteral("hyou_youbi"));
    // Ten columns of 790 inside the frame.
    hyou_youbi->setGeometry(twips::rect(60, 1230, 8010, 495));
    hyou = new FlexGrid(this);
    hyou->setObjectName(QStringLiteral("hyou"));
    hyou->setGeometry(twips::rect(60, 1740, 9795, 4785));
    hyou->setFont(gridFont());
    hyoulist = new FlexGrid(this);
    hyoulist->setObjectName(QStringLiteral("hyoulist"));
    hyoulist->setGeometry(twips::rect(9930, 1740, 2625, 4785));
    hyoulist->setSelectByRow(true);

    // Columns 1, 2 and 7-12 are edited through the time box. Columns 3 and 5 get the choosers
    // added below.
    editor_ = new FloatingEditor(hyou, FloatingEditor::Columns{{1, 2, 7, 8, 9, 10, 11, 12}, -1},
                                 [](int) { return true; });
    // The time box shows digits; the time goes into the cell under it, checked,
    // when it leaves.
    editor_->setHooks({
        [this](int row, int col) { return time_text_to_hhmm(Value(hyou->textMatrix(row, col))).toText(); },
        [this](int row, int col, const QString& typed) { hyou->setTextMatrix(row, col, week::committedTime(col, typed)); },
        nullptr,
    });
    editor_->setFollowBothWays(true);
    atai = editor_->editor();
    atai->installEventFilter(this);
    atai->setFont(gridFont());
    atai->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Only digits and '-' can be typed, matching the digit form the box shows.
    atai->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), atai));
    for (int i = 0; i < 2; ++i) {
        atai_com[i] = new QComboBox(this);
        atai_com[i]->setObjectName(QStringLiteral("atai_com_%1").arg(i));
        atai_com[i]->resize(twips::toPixels(1275), twips::toPixels(300));
        atai_com[i]->setEditable(false);
        // Chooser 0 shows kinds in column 3 with their code in column 4. Chooser 1 shows
        // calculation modes in column 5 with their code in column 6.
        editor_->addChooser({atai_com[i], 3 + 2 * i, 4 + 2 * i, i == 0 ? -1 : 0});
    }

    // toubotan is the focus stop that botan_Click commits into before it acts.
    toubotan = makeFocusStop(this, -2910);
    const screen_parts::BarButtons bar =
        screen_parts::masterBar(this, toubotan, true, [this](int i) { botan_Click(i); });
    botan = bar.botan;
    imghelp = bar.imghelp;

    connect(hyou_youbi, &FlexGrid::clicked, this, &mst_kinjikan::hyou_youbi_Click);
    connect(hyoulist, &FlexGrid::clicked, this, &mst_kinjikan::hyoulist_Click);

    // Load
    書式設定();
    書式設定_曜日();
    表初期設リスト();
    勤務種類リスト設定();
    勤務タイプリスト表示();
}

std::array<int, 2> mst_kinjikan::edit_cell() const
{
    // Returns {0, 0} when neither the box nor a chooser is open. Otherwise it returns the column
    // first, then the row.
    if (!editor_->isOpen() && !editor_->shownChooser())
        return {0, 0};
    return {editor_->editCol(), editor_->editRow()};
}

// The keys of the time box move it by the key table: the cell is committed,
// then the box laid over the next one.
bool mst_kinjikan::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == atai && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // keyMove returns a target cell only for the keys it maps. Any other key reaches the box
        // as usual.
        if (const auto to = week::keyMove(key, editor_->editRow(), editor_->editCol())) {
            hyou->setCurrentCell(to->row, to->col);
            editor_->commit();
            editor_->place();
            // Returning true keeps a mapped key from reaching the box.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void mst_kinjikan::書式設定()
{
    hyou->hide();
    hyou->clear();
    hyou->setRows(week::kRows + 1);
    hyou->setCols(week::kCols + 1);
    // Columns 4 and 6 are 0 wide. They hold the codes behind the names in columns 3 and 5.
    const int widths[13] = {500, 1200, 1200, 1900, 0, 2400, 0, 1200, 1200, 1200, 1200, 1200, 1200};
    const char* const heads[13] = {"",          "開始時間",  "終了時間",  "勤務種類",  "", "時間計算", "",
                                   "対象勤務1", "加算休時1", "対象勤務2", "加算休時2", "対象勤務3", "加算休時3"};
    hyou->setFixedCols(1);
    hyou->setFixedRows(1);
    for (int c = 0; c <= week::kCols; ++c) {
        hyou->setColWidth(c, widths[c]);
        hyou->setTextMatrix(0, c, QString::fromUtf8(heads[c]));
        if (c == 3 || c == 5)
            hyou->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        else if (c != 4 && c != 6)
            hyou->setColAlignment(c, Qt::AlignCenter);
        hyou->setCellAlignment(0, c, Qt::AlignCenter);
    }
    // The eleven rows share the grid's height.
    for (int r = 0; r <= week::kRows; ++r)
        hyou->setRowHeight(r, 400);
    for (int r = 1; r <= week::kRows; ++r)
        hyou->setTextMatrix(r, 0, QString::number(r));
    hyou->setCol(1);
    hyou->show();
}

void mst_kinjikan::書式設定_曜日()
{
    hyou_youbi->clear();
    hyou_youbi->setRows(1);
    hyou_youbi->setCols(11);
    hyou_youbi->setFixedRows(0);
    hyou_youbi->setFixedCols(0);
    // Columns 0-6 are single days from Sunday, and columns 7-9 are day groups. Column 10 exists
    // but is 0 wide.
    const char* const days[10] = {"日", "月", "火", "水", "木", "金", "土", "毎日", "月-土", "月-金"};
    for (int c = 0; c < 10; ++c) {
        hyou_youbi->setColWidth(c, 790);
        hyou_youbi->setColAlignment(c, Qt::AlignCenter);
        hyou_youbi->setCellAlignment(0, c, Qt::AlignCenter);
        hyou_youbi->setTextMatrix(0, c, QString::fromUtf8(days[c]));
    }
    hyou_youbi->setColWidth(10, 0);
    hyou_youbi->setRowHeight(0, 435);
    hyou_youbi->setCurrentCell(0, 1);
    hyou_youbi->setCellBackground(0, 1, kChosenDay);
    // The tag holds the shown strip column. 仮データー処理 and 登録削除処理 read it back.
    hyou_youbi->setTag(QStringLiteral("1"));
}

void mst_kinjikan::表初期設リスト()
{
    hyoulist->hide();
    hyoulist->clear();
    hyoulist->setRows(2);
    hyoulist->setCols(2);
    hyoulist->setFixedRows(1);
    hyoulist->setFixedCols(0);
    hyoulist->setColAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    hyoulist->setColWidth(0, 2400);
    // Column 1 is 0 wide and holds each type's number behind its name.
    hyoulist->setColWidth(1, 0);
    hyoulist->setTextMatrix(0, 0, QStringLiteral("勤務タイプ名"));
    hyoulist->setCellAlignment(0, 0, Qt::AlignCenter);
    hyoulist->setCurrentCell(1, 0);
    hyoulist->show();
}

// The choosers' items show the name and the code; the code rides in the
// item's data.
void mst_kinjikan::勤務種類リスト設定()
{
    atai_com[0]->clear();
    atai_com[1]->clear();
    kinds_.clear();
    std::vector<kinsyu_store::Kind> kinds;
    // If the read fails, the user has been told, and the choosers and kinds_ stay empty.
    syudata_.use(QStringLiteral("勤務種類を読めませんでした。"), [&](Db& db) { kinds = kinsyu_store::listed(db); });
    const auto fill = [](QComboBox* box, const std::vector<kinsyu_store::Kind>& items,
                         std::vector<kinsyu_store::Kind>* shown) {
        for (const kinsyu_store::Kind& k : items) {
            const QString code = QString::number(k.number);
            const QString item = coded_item::make(k.name, code);
            box->addItem(item, code);
            if (shown)
                shown->push_back({k.number, coded_item::name(item)});
        }
    };
    fill(atai_com[0], kinds, &kinds_);
    fill(atai_com[1], kintype_store::calculationModes(), nullptr);
}

void mst_kinjikan::勤務タイプリスト表示()
{
    std::vector<kintype_store::Type> types;
    // If the read fails, types stays empty and the list keeps only its heading row.
    syudata_.use(QStringLiteral("勤務タイプを読めませんでした。"), [&](Db& db) { types = kintype_store::listed(db); });
    hyoulist->setRows(static_cast<int>(types.size()) + 1);
    for (size_t i = 0; i < types.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        hyoulist->setTextMatrix(r, 0, types[i].name);
        hyoulist->setTextMatrix(r, 1, QString::number(types[i].number));
    }
    // The current cell is put on the heading row. Only a later click selects a type.
    hyoulist->setCurrentCell(0, 1);
}

void mst_kinjikan::勤務タイプ表示()
{
    const int row = hyoulist->row();
    const long long number = Value(hyoulist->textMatrix(row, 1)).toInteger();
    // The heading row, or a row without a number, shows nothing.
    if (row < hyoulist->fixedRows() || number == 0)
        return;
    message(QStringLiteral("抽出中"));
    week::Buffer loaded;
    // The type loads into a local buffer, so week_buffer and the shown name only change when the
    // read succeeds.
    if (!syudata_.use(QStringLiteral("勤務タイプを読めませんでした。"),
                      [&](Db& db) { kintype_store::load(db, number, kinds_, loaded); })) {
        message(QString());
        return;
    }
    // From here the loaded week replaces whatever was being edited, unsaved edits included.
    week_buffer = loaded;
    kinjikanmei->setText(trimBlanks(hyoulist->textMatrix(row, 0)));
    kinjino->setText(QString::number(number));
    // Column 1 of the strip is shown first, and the strip's tag is set to match below.
    showDay(week_buffer.shownDay(1));
    hyou_youbi->hide();
    for (int c = 0; c < hyou_youbi->cols(); ++c)
        hyou_youbi->setCellBackground(0, c, kOtherDay);
    hyou_youbi->setTag(QStringLiteral("1"));
    hyou_youbi->setCellBackground(0, 1, kChosenDay);
    hyou_youbi->show();
    message(QStringLiteral("抽出終了"));
}

void mst_kinjikan::仮データー処理(int get_bf, int get_af)
{
    hyou->hide();
    const week::DayCells next =
        week::switchDay(week_buffer, get_bf, get_af, shownCells(), [this](const QString& question, const QString& title) {
            hyou->show();
            const bool yes = prompt().ask(question, title);
            hyou->hide();
            return yes;
        });
    // The grid is cleared and laid out again before the next day's cells are written into it.
    書式設定();
    showDay(next);
    hyou_youbi->setCellBackground(0, get_bf, kOtherDay);
    hyou_youbi->setTag(QString::number(get_af));
    hyou_youbi->setCellBackground(0, get_af, kChosenDay);
    hyou->show();
}

void mst_kinjikan::登録削除処理(int syori_atai)
{
    // Switching from the shown column to itself stores the grid's cells into week_buffer, so the
    // save includes the latest edits.
    const int tag = static_cast<int>(Value(hyou_youbi->tag()).toInteger());
    仮データー処理(tag, tag);
    const QString name = trimBlanks(kinjikanmei->text());
    QString word;
    if (syori_atai == 1) {
        if (name.isEmpty()) {
            prompt().tell(QStringLiteral("勤務時間名を入力してください"), QStringLiteral("名称未入力"));
            return;
        }
        if (!prompt().ask(name + QStringLiteral("を登録します"), QStringLiteral("登録")))
            return;
        word = QStringLiteral("保存処理");
    } else {
        // Deleting needs a loaded type. With no number, the delete is silently skipped.
        if (trimBlanks(kinjino->text()).isEmpty())
            return;
        if (!prompt().ask(name + QStringLiteral("を削除します"), QStringLiteral("削除")))
            return;
        word = QStringLiteral("削除処理");
    }
    message(word + QStringLiteral("中"));
    const QString failure = syori_atai == 1 ? QStringLiteral("勤務タイプを登録できませんでした。")
                                            : QStringLiteral("勤務タイプを削除できませんでした。");
    const bool done = syudata_.use(failure, [&](Db& db) {
        // An empty kinjino reads as 0, which marks a type that is not yet stored.
        long long number = Value(kinjino->text()).toInteger();
        if (syori_atai != 1) {
            kintype_store::remove(db, number);
            return;
        }
        // A new type keeps the number it draws, so a retry reuses it.
        if (number == 0) {
            number = next_number(QString::fromUtf8(counter_names::kWorkType));
            kinjino->setText(QString::number(number));
        }
        // save replaces every row of the number, so saving a loaded type under a new name renames
        // all of its rows.
        kintype_store::save(db, number, name, week_buffer);
    });
    if (!done) {
        message(QString());
        return;
    }
    message(word + QStringLiteral("終了"));
    // The list is read again so that the saved or deleted type shows up in it.
    勤務タイプリスト表示();
}

week::DayCells mst_kinjikan::shownCells() const
{
    week::DayCells cells;
    for (int r = 1; r <= week::kRows; ++r)
        for (int c = 1; c <= week::kCols; ++c)
            cells[r][c] = hyou->textMatrix(r, c);
    return cells;
}

void mst_kinjikan::showDay(const week::DayCells& cells)
{
    for (int r = 1; r <= week::kRows; ++r)
        for (int c = 1; c <= week::kCols; ++c)
            hyou->setTextMatrix(r, c, cells[r][c]);
}

// Painted at once; no event runs meanwhile, so no input gets in.
void mst_kinjikan::message(const QString& text)
{
    msglab->setText(text);
    // repaint draws the message at once instead of waiting for the event loop.
    msglab->repaint();
}

void mst_kinjikan::hyou_youbi_Click()
{
    commitEditor();
    const int after = hyou_youbi->col();
    const int before = static_cast<int>(Value(hyou_youbi->tag()).toInteger());
    // Only columns 0-9 act. The hidden column 10 and a click outside any column are ignored.
    if (after < 0 || after > 9)
        return;
    hyou_youbi->setTag(QString::number(after));
    仮データー処理(before, after);
}

// The time box's text reaches its cell before a click elsewhere acts, in
// whatever order the focus and the click arrive.
void mst_kinjikan::commitEditor()
{
    editor_->commit();
    atai->hide();
}

void mst_kinjikan::hyoulist_Click()
{
    commitEditor();
    // 書式設定 clears the grid first, so a row that loads nothing leaves an empty grid.
    書式設定();
    勤務タイプ表示();
}

void mst_kinjikan::botan_Click(int index)
{
    // Any open edit is committed before the button acts, so a save sees it.
    commitToFocusStop(toubotan);
    switch (index) {
    case 0:
        // Closing unloads this screen and shows mst_00. Edits that were not saved are lost.
        screens().unload(QStringLiteral("mst_kinjikan"));
        screens().show(QStringLiteral("mst_00"));
        break;
    case 1:
    case 2:
        登録削除処理(index);
        break;
    default:
        break;
    }
}
