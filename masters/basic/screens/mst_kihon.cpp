/*
 * Builds the basic-settings screen. The six line edits atai[1..6] hold the settings' stored texts,
 * three of them hidden behind radio buttons, a printer list and a check box. The constructor lays
 * out the controls, then 基本マスター呼出 fills both the boxes and the controls from the stored settings.
 * On save, 基本情報マスター登録_転記 copies the control states into the boxes, then 基本情報マスター登録 writes all six.
 * Only a successful write updates the shared era display.
 */
#include "masters/basic/screens/mst_kihon.h"

#include "masters/basic/kihon_settings.h"
#include "shell/screens/screen_parts.h"
#include "platform/db.h"
#include "platform/widgets/field_focus.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "platform/twips.h"
#include "platform/value.h"
#include "shell/shared_state.h"
#include "shell/startup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace {

QLabel* label(QWidget* parent, const QString& text, int left, int top, int width, int height = 300)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(twips::rect(left, top, width, height));
    return l;
}

} // namespace

// The installed printers are used by default; the other constructor lets a caller supply its own
// list.
mst_kihon::mst_kihon(QWidget* parent) : mst_kihon(QPrinterInfo::availablePrinterNames(), parent) {}

mst_kihon::mst_kihon(const QStringList& printers, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mst_kihon"));
    setWindowTitle(QStringLiteral("基本情報"));
    resize(twips::toPixels(9600), twips::toPixels(6000));
    screen_parts::heading(this, QStringLiteral("基本情報"), 120, 90, 4000);

    // Digits and the minus sign only, typed or pasted.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9-]*")), this);
    // Only slots 1 to 6 are created; slot 0 stays null.
    for (int i = 1; i <= 6; ++i) {
        atai[i] = new QLineEdit(this);
        atai[i]->setObjectName(QStringLiteral("atai_%1").arg(i));
        atai[i]->setValidator(digits);
    }
    for (int i : {1, 2, 5})
        atai[i]->hide();
    // The hidden printer and news boxes take any text, since a printer name is not digits.
    atai[2]->setValidator(nullptr);
    atai[5]->setValidator(nullptr);

    auto* eraBox = new QGroupBox(QStringLiteral("和西暦表示"), this);
    eraBox->setGeometry(twips::rect(240, 840, 3600, 660));
    waseireki[0] = new QRadioButton(QStringLiteral("西暦"), eraBox);
    waseireki[1] = new QRadioButton(QStringLiteral("和暦"), eraBox);
    for (int i = 0; i < 2; ++i) {
        waseireki[i]->setObjectName(QStringLiteral("waseireki_%1").arg(i));
        waseireki[i]->setGeometry(twips::rect(240 + i * 1500, 300, 1300, 300));
    }

    label(this, QStringLiteral("月初日付"), 240, 1740, 1200);
    atai[6]->setGeometry(twips::rect(1500, 1710, 700, 330));
    auto* l0 = label(this, QStringLiteral("←毎月何日から出勤計算を始めるか。"), 2340, 1740, 6000);
    l0->setObjectName(QStringLiteral("Label1_0"));
    auto* l1 = label(this, QStringLiteral("１日からならば、「１」、10日なら「10」と入力してください。"), 2340, 2060, 7000);
    l1->setObjectName(QStringLiteral("Label1_1"));

    label(this, QStringLiteral("使用ﾌﾟﾘﾝﾀ-"), 240, 2580, 1200);
    prconb_0 = new QComboBox(this);
    prconb_0->setObjectName(QStringLiteral("prconb_0"));
    prconb_0->setGeometry(twips::rect(1500, 2550, 5000, 360));
    prconb_0->addItems(printers);
    // Nothing is selected until loading finds the stored printer in the list.
    prconb_0->setCurrentIndex(-1);
    connect(prconb_0, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Picking an entry copies its name into the hidden printer box at once.
        if (index >= 0)
            atai[2]->setText(prconb_0->itemText(index));
    });

    label(this, QStringLiteral("印刷位置調整(mm)"), 240, 3120, 2000);
    label(this, QStringLiteral("縦"), 2340, 3120, 300);
    atai[3]->setGeometry(twips::rect(2640, 3090, 700, 330));
    label(this, QStringLiteral("横"), 3540, 3120, 300);
    atai[4]->setGeometry(twips::rect(3840, 3090, 700, 330));

    label(this, QStringLiteral("ネット情報"), 240, 3660, 1200);
    ck = new QCheckBox(QStringLiteral("受信する"), this);
    ck->setObjectName(QStringLiteral("ck"));
    ck->setGeometry(twips::rect(1500, 3630, 1800, 330));

    auto* l2 = label(this, QStringLiteral("商品番号"), 240, 4140, 1200);
    l2->setObjectName(QStringLiteral("Label2"));
    syouolab = label(this, QString::fromLatin1(kEditionVersion), 1500, 4140, 2400);
    syouolab->setObjectName(QStringLiteral("syouolab"));
    msglab = label(this, QString(), 5400, 4140, 2400);
    msglab->setObjectName(QStringLiteral("msglab"));

    const screen_parts::BarButtons bar =
        screen_parts::masterBar(this, nullptr, false, [this](int i) { botan_Click(i); });
    // botan[0] returns to the master menu and botan[1] saves, as botan_Click dispatches.
    botan = {bar.botan[0], bar.botan[1]};
    imghelp = bar.imghelp;

    focus_ = new FieldFocus(this);
    focus_->setBackKeys({});
    for (int i : {3, 4, 6})
        focus_->highlight(atai[i]);
    focus_->onEnter(atai[3], atai[4]);
    // Tabbing moves through the visible controls in screen order.
    QWidget* const order[] = {waseireki[0], waseireki[1], atai[6], prconb_0, atai[3], atai[4], ck};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    基本マスター呼出();
}

void mst_kihon::基本マスター呼出()
{
    kihon_settings::Boxes b;
    try {
        b = kihon_settings::read();
    } catch (const DbError& e) {
        // Saving what was never read would overwrite the stored settings.
        botan[1]->setEnabled(false);
        screen_parts::tellFailure(QStringLiteral("基本情報を読めませんでした。"), e);
        return;
    }
    atai[1]->setText(b.era);
    atai[6]->setText(b.monthStart);
    // A leading number of 0 selects western years; any other value selects era years.
    waseireki[leadingNumber(b.era) == 0 ? 0 : 1]->setChecked(true);
    atai[2]->setText(b.printer);
    atai[3]->setText(b.adjustY);
    atai[4]->setText(b.adjustX);
    atai[5]->setText(b.netInfo);
    // The news box is checked only when the stored value's leading number is exactly 1.
    ck->setChecked(leadingNumber(b.netInfo) == 1);
    // The names are taken back from the combo itself, so a list passed to the constructor is
    // matched too.
    const int index = kihon_settings::printerIndex(
        [this] {
            QStringList names;
            for (int i = 0; i < prconb_0->count(); ++i)
                names << prconb_0->itemText(i);
            return names;
        }(),
        b.printer);
    // A stored printer missing from the list leaves the combo unselected, but the hidden box still
    // holds the stored name, so saving keeps it.
    if (index >= 0)
        prconb_0->setCurrentIndex(index);
}

void mst_kihon::基本情報マスター登録_転記()
{
    // The radio buttons and the check box become "0" or "1" in their hidden boxes.
    atai[1]->setText(waseireki[0]->isChecked() ? QStringLiteral("0") : QStringLiteral("1"));
    atai[5]->setText(ck->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    // With no entry chosen the stored printer stays as it was.
    if (prconb_0->currentIndex() >= 0)
        atai[2]->setText(prconb_0->currentText());
    // The month start is normalised before writing; for example, "45" becomes "1".
    atai[6]->setText(kihon_settings::monthStartToStore(atai[6]->text()));
}

bool mst_kihon::基本情報マスター登録()
{
    try {
        // The argument order follows the field order of Boxes (era, printer, adjustY, adjustX,
        // netInfo, monthStart), which is why atai[6] comes last.
        kihon_settings::write({atai[1]->text(), atai[2]->text(), atai[3]->text(), atai[4]->text(), atai[5]->text(),
                               atai[6]->text()});
    } catch (const DbError& e) {
        screen_parts::tellFailure(QStringLiteral("基本情報を登録できませんでした。"), e);
        return false;
    }
    msglab->setText(QStringLiteral("登録終了"));
    return true;
}

void mst_kihon::botan_Click(int index)
{
    if (index == 0) {
        screens().unload(QStringLiteral("mst_kihon"));
        screens().show(QStringLiteral("mst_00"));
    } else if (index == 1) {
        // The message is cleared first, so "登録終了" only ever reflects this save.
        msglab->clear();
        基本情報マスター登録_転記();
        if (基本情報マスター登録())
            shared().era_display = waseireki[0]->isChecked() ? 0 : 1;
    }
}
