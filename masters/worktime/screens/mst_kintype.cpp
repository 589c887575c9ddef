/*
 * Lists every employee with a work type in a row-select grid and lets a type be picked from a
 * drop-down placed over the clicked row's type cell. The chooser is filled with the types first,
 * and the employee list is then built against exactly those items, so the two loads must run in
 * that order. A click on column 2 moves and focuses the chooser, and focus-in preselects the row's
 * stored type. A pick is stored at once through 保存処理, and leaving the field hides the chooser
 * again.
 */
#include "masters/worktime/screens/mst_kintype.h"

#include "masters/worktime/syainkinmu_store.h"
#include "platform/coded_item.h"
#include "platform/twips.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "shell/screens/screen_parts.h"
#include "shell/shared_state.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

mst_kintype::mst_kintype(QWidget* parent) : QWidget(parent), syudata_([] { return treeFiles().syudata(); })
{
    setUpMasterForm(this, QStringLiteral("mst_kintype"), QStringLiteral("社員勤務タイプ設定"), 9195, 7950);

    midasi = screen_parts::heading(this, QStringLiteral("社員勤務タイプ設定"), 0, 0, 4500);
    hyou = new FlexGrid(this);
    hyou->setObjectName(QStringLiteral("hyou"));
    hyou->setGeometry(twips::rect(210, 1260, 8685, 4875));
    hyou->setSelectByRow(true);
    connect(hyou, &FlexGrid::clicked, this, &mst_kintype::入力フォーム);

    atai_com = new QComboBox(this);
    atai_com->setObjectName(QStringLiteral("atai_com"));
    atai_com->setEditable(false);
    // Parked off screen and hidden until a type cell is clicked.
    atai_com->move(twips::toPixels(-5000), 0);
    atai_com->hide();
    atai_com->installEventFilter(this);
    connect(atai_com, &QComboBox::activated, this, &mst_kintype::atai_com_Click);

    toubotan = makeFocusStop(this, -5000);
    pic_bota = screen_parts::bottomBar(this, 7020, 2145, 705);
    imghelp = screen_parts::helpPicture(pic_bota, this, 60, 60);
    botan[0] = screen_parts::pictureButton(pic_bota, QStringLiteral("botan_0"), QStringLiteral("zen_end.BMP"),
                                           QStringLiteral("閉じる"), 960, 60);
    connect(botan[0], &PictureButton::clicked, this, [this] { botan_Click(0); });

    // Load
    書式設定();
    勤務タイプリスト表示();
    // Runs after 勤務タイプリスト表示 because it reads the types from the chooser's items.
    社員マスター全呼出();
}

void mst_kintype::書式設定()
{
    hyou->hide();
    hyou->clear();
    hyou->setRows(2);
    hyou->setCols(5);
    // Columns 3 and 4 are zero wide; they hold the employee's システム番号 and the type's number, read
    // when storing and when preselecting the chooser.
    const int widths[5] = {2000, 3000, 3000, 0, 0};
    const char* const heads[3] = {"社員番号", "社員名", "勤務タイプ"};
    for (int c = 0; c < 5; ++c)
        hyou->setColWidth(c, widths[c]);
    hyou->setFixedCols(0);
    hyou->setFixedRows(1);
    for (int c = 0; c < 3; ++c) {
        hyou->setTextMatrix(0, c, QString::fromUtf8(heads[c]));
        hyou->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (int c = 0; c < 5; ++c)
        hyou->setCellAlignment(0, c, Qt::AlignCenter);
    hyou->setCurrentCell(0, 1);
    hyou->show();
}

// The chooser's items show the type's name and number; the number rides in
// the item's data.
void mst_kintype::勤務タイプリスト表示()
{
    atai_com->clear();
    std::vector<kintype_store::Type> types;
    // When the read fails the chooser stays empty, and then no employee shows a type.
    syudata_.use(QStringLiteral("勤務タイプを読めませんでした。"), [&](Db& db) { types = kintype_store::listed(db); });
    for (const kintype_store::Type& t : types) {
        const QString code = QString::number(t.number);
        atai_com->addItem(coded_item::make(t.name, code), code);
    }
}

// The employees with their current work types.
void mst_kintype::社員マスター全呼出()
{
    std::vector<kintype_store::Type> types;
    // The type list is rebuilt from the chooser items: the number comes from each item's data and
    // the name back out of its text, so the grid shows the names the chooser does.
    for (int i = 0; i < atai_com->count(); ++i)
        types.push_back({Value(atai_com->itemData(i).toString()).toInteger(), coded_item::name(atai_com->itemText(i))});
    std::vector<syainkinmu_store::Row> rows;
    syudata_.use(QStringLiteral("社員の勤務タイプを読めませんでした。"),
                 [&](Db& db) { rows = syainkinmu_store::listed(db, types); });
    // Header plus one row per employee; with none, only the header remains.
    hyou->setRows(static_cast<int>(rows.size()) + 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        const syainkinmu_store::Row& row = rows[i];
        hyou->setTextMatrix(r, 0, row.employeeCode);
        hyou->setTextMatrix(r, 1, row.employeeName);
        hyou->setTextMatrix(r, 2, row.typeName);
        hyou->setTextMatrix(r, 3, row.systemNumber);
        hyou->setTextMatrix(r, 4, row.typeCode);
    }
}

void mst_kintype::入力フォーム()
{
    // Only the type column of a data row opens the chooser.
    if (hyou->col() != 2 || hyou->row() < hyou->fixedRows())
        return;
    const QRect cell = hyou->cellRect(hyou->row(), 2);
    // The cell rectangle is relative to the grid, so the grid's position is added to place the
    // chooser in this widget.
    atai_com->setGeometry(hyou->x() + cell.x(), hyou->y() + cell.y(), cell.width(), atai_com->sizeHint().height());
    // No item shows chosen until focus-in selects the row's type; a row with no type, or with one
    // missing from the list, stays blank.
    atai_com->setCurrentIndex(-1);
    atai_com->show();
    atai_com->raise();
    // Taking focus raises the FocusIn handled in eventFilter.
    atai_com->setFocus(Qt::MouseFocusReason);
}

bool mst_kintype::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != atai_com)
        return QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        // The row's type shows chosen; choosing it here stores nothing.
        const long long code = Value(hyou->textMatrix(hyou->row(), 4)).toInteger();
        if (code != 0) {
            const QSignalBlocker quiet(atai_com);
            for (int i = 0; i < atai_com->count(); ++i) {
                if (Value(atai_com->itemData(i).toString()).toInteger() == code) {
                    atai_com->setCurrentIndex(i);
                    break;
                }
            }
        }
    } else if (event->type() == QEvent::FocusOut && leavesField(static_cast<QFocusEvent*>(event)->reason())) {
        // The chooser hides only when focus leaves for a reason leavesField accepts.
        atai_com->hide();
    }
    // The event is never consumed, so the chooser handles its focus change as usual.
    return QWidget::eventFilter(watched, event);
}

// A pick is stored at once; when it cannot be, the row shows what is stored.
void mst_kintype::atai_com_Click(int index)
{
    // Picks while the chooser is hidden, or with no item, are ignored.
    if (!atai_com->isVisible() || index < 0)
        return;
    const int r = hyou->row();
    const QString oldName = hyou->textMatrix(r, 2);
    const QString oldCode = hyou->textMatrix(r, 4);
    hyou->setTextMatrix(r, 2, coded_item::name(atai_com->itemText(index)));
    hyou->setTextMatrix(r, 4, atai_com->itemData(index).toString());
    // The grid is updated first because the values to store are read back from columns 3 and 4 of
    // the row.
    if (!保存処理(Value(hyou->textMatrix(r, 3)), Value(hyou->textMatrix(r, 4)))) {
        hyou->setTextMatrix(r, 2, oldName);
        hyou->setTextMatrix(r, 4, oldCode);
    }
}

bool mst_kintype::保存処理(const Value& get_syain, const Value& get_type)
{
    return syudata_.use(QStringLiteral("勤務タイプを登録できませんでした。"),
                        [&](Db& db) { syainkinmu_store::assign(db, get_syain, get_type); });
}

void mst_kintype::botan_Click(int index)
{
    commitToFocusStop(toubotan);
    if (index == 0) {
        screens().unload(QStringLiteral("mst_kintype"));
        screens().show(QStringLiteral("mst_00"));
    }
}
