/*
 * Keeps the work-kind list as a one-column grid whose hidden column 0 carries each kind's number.
 * Loading rebuilds the grid from the store with one blank row below the kinds for a new entry. The
 * floating editor hands a row to マスター登録 to store it. The delete button removes the current row's
 * kind after confirmation and reloads; the close button returns to the mst_00 screen.
 */
#include "masters/worktime/screens/mst_kinsyu.h"

#include "masters/worktime/kinsyu_store.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "platform/value.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/flex_grid.h"
#include "platform/widgets/floating_editor.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "shell/counters.h"
#include "shell/screens/screen_parts.h"
#include "shell/shared_state.h"

#include <QLabel>
#include <QLineEdit>

mst_kinsyu::mst_kinsyu(QWidget* parent) : QWidget(parent), syudata_([] { return treeFiles().syudata(); })
{
    setUpMasterForm(this, QStringLiteral("mst_kinsyu"), QStringLiteral("勤務種類マスター"), 9690, 7440);

    midasi = screen_parts::heading(this, QStringLiteral("勤務種類マスター"), 120, 90, 4000);
    hyou = new FlexGrid(this);
    hyou->setObjectName(QStringLiteral("hyou"));
    hyou->setGeometry(twips::rect(360, 1350, 5115, 5865));

    // The editor's callback gets the row to store and returns whether storing worked.
    editor_ = new FloatingEditor(hyou, FloatingEditor::Columns{{1}, 2}, [this](int row) { return マスター登録(row); });
    atai = editor_->editor();
    // The name editor's own font, larger than the grid's.
    QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
    font.setPointSize(12);
    atai->setFont(font);

    toubotan = makeFocusStop(this);

    pic_bota = screen_parts::bottomBar(this, 5640, 3405, 555); // right of the grid
    botan[2] = screen_parts::pictureButton(pic_bota, QStringLiteral("botan_2"), QStringLiteral("zen_saku.BMP"),
                                           QStringLiteral("削除"), 60, 0);
    botan[0] = screen_parts::pictureButton(pic_bota, QStringLiteral("botan_0"), QStringLiteral("zen_end.BMP"),
                                           QStringLiteral("閉じる"), 1260, 0);
    imghelp = screen_parts::helpPicture(pic_bota, this, 2460, 0);
    for (int i : {0, 2})
        connect(botan[i], &PictureButton::clicked, this, [this, i] { botan_Click(i); });

    // Each time the screen becomes the active one, typing edits row 1.
    connect(&screens(), &ScreenRegistry::activated, this, [this](QWidget* form) {
        if (form == this)
            editor_->activate();
    });

    // Load
    書式設定();
    // The grid is formatted before the read, so an empty or failed read still leaves a usable
    // grid.
    マスター呼出();
}

void mst_kinsyu::書式設定()
{
    hyou->hide();
    hyou->clear();
    // Two rows: the header and one blank row for typing a new kind.
    hyou->setRows(2);
    hyou->setCols(3);
    // Columns 0 and 2 are zero wide, so only the name shows; column 0 still holds the number.
    const int widths[3] = {0, 4800, 0};
    for (int c = 0; c < 3; ++c) {
        hyou->setColWidth(c, widths[c]);
        hyou->setColAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
        hyou->setCellAlignment(0, c, Qt::AlignCenter);
    }
    hyou->setFixedCols(0);
    hyou->setFixedRows(1);
    hyou->setTextMatrix(0, 1, QStringLiteral("勤務種類名称"));
    hyou->setCol(1);
    hyou->show();
}

void mst_kinsyu::マスター呼出()
{
    書式設定();
    std::vector<kinsyu_store::Kind> kinds;
    syudata_.use(QStringLiteral("勤務種類を読めませんでした。"), [&](Db& db) { kinds = kinsyu_store::listed(db); });
    // On an empty list or a failed read the grid stays as formatted: the header and one blank row.
    if (kinds.empty())
        return;
    // One row per kind plus the header and a trailing blank row; with 3 kinds the grid has 5 rows,
    // the kinds in rows 1 to 3 and row 4 blank.
    hyou->setRows(static_cast<int>(kinds.size()) + 2);
    for (size_t i = 0; i < kinds.size(); ++i) {
        const int r = static_cast<int>(i) + 1;
        hyou->setTextMatrix(r, 0, QString::number(kinds[i].number));
        hyou->setTextMatrix(r, 1, kinds[i].name);
    }
}

// Stores a flagged row; a new row draws its number first and keeps it, so a
// retry after a failure stores under the same number.
bool mst_kinsyu::マスター登録(int get_hyouy)
{
    return syudata_.use(QStringLiteral("勤務種類を登録できませんでした。"), [&](Db& db) {
        if (hyou->textMatrix(get_hyouy, 0).isEmpty())
            hyou->setTextMatrix(get_hyouy, 0, QString::number(next_number(QString::fromUtf8(counter_names::kWorkKind))));
        kinsyu_store::store(db, Value(hyou->textMatrix(get_hyouy, 0)).toInteger(), hyou->textMatrix(get_hyouy, 1));
    });
}

void mst_kinsyu::マスター削除()
{
    const int r = hyou->row();
    // Nothing happens with the header selected or the cursor outside the rows.
    if (r < hyou->fixedRows() || r >= hyou->rows())
        return;
    const long long n = Value(hyou->textMatrix(r, 0)).toInteger();
    const QString name = hyou->textMatrix(r, 1);
    // The blank entry row has neither number nor name, so there is nothing to delete.
    if (n == 0 && name.isEmpty())
        return;
    if (!prompt().ask(QStringLiteral("『%1』を削除します").arg(name), QStringLiteral("削除")))
        return;
    // A row with a name but no number was never stored, so only the reload is needed, and it drops
    // that row; a failed delete leaves the grid untouched.
    if (n != 0 && !syudata_.use(QStringLiteral("勤務種類を削除できませんでした。"),
                                [n](Db& db) { kinsyu_store::remove(db, n); }))
        return;
    マスター呼出();
}

void mst_kinsyu::botan_Click(int index)
{
    commitToFocusStop(toubotan);
    switch (index) {
    case 0:
        screens().unload(QStringLiteral("mst_kinsyu"));
        screens().show(QStringLiteral("mst_00"));
        break;
    case 2:
        マスター削除();
        break;
    default:
        break;
    }
}
