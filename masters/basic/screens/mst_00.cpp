/*
 * Builds the master menu: six picture buttons in two columns of three, each with a caption to its
 * right, and a bottom bar holding a close button. kButtons ties each button index to the picture
 * it shows and the form it opens. A click unloads this menu and then shows that form. Captions are
 * shown as rich text through setCaption, and lines builds their multi-line text.
 */
#include "masters/basic/screens/mst_00.h"

#include "shell/screens/screen_parts.h"
#include "platform/widgets/picture_button.h"
#include "platform/widgets/screen_registry.h"
#include "platform/twips.h"

#include <QFrame>
#include <QLabel>

namespace {

struct MasterButton {
    const char* form;
    const char* picture;
    const char* text;
    const char* tip;
};

// The index matters: the constructor puts entries 0 to 2 in the left column and 3 to 5 in the
// right, and botan_Click uses the same index to pick the form to open.
const MasterButton kButtons[6] = {
    {"mst_syain", "mida_syain.bmp", "社員", "社員名簿を作成します"},
    {"mst_kinsyu", "mida_kinsyu.bmp", "勤務種類", "勤務種類を登録します"},
    {"mst_kinjikan", "mida_kintype_time.bmp", "勤務タイプ時間設定", "勤務タイプの内容を設定します"},
    {"mst_kintype", "mida_kintype_sya.bmp", "社員勤務タイプ設定", "社員別に勤務タイプを設定します"},
    {"mst_kihon", "mida_system.BMP", "基本情報", "システム的な設定をします"},
    {"mst_kyuka", "mida_kyusyu.BMP", "休暇・出勤", "休暇・出勤を作成します"},
};

// Lines of a caption, each ending a line.
QString lines(std::initializer_list<const char*> parts)
{
    QString text;
    for (const char* p : parts)
        text += QString::fromUtf8(p) + u'\n';
    return text;
}

// Shows a caption with its lines a little closer than the font's own
// spacing, so the longest caption leaves a gap above the next row.
void setCaption(QLabel* label, const QString& text)
{
    // Escaping comes before any markup is added, so characters such as < in a caption stay
    // literal.
    QString html = text.toHtmlEscaped();
    while (html.endsWith(u'\n')) // a last empty line would only add height
        html.chop(1);
    html.replace(u'\n', QStringLiteral("<br>"));
    label->setTextFormat(Qt::RichText);
    label->setText(QStringLiteral("<div style=\"line-height:90%\">") + html + QStringLiteral("</div>"));
}

} // namespace

mst_00::mst_00(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("mst_00"));
    setWindowTitle(QStringLiteral("マスター設定"));
    resize(twips::toPixels(14400), twips::toPixels(7500));

    midasi = screen_parts::heading(this, QStringLiteral("マスター設定"), 120, 90, 4000);
    Line1_1 = new QFrame(this);
    Line1_1->setObjectName(QStringLiteral("Line1_1"));
    Line1_1->setFrameShape(QFrame::HLine);
    Line1_1->setGeometry(twips::rect(120, 660, 14040, 30));

    for (int i = 0; i < 6; ++i) {
        // For example, i = 4 lands at left 7440 and top 840 + 1 × 1950 = 2790 twips.
        const int left = i < 3 ? 240 : 7440;
        const int top = 840 + (i % 3) * 1950;
        const MasterButton& m = kButtons[i];
        botan[i] = screen_parts::pictureButton(this, QStringLiteral("botan_%1").arg(i), QString::fromUtf8(m.picture),
                                               QString::fromUtf8(m.text), left, top, 2250, 750);
        botan[i]->setToolTip(QString::fromUtf8(m.tip));
        connect(botan[i], &PictureButton::clicked, this, [this, i] { botan_Click(i); });
        lab[i] = new QLabel(this);
        lab[i]->setObjectName(QStringLiteral("lab_%1").arg(i));
        // The caption starts 2370 twips right of the button's left edge, which is 120 twips past
        // the 2250-wide button.
        lab[i]->setGeometry(twips::rect(left + 2370, top, 4560, 1890));
        lab[i]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        lab[i]->setWordWrap(true);
    }
    // Only captions 4 and 5 are set here; コメント表示 fills captions 0 to 3.
    setCaption(lab[4], QStringLiteral("システム的な設定をします。"));
    setCaption(lab[5], QStringLiteral("休暇と出勤の種類を設定します。"));

    pic_bota = screen_parts::bottomBar(this, 120, 14040);
    endbotan = screen_parts::pictureButton(pic_bota, QStringLiteral("endbotan"), QStringLiteral("zen_end.BMP"),
                                           QStringLiteral("閉じる"), 60, 30);
    connect(endbotan, &PictureButton::clicked, this, &mst_00::endbotan_Click);

    コメント表示();
}

void mst_00::コメント表示()
{
    setCaption(lab[0], lines({"社員名簿を登録します。"}));
    setCaption(lab[1], lines({"勤務の種類を登録します。", "", "（例）", "普通残業、深夜残業、日曜出勤"}));
    setCaption(lab[2], lines({"勤務タイプを設定します。", "『勤務種類』で登録された勤務種類を使用し、",
                              "曜日別の勤務時間範囲を作成・登録します。", "", "（例）", "普通社員,遅出社員,Ａパート,Ｂパート"}));
    setCaption(lab[3], lines({"それぞれの社員に勤務タイプを設定します。", "『社員』で登録された社員に『勤務タイプ時間設定』",
                              "で登録された勤務タイプを設定します。", "", "（例）", "山田さんには、普通社員勤務タイプ。",
                              "田中さんには、Ｂパート勤務タイプ"}));
}

void mst_00::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The line is stretched so its right end stays 240 twips short of the window's right edge. The
    // window width is converted to twips, reduced, and converted back to pixels. The width never
    // drops below 1 pixel.
    const int right = twips::fromPixels(window()->width()) - 240;
    const QRect g = Line1_1->geometry();
    Line1_1->setGeometry(g.x(), g.y(), std::max(1, twips::toPixels(right) - g.x()), g.height());
}

void mst_00::botan_Click(int index)
{
    // This menu is unloaded before the target form is shown.
    screens().unload(QStringLiteral("mst_00"));
    screens().show(QString::fromUtf8(kButtons[index].form));
}

void mst_00::endbotan_Click()
{
    screens().unload(QStringLiteral("mst_00"));
    screens().show(QStringLiteral("info"));
}
