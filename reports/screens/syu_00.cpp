/*
 * Builds the report menu: a heading, a blue rule, a pale yellow bar holding the close button, and
 * one picture button for each entry of kButtons, all placed in twips. A report button stores its
 * number in the shared state, shows the report screen, writes the number into that screen's hidden
 * chouno box, then unloads the menu. The close button unloads the menu and shows the info screen.
 * On resize the rule stretches and the bar moves to follow the outer form's width.
 */
#include "reports/screens/syu_00.h"

#include "platform/twips.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "reports/screens/syu_01.h"
#include "shell/screens/screen_parts.h"
#include "shell/shared_state.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace {

// The report number is both the slot in botan and the value passed to botan_Click; left and top
// are in twips.
struct ReportButton {
    int report;
    int left, top;
    const char* picture;
    const char* text;
};

// Report 6 stands in the left column under report 3.
const ReportButton kButtons[] = {
    {1, 1140, 1530, "botan_syain.bmp", "社員一覧表"},
    {2, 1140, 2400, "botan_kinmusyu.bmp", "勤務種類一覧"},
    {3, 1140, 3270, "botan_kinmutype.bmp", "勤務タイプ一覧"},
    {6, 1140, 4140, "botan_kyusyu.bmp", "休暇出勤一覧"},
    {4, 4530, 1530, "botan_syumei.bmp", "出勤明細表"},
    {5, 4530, 2400, "botan_kinmujikan.bmp", "勤務時間一覧"},
};

// The bar's width in twips, and also the smallest left edge the bar is moved to on resize.
constexpr int kBarWidth = 4605;

} // namespace

syu_00::syu_00(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("syu_00"));
    setWindowTitle(QStringLiteral("集計メインページ"));
    resize(twips::toPixels(11880), twips::toPixels(7380));

    midasi = screen_parts::heading(this, QStringLiteral("集計・帳票 画面"), 0, 0, 4500);
    Line1_1 = new QFrame(this);
    Line1_1->setObjectName(QStringLiteral("Line1_1"));
    Line1_1->setFrameShape(QFrame::HLine);
    Line1_1->setStyleSheet(QStringLiteral("color: rgb(128,128,255);"));
    Line1_1->setGeometry(twips::rect(60, 1140, 11700, 30));

    pic_bota = new QWidget(this);
    pic_bota->setObjectName(QStringLiteral("pic_bota"));
    pic_bota->setAutoFillBackground(true);
    QPalette pal = pic_bota->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    pic_bota->setPalette(pal);
    pic_bota->setGeometry(twips::rect(7230, 30, kBarWidth, 615));
    endbotan = screen_parts::pictureButton(pic_bota, QStringLiteral("endbotan"), QStringLiteral("zen_end.BMP"),
                                           QStringLiteral("閉じる"), 3450, 0);
    connect(endbotan, &PictureButton::clicked, this, &syu_00::endbotan_Click);

    for (const ReportButton& b : kButtons) {
        PictureButton* button =
            screen_parts::pictureButton(this, QStringLiteral("botan_%1").arg(b.report), QString::fromUtf8(b.picture),
                                        QString::fromUtf8(b.text), b.left, b.top, 2250, 750);
        // botan has seven slots; slot 0 is never set, so the report numbers 1 to 6 index it
        // directly.
        botan[b.report] = button;
        const int n = b.report;
        connect(button, &PictureButton::clicked, this, [this, n] { botan_Click(n); });
    }
}

void syu_00::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The form's outer width, as the bar and the rule follow it.
    const QWidget* outer = parentWidget() ? parentWidget() : this;
    const int outerWidth = twips::fromPixels(outer->width());
    const QRect rule = Line1_1->geometry();
    Line1_1->setGeometry(rule.x(), rule.y(), std::max(1, twips::toPixels(outerWidth - 240) - rule.x()),
                         rule.height());
    const int barWidth = twips::fromPixels(pic_bota->width());
    // With the bar at 4605 twips and an outer width of 11880, 4605 + 300 + 4605 = 9510 fits, so
    // left = 11880 - 4905 = 6975; below 9510 the bar stays at 4605.
    const int left = barWidth + 300 + kBarWidth > outerWidth ? kBarWidth : outerWidth - (barWidth + 300);
    pic_bota->move(twips::toPixels(left), pic_bota->y());
}

void syu_00::botan_Click(int reportNo)
{
    // Stored before the report screen is shown, because its formLoad and 帳票画面作成メイン read the number
    // from here.
    shared().chosen_report_no = reportNo;
    if (auto* report = qobject_cast<syu_01*>(screens().show(QStringLiteral("syu_01"))))
        report->chouno->setText(QString::number(reportNo));
    // The menu is unloaded only after the report screen has been shown.
    screens().unload(QStringLiteral("syu_00"));
}

void syu_00::endbotan_Click()
{
    screens().unload(QStringLiteral("syu_00"));
    screens().show(QStringLiteral("info"));
}
