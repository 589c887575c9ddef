/*
 * Holiday-kind master screen. The grid on the right lists every kind from syudata with its name,
 * its standard mark, its leave-or-work label and a zero-width system-number column. Clicking a row
 * copies that row into the name box, the standard check box and the two radio buttons, which
 * mirror their state into the hidden boxes atai[2] and atai[3]. Save and delete read the four
 * boxes into a kyutype_store entry and apply it to syudata. On success they clear the boxes and
 * reload the grid.
 */
#include "masters/basic/screens/mst_kyuka.h"

#include "masters/basic/kyutype_store.h"
#include "shell/screens/screen_parts.h"
#include "platform/db.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/picture_button.h"
#include "platform/prompt.h"
#include "platform/widgets/screen_registry.h"
#include "platform/twips.h"
#include "shell/counters.h"
#include "shell/shared_state.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The grid shows these texts, and 休暇リスト転記 reads them back by comparing with the same constants, so
// a change here changes both the display and the parsing.
const QString kStandard = QStringLiteral("通常");
const QString kLeave = QStringLiteral("休暇");
const QString kWork = QStringLiteral("出勤");

Db syudata()
{
    return treeFiles().syudata();
}

} // namespace

mst_kyuka::mst_kyuka(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mst_kyuka"));
    setWindowTitle(QStringLiteral("休暇"));
    resize(twips::toPixels(9690), twips::toPixels(6000));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    setPalette(pal);

    screen_parts::heading(this, QStringLiteral("休暇・出勤"), 120, 90, 4000);
    // Only atai[1] is shown. The hidden atai[0], atai[2] and atai[3] carry the system number, the
    // standard flag and the leave-or-work flag between the grid, the controls and the save.
    for (int i = 0; i < 4; ++i) {
        atai[i] = new QLineEdit(this);
        atai[i]->setObjectName(QStringLiteral("atai_%1").arg(i));
        if (i != 1)
            atai[i]->hide();
    }
    auto* nameLabel = new QLabel(QStringLiteral("名　称"), this);
    nameLabel->setGeometry(twips::rect(240, 900, 900, 330));
    atai[1]->setGeometry(twips::rect(1200, 870, 3000, 330));
    atai[1]->setMaxLength(20);
    atai[1]->setInputMethodHints(Qt::ImhPreferLatin);

    auto* kindBox = new QGroupBox(QStringLiteral("休暇・出勤"), this);
    kindBox->setGeometry(twips::rect(240, 1440, 3960, 720));
    const char* const kinds[2] = {"休暇", "出勤"};
    for (int i = 0; i < 2; ++i) {
        Op_kyusyu[i] = new QRadioButton(QString::fromUtf8(kinds[i]), kindBox);
        Op_kyusyu[i]->setObjectName(QStringLiteral("Op_kyusyu_%1").arg(i));
        Op_kyusyu[i]->setGeometry(twips::rect(240 + i * 1500, 330, 1300, 300));
        // The radio index becomes the hidden flag: 休暇 (index 0) writes "0" and 出勤 (index 1) writes
        // "1" into atai[3]. Only the button that turns on writes, so each change writes once.
        connect(Op_kyusyu[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                atai[3]->setText(QString::number(i));
        });
    }
    // This is checked after the connect so the handler runs and atai[3] starts as "0"; checking it
    // earlier would leave atai[3] empty.
    Op_kyusyu[0]->setChecked(true);

    auto* standardBox = new QGroupBox(QStringLiteral("標準設定"), this);
    standardBox->setGeometry(twips::rect(240, 2340, 3960, 720));
    ch_hyou = new QCheckBox(QStringLiteral("標準"), standardBox);
    ch_hyou->setObjectName(QStringLiteral("ch_hyou"));
    ch_hyou->setGeometry(twips::rect(240, 330, 1300, 300));
    // atai[2] follows the box as "1" or "0", but only on a change, so it stays empty until the box
    // is first toggled.
    connect(ch_hyou, &QCheckBox::toggled, this,
            [this](bool on) { atai[2]->setText(on ? QStringLiteral("1") : QStringLiteral("0")); });

    hyou = new FlexGrid(this);
    hyou->setObjectName(QStringLiteral("hyou"));
    hyou->setGeometry(twips::rect(4560, 840, 4890, 3630));
    hyou->setSelectByRow(true);
    connect(hyou, &FlexGrid::clicked, this, [this] { 休暇リスト転記(hyou->row()); });

    toubotan = makeFocusStop(this);
    const screen_parts::BarButtons bar =
        screen_parts::masterBar(this, toubotan, true, [this](int i) { botan_Click(i); });
    botan = bar.botan;
    imghelp = bar.imghelp;

    focus_ = new FieldFocus(this);
    focus_->setBackKeys({});
    focus_->highlight(atai[1]);
    focus_->onEnter(atai[1], toubotan);
    connect(toubotan, &QLineEdit::returnPressed, this, [this] { botan_Click(1); });

    // Load
    書式設定_休暇リスト();
    休暇マスターリスト表示();
}

void mst_kyuka::書式設定_休暇リスト()
{
    hyou->hide();
    hyou->clear();
    hyou->setRows(2);
    hyou->setCols(4);
    const int widths[4] = {2100, 1200, 1200, 0};
    const char* const heads[4] = {"名　称", "標準", "休暇・出勤", ""};
    for (int c = 0; c < 4; ++c) {
        hyou->setColWidth(c, widths[c]);
        hyou->setTextMatrix(0, c, QString::fromUtf8(heads[c]));
        hyou->setCellAlignment(0, c, Qt::AlignCenter);
    }
    hyou->setFixedCols(0);
    hyou->setFixedRows(1);
    hyou->setColAlignment(0, Qt::AlignLeft | Qt::AlignVCenter);
    hyou->setColAlignment(1, Qt::AlignCenter);
    hyou->setColAlignment(2, Qt::AlignCenter);
    hyou->setCol(3);
    hyou->show();
}

void mst_kyuka::休暇マスターリスト表示()
{
    std::vector<kyutype_store::Kind> kinds;
    try {
        Db db = syudata();
        kinds = kyutype_store::listed(db);
    } catch (const DbError& e) {
        screen_parts::tellFailure(QStringLiteral("休暇の一覧を読めませんでした。"), e);
    }
    // There is one header row plus one row per kind, e.g. three kinds give four rows with data in
    // rows 1 to 3. After a read failure only the header row is left.
    hyou->setRows(static_cast<int>(kinds.size()) + 1);
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        hyou->setTextMatrix(r, 0, kinds[i].name);
        hyou->setTextMatrix(r, 1, kinds[i].standard != 0 ? kStandard : QString());
        // A nonzero dayOff shows kWork and zero shows kLeave. 休暇リスト転記 reverses this by testing for
        // kLeave only, so any other text reads back as 1.
        hyou->setTextMatrix(r, 2, kinds[i].dayOff != 0 ? kWork : kLeave);
        hyou->setTextMatrix(r, 3, QString::number(kinds[i].systemNumber));
    }
}

void mst_kyuka::休暇リスト転記(int row)
{
    // The header row (below fixedRows) and rows past the end are ignored, so a header click
    // changes nothing.
    if (row < hyou->fixedRows() || row >= hyou->rows())
        return;
    kyutype_store::Kind kind;
    kind.systemNumber = wholeOf<long long>(leadingNumber(hyou->textMatrix(row, 3)));
    kind.name = hyou->textMatrix(row, 0);
    kind.standard = hyou->textMatrix(row, 1) == kStandard ? 1 : 0;
    kind.dayOff = hyou->textMatrix(row, 2) == kLeave ? 0 : 1;
    const kyutype_store::Entry e = kyutype_store::entryFor(kind);
    atai[0]->setText(e.systemNumber);
    atai[1]->setText(e.name);
    // The hidden texts are written before the controls are set. setChecked emits toggled only when
    // the state changes, so when the state already matches, these texts are what stays in the
    // boxes.
    atai[3]->setText(e.dayOff);
    atai[2]->setText(e.standard);
    ch_hyou->setChecked(e.standard != QStringLiteral("0"));
    Op_kyusyu[e.dayOff == QStringLiteral("0") ? 0 : 1]->setChecked(true);
}

void mst_kyuka::休暇リスト登録(int get_syori)
{
    using namespace kyutype_store;
    Entry entry{atai[0]->text(), atai[1]->text(), atai[2]->text(), atai[3]->text()};
    // This stays Nothing when apply throws, so neither the prompt nor the clearing below runs, and
    // the boxes keep their text for another try.
    Outcome outcome = Outcome::Nothing;
    try {
        Db db = syudata();
        // get_syori 1 deletes and any other value saves; the counter callback is handed to apply
        // for numbering.
        outcome = apply(db, entry, get_syori == 1 ? Action::Delete : Action::Save,
                        [] { return next_number(QString::fromUtf8(counter_names::kHolidayKind)); });
    } catch (const DbError& e) {
        atai[0]->setText(entry.systemNumber); // a new kind keeps its number for the next try
        screen_parts::tellFailure(get_syori == 1 ? QStringLiteral("休暇を削除できませんでした。")
                                                 : QStringLiteral("休暇を登録できませんでした。"),
                                  e);
    }
    if (outcome == Outcome::NameMissing)
        prompt().tell(QStringLiteral("休暇名を入力してください"), QStringLiteral("休暇名未入力"), Prompt::Icon::Information);
    if (outcome == Outcome::Done) {
        atai[0]->clear();
        atai[1]->clear();
        ch_hyou->setChecked(false);
        // The flag box is cleared after unchecking, because unchecking a checked box makes the
        // handler write "0"; either way it ends empty. atai[3] is left as it is and still matches
        // the checked radio button.
        atai[2]->clear();
        休暇マスターリスト表示();
    }
    atai[1]->setFocus();
}

void mst_kyuka::botan_Click(int index)
{
    // 0 closes this form and shows mst_00, 1 saves and 2 deletes; any other index does nothing.
    switch (index) {
    case 0:
        screens().unload(QStringLiteral("mst_kyuka"));
        screens().show(QStringLiteral("mst_00"));
        break;
    case 1:
        休暇リスト登録(0);
        atai[1]->setFocus();
        break;
    case 2:
        休暇リスト登録(1);
        atai[1]->setFocus();
        break;
    default:
        break;
    }
}
