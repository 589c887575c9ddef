/*
 * Runs a blocking master search. run_master_search builds a ken_mst dialog for a kind and waits in
 * a local event loop until the dialog reports finished or is destroyed, then returns whatever
 * number sits in the shared master_search_result. The dialog takes up to four conditions, with the
 * price box shown only for kind 2. A search fills the result grid from find_master_records, and a
 * kana picker grid appends letters to the kana box, searching again with each letter. A pick, the
 * end button, the close box or another window of the program becoming active all go through
 * closeEvent, which ends the wait once.
 */
#include "shell/screens/master_search.h"

#include "shell/master_search.h"

#include "platform/db.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/flex_grid.h"
#include "platform/paths.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "platform/twips.h"
#include "shell/shared_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QWindow>

#include <algorithm>

namespace {

// Turns the UTF-8 char literals of the static tables below into QString.
QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// The hand-off of run_master_search: the kind while the dialog is open,
// empty once it has finished.
QString& mstkenflg()
{
    static QString flag;
    return flag;
}

// The dialog now open. As a QPointer it turns null once the dialog is deleted, and the dialog
// deletes itself on close, so run_master_search can tell whether one is still up.
QPointer<ken_mst>& openDialog()
{
    static QPointer<ken_mst> dialog;
    return dialog;
}

// The screen face at a point size, used for the whole dialog, the heading and both grids.
QFont screenFont(double points)
{
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(points);
    return f;
}

// Both the main Return key and the keypad Enter count as Enter.
bool isEnter(const QKeyEvent* k)
{
    return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
}

} // namespace

ken_mst::ken_mst(int kind, QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Dialog)
    , kind_(kind)
    , focus_(new FieldFocus(this))
{
    setObjectName(QStringLiteral("ken_mst"));
    // Closing also deletes the widget, so openDialog() turns null afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("マスター検索"));
    setFont(screenFont(11.25));
    setFixedSize(twips::toPixels(11955), twips::toPixels(8085));
    // Placed 1000 by 200 twips in from the main window's frame corner; with no main window the
    // default place stays.
    if (mainWindow) {
        const QPoint corner = mainWindow->frameGeometry().topLeft();
        move(corner + QPoint(twips::toPixels(1000), twips::toPixels(200)));
    }

    midasi = new QLabel(this);
    midasi->setObjectName(QStringLiteral("midasi"));
    midasi->setFont(screenFont(18));
    // The first condition row lies over the label's lower part: the text keeps
    // above it (and is drawn smaller where it does not fit there).
    const QRect heading = twips::rect(180, 60, 4395, 435);
    midasi->setGeometry(heading);
    midasi->setContentsMargins(0, 0, 0, heading.bottom() + 4 - twips::toPixels(420));
    midasi->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    // Rows of the condition boxes: name, number, kana, price. The labels and
    // their backgrounds of the kana and price rows carry the indexes 3 and 2.
    static const int kTops[] = {420, 750, 1080, 1410};
    // Shape1 and lab are therefore indexed by caption ("カナ" is 3), while kenatai is indexed by
    // row. 書式設定_抽出リスト hides index 2 of the first two arrays and index 3 of the boxes, which is the
    // price row in both.
    static const int kLabelOfRow[] = {0, 1, 3, 2};
    static const char* const kCaptions[] = {"名称", "番号", "価格", "カナ"};
    for (int row = 0; row < 4; ++row) {
        const int i = kLabelOfRow[row];
        Shape1[i] = new QFrame(this);
        Shape1[i]->setObjectName(QStringLiteral("Shape1_%1").arg(i));
        Shape1[i]->setGeometry(twips::rect(180, kTops[row], 945, 345));
        Shape1[i]->setAutoFillBackground(true);
        QPalette p = Shape1[i]->palette();
        p.setColor(QPalette::Window, QColor(192, 255, 192));
        Shape1[i]->setPalette(p);
        lab[i] = new QLabel(u(kCaptions[i]), this);
        lab[i]->setObjectName(QStringLiteral("lab_%1").arg(i));
        lab[i]->setGeometry(twips::rect(270, kTops[row] + 60, 795, 285));
        lab[i]->setAlignment(Qt::AlignCenter);
        kenatai[row] = new QLineEdit(this);
        kenatai[row]->setObjectName(QStringLiteral("kenatai_%1").arg(row));
        kenatai[row]->setGeometry(twips::rect(1110, kTops[row], 2205, 345));
        focus_->highlight(kenatai[row]);
        kenatai[row]->installEventFilter(this);
    }
    // The number box prefers Latin input; the price box takes no input method at all.
    kenatai[1]->setInputMethodHints(Qt::ImhPreferLatin);
    kenatai[3]->setAttribute(Qt::WA_InputMethodEnabled, false);

    hyou_go = new FlexGrid(this);
    hyou_go->setObjectName(QStringLiteral("hyou_go"));
    // Sized to its cells (5 of 909 by 3 of 345), so that no scroll bar shows
    // however the twips round.
    hyou_go->setGeometry(twips::toPixels(180), twips::toPixels(1830), 5 * twips::toPixels(909),
                         3 * twips::toPixels(345));
    hyou_go->setFrameShape(QFrame::NoFrame);
    hyou_go->setFont(screenFont(14.25));
    connect(hyou_go, &FlexGrid::clicked, this, &ken_mst::五十音クリック);

    // The button lies over the label's lower part: the text keeps above it.
    const QRect switchCaption = twips::rect(4860, 1860, 1095, 345);
    const QRect switchButton = twips::rect(4920, 2130, 1035, 315);
    Label1 = new QLabel(QStringLiteral("文字切替"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(switchCaption);
    Label1->setContentsMargins(0, 0, 0, switchCaption.bottom() + 4 - switchButton.top());
    Label1->setAlignment(Qt::AlignCenter);
    mojikirikae = new QPushButton(QStringLiteral("通常"), this);
    mojikirikae->setObjectName(QStringLiteral("mojikirikae"));
    mojikirikae->setGeometry(switchButton);
    connect(mojikirikae, &QPushButton::clicked, this, &ken_mst::文字切替);

    hyou = new FlexGrid(this);
    hyou->setObjectName(QStringLiteral("hyou"));
    hyou->setGeometry(twips::rect(180, 2910, 11600, 5115));
    hyou->setFrameShape(QFrame::NoFrame); // the columns fill its width
    hyou->setFont(screenFont(9));
    // A click picks the row as it stands; Enter picks it with its blanks trimmed. Up on the first
    // data row leaves the grid for the number box.
    connect(hyou, &FlexGrid::clicked, this, [this] { 選択(false); });
    connect(hyou, &FlexGrid::keyDown, this, [this](QKeyEvent* k) {
        if (isEnter(k)) {
            k->accept();
            選択(true);
        } else if (k->key() == Qt::Key_Up && hyou->row() == 1) {
            k->accept();
            kenatai[1]->setFocus(Qt::OtherFocusReason);
        }
    });

    const QString pictures = tree::buttonPictureDir(shared().local_root);
    static const char* const kPictures[] = {"zen_end.BMP", "zen_kens.BMP"};
    static const char* const kButtonTexts[] = {"終了", "検索"};
    static const int kButtonTops[] = {60, 630};
    for (int i = 0; i < 2; ++i) {
        botan[i] = new PictureButton(this);
        botan[i]->setObjectName(QStringLiteral("botan_%1").arg(i));
        botan[i]->setText(u(kButtonTexts[i]));
        botan[i]->setPicture(pictures, u(kPictures[i]));
        botan[i]->setGeometry(twips::rect(10590, kButtonTops[i], 1125, 540));
    }
    connect(botan[0], &PictureButton::clicked, this, &ken_mst::終了);
    connect(botan[1], &PictureButton::clicked, this, &ken_mst::抽出処理);

    // trnbotan only holds the focus after the last condition box. The event filter turns its Enter
    // into a search and swallows typing, and the search button is linked to it.
    trnbotan = makeFocusStop(this);
    trnbotan->setObjectName(QStringLiteral("trnbotan"));
    trnbotan->installEventFilter(this);
    botan[1]->linkFocusStop(trnbotan);

    // Enter goes forward; Left goes back to the box above.
    const bool priced = kind_ == 2;
    focus_->setBackKeys(FieldFocus::BackOnLeft);
    focus_->onEnter(kenatai[0], kenatai[1]);
    focus_->onEnter(kenatai[1], kenatai[2]);
    // The kana box leads to the price box only for kind 2, where the price row is shown; otherwise
    // it goes straight to the focus stop. Left from the stop goes back the same way.
    focus_->onEnter(kenatai[2], priced ? kenatai[3] : trnbotan);
    focus_->onEnter(kenatai[3], trnbotan);
    focus_->onBack(kenatai[1], kenatai[0]);
    focus_->onBack(kenatai[2], kenatai[1]);
    focus_->onBack(kenatai[3], kenatai[2]);
    focus_->onBack(trnbotan, priced ? kenatai[3] : kenatai[2]);

    // The Tab order differs from the Enter chain: grid, name, number, focus stop, kana, picker
    // grid, price, then the mode button.
    setTabOrder(hyou, kenatai[0]);
    setTabOrder(kenatai[0], kenatai[1]);
    setTabOrder(kenatai[1], trnbotan);
    setTabOrder(trnbotan, kenatai[2]);
    setTabOrder(kenatai[2], hyou_go);
    setTabOrder(hyou_go, kenatai[3]);
    setTabOrder(kenatai[3], mojikirikae);

    // Each opening starts afresh.
    shared().master_search_result.clear();
    書式設定_抽出リスト();
    書式設定_五十音();
    midasi->setText(master_kind_heading(kind_));
    kenatai[0]->setFocus(Qt::OtherFocusReason);

    // Lets activeWindowChanged close the dialog once another window of the program takes the
    // focus.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &ken_mst::activeWindowChanged);
}

// Resets the result grid to a heading row plus one empty row, in four columns: the line number,
// the number, the name, and a zero-width column holding the system number. Every search calls this
// first, so old rows never survive.
void ken_mst::書式設定_抽出リスト()
{
    hyou->clear();
    hyou->setCols(4);
    hyou->setRows(2);
    hyou->setFixedRows(1);
    hyou->setFixedCols(1);
    static const int kWidths[] = {800, 2000, 8800, 0};
    static const char* const kHeadings[] = {"", "番　号", "名　称", ""};
    for (int c = 0; c < 4; ++c) {
        hyou->setColWidth(c, kWidths[c]);
        hyou->setTextMatrix(0, c, u(kHeadings[c]));
        hyou->setCellAlignment(0, c, Qt::AlignCenter);
    }
    hyou->setColAlignment(0, Qt::AlignCenter);
    hyou->setColAlignment(1, Qt::AlignLeft | Qt::AlignVCenter);
    hyou->setColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    hyou->setSelectByRow(true);
    hyou->setFocusRectVisible(false);

    const bool priced = kind_ == 2;
    Shape1[2]->setVisible(priced);
    lab[2]->setVisible(priced);
    kenatai[3]->setVisible(priced);
}

void ken_mst::書式設定_五十音()
{
    hyou_go->setTag(QStringLiteral("1")); // busy: clicks do nothing meanwhile
    hyou_go->clear();
    hyou_go->setCols(6);
    hyou_go->setRows(3);
    hyou_go->setFixedRows(0);
    hyou_go->setFixedCols(0);
    // The ten row heads: row 0 takes the first five and row 1 the next five. Row 2 stays empty
    // until 行表示 fills it.
    static const char* const kHeads = "あかさたなはまやらわ";
    const QString heads = u(kHeads);
    for (int c = 0; c < 5; ++c) {
        hyou_go->setTextMatrix(0, c, heads.mid(c, 1));
        hyou_go->setTextMatrix(1, c, heads.mid(5 + c, 1));
        hyou_go->setColWidth(c, 909);
        hyou_go->setColAlignment(c, Qt::AlignCenter);
        hyou_go->setCellBackground(0, c, QColor(235, 235, 255));
        hyou_go->setCellBackground(1, c, QColor(235, 235, 255));
    }
    for (int r = 0; r < 3; ++r)
        hyou_go->setRowHeight(r, 345);
    // Column 5 has zero width; making it current opens the picker with no visible cell marked.
    hyou_go->setColWidth(5, 0);
    hyou_go->setFocusRectVisible(false);
    hyou_go->setCol(5); // no visible cell is current
    // Clearing the tag lets clicks through again.
    hyou_go->setTag(QString());
}

void ken_mst::抽出処理()
{
    書式設定_抽出リスト();
    // The price condition is passed only for kind 2; for other kinds it is an empty string.
    const auto records = find_master_records(
        kind_, {kenatai[0]->text(), kenatai[1]->text(), kenatai[2]->text(), kind_ == 2 ? kenatai[3]->text() : QString()});
    if (!records)
        return; // no rows at all: the heading and one empty row stay

    // One heading row plus one row per record: 3 records give 4 rows, numbered 1 to 3 in column 0.
    hyou->setRows(int(records->size()) + 1);
    // The rows are filled while the grid is hidden and shown once at the end.
    hyou->hide();
    int line = 0;
    for (const MasterRecord& r : *records) {
        ++line;
        hyou->setTextMatrix(line, 0, QString::number(line));
        hyou->setTextMatrix(line, 1, r.number);
        hyou->setTextMatrix(line, 2, r.name);
        hyou->setTextMatrix(line, 3, r.systemNo);
    }
    hyou->show();
    hyou->setFocus(Qt::OtherFocusReason);
    // An empty list leaves only the heading row. The current cell goes to the hidden column 3 and
    // the focus back to the name box, and 選択 then finds nothing to pick.
    if (records->empty()) {
        hyou->setCurrentCell(0, 3);
        kenatai[0]->setFocus(Qt::OtherFocusReason);
    } else {
        // Otherwise the first record's number cell is current, so Enter picks it at once.
        hyou->setCurrentCell(1, 1);
    }
}

void ken_mst::五十音クリック()
{
    if (!hyou_go->tag().isEmpty())
        return;
    const int r = hyou_go->row();
    const int c = hyou_go->col();
    // Clicks on the hidden column 5 are ignored.
    if (c < 0 || c > 4)
        return;
    // A letter in row 2 is appended to the kana box, as picker_kana gives it, and searched at
    // once.
    if (r == 2) {
        kenatai[2]->setText(kenatai[2]->text() + picker_kana(hyou_go->textMatrix(r, c)));
        抽出処理();
        return;
    }
    // A head in row 0 or 1 sets 母音, counted 1..10 along the heads: row 1, column 2 gives 1*5+2+1 =
    // 8. The mode goes back to 0 and row 2 shows that head's letters.
    母音 = r * 5 + c + 1;
    濁点区分 = 0;
    mojikirikae->setText(picker_mode_name(濁点区分));
    行表示();
}

void ken_mst::文字切替()
{
    // Steps the letter mode and redraws row 2 for the same head.
    濁点区分 = next_picker_mode(濁点区分);
    mojikirikae->setText(picker_mode_name(濁点区分));
    行表示();
}

void ken_mst::行表示()
{
    const QString letters = picker_letters(母音, 濁点区分);
    // One letter per column; a string shorter than five leaves the remaining cells empty, since
    // mid past the end gives an empty string.
    for (int c = 0; c < 5; ++c)
        hyou_go->setTextMatrix(2, c, letters.mid(c, 1));
}

void ken_mst::選択(bool trim)
{
    // Nothing to pick while the grid holds only its heading.
    if (hyou->rows() < 2 || hyou->row() < 1)
        return;
    // Column 1 of the current row holds the number. The result stays in the shared state for
    // run_master_search to return.
    const QString number = hyou->textMatrix(hyou->row(), 1);
    shared().master_search_result = trim ? trimBlanks(number) : number;
    終了();
}

void ken_mst::終了()
{
    close();
}

void ken_mst::closeEvent(QCloseEvent* event)
{
    // Every way out (a pick, the end button, the close box, another window
    // becoming active) ends the caller's wait.
    if (!done_) {
        // done_ keeps a second close from repeating this. Clearing the flag and emitting finished
        // end run_master_search's wait.
        done_ = true;
        mstkenflg().clear();
        emit finished();
    }
    QWidget::closeEvent(event);
}

void ken_mst::activeWindowChanged(QWindow* w)
{
    if (done_ || !w)
        return; // another program became active: the dialog stays
    // Focus on the dialog itself marks it as having been active. Only after that can another
    // window of the program close it, so the main window still holding the focus while the dialog
    // appears does not end it.
    if (w == windowHandle()) {
        wasActive_ = true;
        return;
    }
    if (w->type() == Qt::Popup || w->type() == Qt::ToolTip)
        return; // a menu or tip over the dialog
    if (wasActive_)
        終了();
}

bool ken_mst::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses are handled; all other events pass on unchanged.
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* k = static_cast<QKeyEvent*>(event);
    if (watched == trnbotan) {
        if (isEnter(k)) {
            抽出処理();
            return true;
        }
        // Nothing is typed into the focus stop; Left goes back.
        return k->key() != Qt::Key_Left && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab;
    }
    // F1 in any condition box searches, as the search button does.
    if (k->key() == Qt::Key_F1) {
        抽出処理();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QString run_master_search(const Value& kind)
{
    // Closing the earlier dialog runs its closeEvent, which emits finished and ends the earlier
    // caller's wait.
    if (openDialog())
        openDialog()->close(); // one search at a time
    // The flag holds the kind text while the dialog is open; the dialog's kind is the leading
    // number of that text.
    mstkenflg() = kind.toText();
    // The dialog is parented to the window holding the MDI area; without one it has no parent.
    QWidget* main = screens().mdiArea() ? screens().mdiArea()->window() : nullptr;
    auto* dialog = new ken_mst(wholeOf<int>(leadingNumber(mstkenflg())), main);
    openDialog() = dialog;
    QEventLoop wait;
    QObject::connect(dialog, &ken_mst::finished, &wait, &QEventLoop::quit);
    // If the dialog is deleted without a close event, destroyed still quits the loop. Because wait
    // is the connection's context, the connection ends when wait does.
    QObject::connect(dialog, &QObject::destroyed, &wait, [&wait] {
        mstkenflg().clear(); // gone with the main window
        wait.quit();
    });
    dialog->show();
    dialog->activateWindow();
    // The loop runs only while the flag is set; a dialog that has already finished would leave
    // nothing to quit it.
    if (!mstkenflg().isEmpty())
        wait.exec();
    // Empty unless 選択 stored a number, since the constructor cleared it.
    return shared().master_search_result;
}
