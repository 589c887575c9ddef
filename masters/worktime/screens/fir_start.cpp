/*
 * Builds the first-start screen and carries out its register action. fir_start_box filters keys,
 * and for time boxes it switches between digits and time text as a focus turn starts and ends.
 * botan_Click saves every box's text, then calls 登録転記処理 to put each value in the form seed
 * expects. It then calls 登録処理, which hands the values to first_start::seed. On failure the saved
 * texts are put back. On success the program is started again and the window closes.
 */
#include "masters/worktime/screens/fir_start.h"

#include "shell/screens/screen_parts.h"
#include "masters/worktime/first_start_seed.h"
#include "platform/db.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/picture_button.h"
#include "platform/process.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/shared_state.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPrinterInfo>
#include <QTimer>

namespace {

const QColor kBackground(255, 255, 192);
const QColor kStepBand(255, 192, 192);
const QColor kHeading(255, 224, 192);
const QColor kRowCaption(192, 255, 192);

const QString kFont = QStringLiteral("ＭＳ Ｐゴシック");

// The Window colour only shows when automatic background filling is on, so both are set together.
void paint(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

fir_start_box::fir_start_box(bool timeBox, QWidget* parent)
    : QLineEdit(parent)
    , timeBox_(timeBox)
{
    setAlignment(Qt::AlignCenter);
    // With the input method off, typing reaches keyPressEvent as plain key events.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    if (timeBox)
        setMaxLength(50);
}

void fir_start_box::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Coming back to an active window is not a new turn.
    if (!timeBox_ || inTurn_)
        return;
    // inTurn_ marks a turn that runs from this focus-in to the focus-out that leaves the field.
    // Focus changes in between do not convert the text again.
    inTurn_ = true;
    setText(first_start::timeBoxFocusIn(text()));
    selectAll();
    // A click puts the caret where it lands after the focus came in.
    if (e->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] {
            if (hasFocus())
                selectAll();
        });
}

void fir_start_box::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // leavesField decides which focus-out reasons end a turn. For any other reason, the digits and
    // the turn stay as they are.
    if (!timeBox_ || !inTurn_ || !leavesField(e->reason()))
        return;
    inTurn_ = false;
    setText(first_start::timeBoxFocusOut(text()));
}

void fir_start_box::keyPressEvent(QKeyEvent* e)
{
    // Typed characters other than the digits are dropped; keys that type
    // nothing (Backspace, the arrows, shortcuts) keep their ordinary meaning.
    const QString typed = e->text();
    // For example, '5' passes, 'a' or the full-width '５' is swallowed, and Backspace, whose text
    // is not printable, reaches QLineEdit.
    if (!typed.isEmpty() && typed.at(0).isPrint()
        && !(typed.size() == 1 && typed.at(0) >= u'0' && typed.at(0) <= u'9')) {
        // Accepting without calling the base handler drops the character.
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

fir_start::fir_start(QWidget* parent)
    : QWidget(parent)
    , startProgram([](const QString& program, const QStringList& args) {
        return process::startDetached(program, args);
    })
{
    setObjectName(QStringLiteral("fir_start"));
    setWindowTitle(QStringLiteral("初期設定画面"));
    // The size is given in twips and converted to pixels, and it cannot be changed by the user.
    setFixedSize(twips::toPixels(11130), twips::toPixels(7110));
    paint(this, kBackground);
    QFont f(kFont);
    f.setPointSizeF(11.25);
    setFont(f);

    QFont big(kFont);
    big.setPointSizeF(18);
    const auto stepBand = [&](const QString& text, int top) {
        QLabel* l = label(text, 240, top, 8400, 480);
        l->setFont(big);
        paint(l, kStepBand);
    };

    // ①
    stepBand(QStringLiteral("①　勤務時間を入力して下さい。"), 120);
    label(QStringLiteral("※後で細かい変更・修正は可能です。"), 600, 690, 6000, 300);
    // Column lefts in twips for start, end, break-after and break. Each box is 1380 wide, 60 less
    // than the 1440 step between columns.
    const int colLeft[] = {1920, 3360, 4800, 6240};
    const char* const headings[] = {"開始時間", "終了時間", "休憩勤務", "休憩時間"};
    for (int c = 0; c < 4; ++c) {
        QLabel* h = label(QString::fromUtf8(headings[c]), colLeft[c], 1080, 1380, 330);
        h->setAlignment(Qt::AlignCenter);
        paint(h, kHeading);
        if (c == 3)
            h->setObjectName(QStringLiteral("Label1_3"));
    }
    const char* const rows[] = {"早朝勤務", "通常勤務", "残業"};
    // Starting values per row: 早朝 0:00-8:00, 通常 8:00-17:00 with a 1:00 break after 7:00, and 残業
    // 17:00-24:00.
    const char* const initial[3][4] = {{"0:00", "8:00", "", ""}, {"8:00", "17:00", "7:00", "1:00"},
                                       {"17:00", "24:00", "", ""}};
    for (int i = 0; i < 3; ++i) {
        // Rows sit 390 twips apart, giving tops of 1470, 1860 and 2250.
        const int top = 1470 + i * 390;
        QLabel* cap = label(QString::fromUtf8(rows[i]), 600, top, 1260, 330);
        cap->setObjectName(QStringLiteral("lab_%1").arg(i));
        cap->setAlignment(Qt::AlignCenter);
        paint(cap, kRowCaption);
        // Pointers to the four member arrays let the inner loop store each box in the array of its
        // column.
        const std::array<std::array<fir_start_box*, 3>*, 4> cols = {&st_time, &en_time, &kyukin_time, &kyu_time};
        const char* const names[] = {"st_time", "en_time", "kyukin_time", "kyu_time"};
        for (int c = 0; c < 4; ++c) {
            auto* box = new fir_start_box(true, this);
            box->setObjectName(QStringLiteral("%1_%2").arg(QString::fromUtf8(names[c])).arg(i));
            box->setGeometry(twips::rect(colLeft[c], top, 1380, 330));
            // The initial text is a time text, as a box shows it outside a turn.
            box->setText(QString::fromUtf8(initial[i][c]));
            (*cols[c])[i] = box;
        }
    }
    label(QStringLiteral("【開始時間】その勤務の開始時間"), 600, 2700, 10200, 300);
    label(QStringLiteral("【終了時間】その勤務の終了時間"), 600, 3000, 10200, 300);
    label(QStringLiteral("【休憩勤務】その時間の間勤務すると【休憩時間】の時間が休憩時間として自動加算されます。"), 600,
          3300, 10200, 300);

    // ②
    stepBand(QStringLiteral("②　出勤管理の毎月の開始日を入力してください。"), 3780);
    label(QStringLiteral("開始日付"), 600, 4395, 1260, 330);
    atai[0] = new fir_start_box(false, this);
    atai[0]->setObjectName(QStringLiteral("atai_0"));
    atai[0]->setGeometry(twips::rect(1920, 4380, 900, 330));
    atai[0]->setText(QStringLiteral("1"));
    label(QStringLiteral("集計開始日が１日の時は、「１」を、１１日の時は「１１」との様に入力してください。"), 600, 4830,
          10200, 300);
    // atai[1] is never shown. It only carries the chosen printer name from 登録転記処理 to 登録処理.
    atai[1] = new fir_start_box(false, this);
    atai[1]->setObjectName(QStringLiteral("atai_1"));
    atai[1]->hide();

    // ③
    stepBand(QStringLiteral("③　使用するプリンターを選択してください。"), 5340);
    label(QStringLiteral("使用ﾌﾟﾘﾝﾀ-"), 600, 6000, 1260, 330);
    prconb_0 = new QComboBox(this);
    prconb_0->setObjectName(QStringLiteral("prconb_0"));
    prconb_0->setGeometry(twips::rect(1920, 5970, 5400, 360));
    prconb_0->addItems(QPrinterInfo::availablePrinterNames());
    // No printer is chosen at first. Index -1 makes 登録転記処理 store an empty name.
    prconb_0->setCurrentIndex(-1);

    botan_1 = screen_parts::pictureButton(this, QStringLiteral("botan_1"), QStringLiteral("zen_tour.BMP"),
                                          QStringLiteral("登録"), 9840, 120);
    connect(botan_1, &PictureButton::clicked, this, &fir_start::botan_Click);
    imghelp = screen_parts::helpPicture(this, this, 9840, 780);

    // Tab order as the screen lists it.
    const QList<QWidget*> tabs = {st_time[0], en_time[0], st_time[1], en_time[1], st_time[2], en_time[2],
                                  kyu_time[0], kyukin_time[0], kyu_time[1], kyukin_time[1], kyu_time[2],
                                  kyukin_time[2], prconb_0, atai[0]};
    // Each widget is chained to the next, so Tab follows the list from st_time[0] to atai[0].
    for (int i = 0; i + 1 < tabs.size(); ++i)
        setTabOrder(tabs[i], tabs[i + 1]);

    // Enter walks along a row and then down; the last box of the last row keeps the focus.
    enterWalk_ = new FieldFocus(this);
    // Inside a row, Enter goes from start to end to break-after to break. From a row's break it
    // goes to the next row's start, except on the last row.
    for (int i = 0; i < 3; ++i) {
        enterWalk_->onEnter(st_time[i], en_time[i]);
        enterWalk_->onEnter(en_time[i], kyukin_time[i]);
        enterWalk_->onEnter(kyukin_time[i], kyu_time[i]);
        if (i < 2)
            enterWalk_->onEnter(kyu_time[i], st_time[i + 1]);
    }

    // The screen opens with the focus in the first start box.
    st_time[0]->setFocus(Qt::OtherFocusReason);
}

QLabel* fir_start::label(const QString& text, int left, int top, int width, int height)
{
    auto* l = new QLabel(text, this);
    l->setGeometry(twips::rect(left, top, width, height));
    return l;
}

void fir_start::botan_Click()
{
    // A failed registration leaves the boxes as the user left them.
    QList<std::pair<fir_start_box*, QString>> typed;
    // Every fir_start_box, the hidden atai[1] included, is saved before 登録転記処理 rewrites them.
    for (fir_start_box* box : findChildren<fir_start_box*>())
        typed.append({box, box->text()});
    // 登録転記処理 must run first, because it rewrites the boxes that 登録処理 then reads.
    登録転記処理();
    if (!登録処理()) {
        for (const auto& [box, text] : typed)
            box->setText(text);
        return;
    }
    const QString exe = QCoreApplication::applicationFilePath();
    // If the executable path does not exist, no restart is tried. If the program fails to start,
    // the user is only told. In every case the window closes after a successful seed.
    if (QFileInfo::exists(exe) && !startProgram(exe, {}))
        prompt().tell(QStringLiteral("初期設定は登録しました。\nプログラムを起動できませんでしたので、もう一度起動してください。"),
                      QStringLiteral("再起動"), Prompt::Icon::Warning);
    close();
}

// Turns every time box into its digit form, for example 8:00 into 800, whether or not the box has
// the focus. seed reads the bands as digits.
void fir_start::登録転記処理()
{
    for (int i = 0; i < 3; ++i)
        for (fir_start_box* box : {st_time[i], en_time[i], kyu_time[i], kyukin_time[i]})
            box->setText(first_start::timeBoxFocusIn(box->text()));
    // The month start goes through the 1-31 check, so an empty or out-of-range day is stored as
    // "1".
    atai[0]->setText(first_start::normalisedMonthStart(atai[0]->text()));
    const int chosen = prconb_0->currentIndex();
    // Index -1 (nothing chosen) leaves the printer name empty.
    atai[1]->setText(chosen < 0 ? QString() : prconb_0->itemText(chosen));
}

bool fir_start::登録処理()
{
    first_start::Choices c;
    // Band fields are filled in declaration order: start, end, breakAfter (kyukin_time), breakTime
    // (kyu_time).
    for (int i = 0; i < 3; ++i)
        c.bands[i] = {st_time[i]->text(), en_time[i]->text(), kyukin_time[i]->text(), kyu_time[i]->text()};
    c.monthStart = atai[0]->text();
    c.printer = atai[1]->text();
    try {
        // seed opens the three files itself, from the shared roots and the key of treeFiles.
        first_start::seed(c, shared().server_root, shared().local_root, treeFiles().key());
        return true;
    } catch (const DbError& e) {
        // Only DbError is caught here. The message tells the user that nothing was changed.
        screen_parts::tellFailure(QStringLiteral("初期設定を登録できませんでした。何も変更していません。"), e);
        return false;
    }
}
