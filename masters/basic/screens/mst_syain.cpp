/*
 * Employee master screen. The grid lists the syain rows of syudata in the order the two radio
 * buttons pick, and a click on a radio button stores that order. Clicking a grid row loads every
 * field of that employee into hyou_syain and the matching fields into the boxes. Register and
 * delete hand the boxes and the buffer to syain_propagation, which writes every copy of the table.
 * On success the boxes and buffer are cleared and the grid is reloaded. The hidden atai[0] decides
 * new versus existing: when it is empty, the next register creates an employee.
 */
#include "masters/basic/screens/mst_syain.h"

#include "shell/screens/screen_parts.h"
#include "masters/basic/syain_order.h"
#include "masters/basic/syain_propagation.h"
#include "platform/db.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/picture_button.h"
#include "platform/prompt.h"
#include "platform/widgets/screen_registry.h"
#include "platform/twips.h"
#include "shell/counters.h"
#include "shell/shared_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

mst_syain::mst_syain(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mst_syain"));
    setWindowTitle(QStringLiteral("社員マスター"));
    resize(twips::toPixels(9690), twips::toPixels(6000));

    screen_parts::heading(this, QStringLiteral("社員マスター"), 120, 90, 4000);
    const char* const captions[4] = {"ｼｽﾃﾑ番号", "社員番号", "社員名", "フリガナ"};
    for (int i = 0; i < 4; ++i) {
        const int top = 840 + i * 480;
        lab[i] = new QLabel(QString::fromUtf8(captions[i]), this);
        lab[i]->setObjectName(QStringLiteral("lab_%1").arg(i));
        lab[i]->setGeometry(twips::rect(240, top, 1200, 330));
        lab[i]->setAutoFillBackground(true);
        lab[i]->setStyleSheet(QStringLiteral("QLabel { background: rgb(192,224,255); padding-left: 4px; }"));
        atai[i] = new QLineEdit(this);
        atai[i]->setObjectName(QStringLiteral("atai_%1").arg(i));
        atai[i]->setGeometry(twips::rect(1500, top, 2700, 330));
        atai[i]->setMaxLength(20);
    }
    // The system number box stays hidden; it is filled only from a shown employee and emptied by
    // 画面クリア.
    lab[0]->hide();
    atai[0]->hide();
    atai[1]->setInputMethodHints(Qt::ImhPreferLatin);
    toubotan = makeFocusStop(this);

    Command1 = new QPushButton(QStringLiteral("抽出"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips::rect(4500, 780, 1000, 390));
    const char* const orders[2] = {"登録順", "番号順"};
    for (int i = 0; i < 2; ++i) {
        sortlist[i] = new QRadioButton(QString::fromUtf8(orders[i]), this);
        sortlist[i]->setObjectName(QStringLiteral("sortlist_%1").arg(i));
        sortlist[i]->setGeometry(twips::rect(5700 + i * 1400, 810, 1300, 330));
        // This is bound to clicked, not toggled, so only a user's choice is stored, and the
        // setChecked during load does not write the setting back. The grid is not reordered until
        // 抽出 is pressed.
        connect(sortlist[i], &QRadioButton::clicked, this, [this] {
            using syain_order::Order;
            try {
                syain_order::write(sortlist[1]->isChecked() ? Order::Number : Order::Registration);
            } catch (const DbError& e) {
                screen_parts::tellFailure(QStringLiteral("並び順を保存できませんでした。"), e);
            }
        });
    }
    hyou = new FlexGrid(this);
    hyou->setObjectName(QStringLiteral("hyou"));
    hyou->setGeometry(twips::rect(4500, 1290, 4950, 3180));
    hyou->setSelectByRow(true);

    const screen_parts::BarButtons bar =
        screen_parts::masterBar(this, toubotan, true, [this](int i) { botan_Click(i); });
    botan = bar.botan;
    imghelp = bar.imghelp;

    focus_ = new FieldFocus(this);
    for (int i = 1; i <= 3; ++i)
        focus_->highlight(atai[i]);
    focus_->chain({atai[1], atai[2], atai[3], toubotan});
    // Enter on the last stop registers, because flag 1 is not 3.
    connect(toubotan, &QLineEdit::returnPressed, this, [this] { 全体マスター変更処理(1); });

    // Column 2 holds the system number. On the header row it is empty, which 社員表示処理 reads as 0 and
    // ignores.
    connect(hyou, &FlexGrid::clicked, this, [this] {
        社員表示処理(hyou->textMatrix(hyou->row(), 2));
        atai[1]->setFocus();
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        書式設定_社員リスト();
        社員マスター全呼出();
        atai[1]->setFocus();
    });

    // Load
    syain_order::Order order = syain_order::Order::Registration;
    // A failed read is reported and registration order is kept, so the form still opens.
    try {
        order = syain_order::read();
    } catch (const DbError& e) {
        screen_parts::tellFailure(QStringLiteral("並び順を読めませんでした。"), e);
    }
    sortlist[order == syain_order::Order::Registration ? 0 : 1]->setChecked(true);
    書式設定_社員リスト();
    社員マスター全呼出();
}

void mst_syain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Focus is set through the event loop so it happens after the show has finished; with the box
    // as context, the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, atai[1], [box = atai[1]] { box->setFocus(); });
}

void mst_syain::書式設定_社員リスト()
{
    hyou->hide();
    hyou->clear();
    hyou->setRows(2);
    hyou->setCols(3);
    hyou->setFixedCols(0);
    hyou->setFixedRows(1);
    const int widths[3] = {1030, 3000, 0};
    const char* const heads[3] = {"社員番号", "社　員　名", ""};
    for (int c = 0; c < 3; ++c) {
        hyou->setColWidth(c, widths[c]);
        hyou->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        hyou->setTextMatrix(0, c, QString::fromUtf8(heads[c]));
        hyou->setCellAlignment(0, c, Qt::AlignCenter);
    }
    hyou->setCol(1);
    hyou->show();
}

void mst_syain::社員マスター全呼出()
{
    // The order comes from the radio buttons as they stand, not from the stored setting.
    const syain_order::Order order =
        sortlist[0]->isChecked() ? syain_order::Order::Registration : syain_order::Order::Number;
    std::vector<syain_order::Row> rows;
    try {
        Db db = treeFiles().syudata();
        rows = syain_order::listed(db, order);
    } catch (const DbError& e) {
        screen_parts::tellFailure(QStringLiteral("社員の一覧を読めませんでした。"), e);
    }
    hyou->hide();
    // The grid gets a header plus one row per employee; after a failed read only the header
    // remains.
    hyou->setRows(static_cast<int>(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        hyou->setTextMatrix(r, 0, rows[i].number);
        hyou->setTextMatrix(r, 1, rows[i].name);
        hyou->setTextMatrix(r, 2, QString::number(rows[i].systemNumber));
    }
    hyou->show();
    hyou->setCurrentCell(0, 2);
}

void mst_syain::画面クリア()
{
    // Emptying atai[0] too makes the next register a new employee, since propagate treats an empty
    // system number as 0.
    for (QLineEdit* box : atai)
        box->clear();
}

void mst_syain::社員表示処理(const QString& get_syscd)
{
    const auto n = wholeOf<long long>(leadingNumber(get_syscd));
    // An empty or non-numeric text gives 0, and then the boxes and buffer are left as they were.
    if (n == 0)
        return;
    // The boxes and buffer are emptied before the read, so a failed read, or a number with no row,
    // leaves both empty.
    画面クリア();
    hyou_syain.clear();
    try {
        Db db = treeFiles().syudata();
        hyou_syain = syain_propagation::recordOf(db, n);
    } catch (const DbError& e) {
        screen_parts::tellFailure(QStringLiteral("社員を読めませんでした。"), e);
        return;
    }
    const QString known[4] = {QStringLiteral("システム番号"), QStringLiteral("社員番号"), QStringLiteral("社員名"),
                              QStringLiteral("フリガナ")};
    // Only the four known field names reach the boxes. Every other field stays in hyou_syain and
    // is written back as it is on register.
    for (const auto& [field, text] : hyou_syain)
        for (int i = 0; i < 4; ++i)
            if (field == known[i])
                atai[i]->setText(text);
}

void mst_syain::全体マスター変更処理(int syoriflg)
{
    using namespace syain_propagation;
    Entry entry{atai[0]->text(), atai[1]->text(), atai[2]->text(), atai[3]->text(), hyou_syain};
    // Only 3 deletes; 0 from the save button and 1 from Enter both register.
    const Action action = syoriflg == 3 ? Action::Delete : Action::Register;
    try {
        const Outcome outcome = propagate(treeFiles(), entry, action,
                                          [] { return next_number(QString::fromUtf8(counter_names::kEmployee)); });
        // A new employee has no name here. Nothing was written, and the boxes and buffer are kept
        // for correction.
        if (outcome == Outcome::NameMissing) {
            prompt().tell(QStringLiteral("項目を入力してださい"), QStringLiteral("未入力"), Prompt::Icon::Information);
            atai[1]->setFocus();
            return;
        }
    } catch (const DbError& e) {
        // A new employee keeps the number it was given, so trying again
        // writes the same employee.
        atai[0]->setText(entry.systemNumber);
        // The buffer also takes what propagate wrote into the entry, so a retry reuses the
        // four-name buffer of a new employee.
        hyou_syain = entry.buffer;
        screen_parts::tellFailure(action == Action::Delete ? QStringLiteral("社員を削除できませんでした。")
                                                           : QStringLiteral("社員を登録できませんでした。"),
                                  e);
        atai[1]->setFocus();
        return;
    }
    // Success clears the boxes and the buffer, so the next register is of a new employee, and the
    // list is reloaded.
    画面クリア();
    hyou_syain.clear();
    社員マスター全呼出();
    atai[1]->setFocus();
}

void mst_syain::botan_Click(int index)
{
    switch (index) {
    case 0:
        screens().unload(QStringLiteral("mst_syain"));
        screens().show(QStringLiteral("mst_00"));
        break;
    case 1:
        全体マスター変更処理(0);
        atai[1]->setFocus();
        break;
    case 2:
        全体マスター変更処理(3);
        atai[1]->setFocus();
        break;
    default:
        break;
    }
}
