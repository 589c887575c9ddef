/*
 * Supplies the fixed table of button and heading pictures the screens load, and draws into the
 * picture folder any of them that are absent or damaged. buttonPictures builds the table once;
 * drawButtonPictures walks it and handles each normal picture, then its pressed picture when it
 * has one. An existing file is kept only when pictureProblem finds nothing wrong with it.
 * Otherwise the picture is drawn (headings by drawHeading, buttons by drawLabelPicture), encoded
 * to BMP in memory, and handed to side_file::putInPlace with pictureProblem at the drawn size as
 * its check.
 */
#include "install/pictures.h"

#include "install/drawing.h"
#include "platform/paths.h"
#include "platform/side_file.h"
#include "platform/twips.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QtEndian>

namespace install {

// The table lives in a function-local static filled by an immediately called lambda, so it is
// built on the first call and the same reference is returned afterwards. An entry with an empty
// pressed name is a heading; drawButtonPictures relies on that to pick drawHeading and to skip a
// pressed picture.
const std::vector<ButtonPicture>& buttonPictures()
{
    // Sizes: menu buttons 1200 x 600, bar buttons 1125 x 540, report buttons
    // 2250 x 750 (the master menu's too), report headings 5040 x 585.
    static const std::vector<ButtonPicture> pictures = [] {
        std::vector<ButtonPicture> p;
        // The entries' order here is the order in which drawButtonPictures checks and writes the
        // files.
        auto add = [&](const char* file, const char* pressed, const char* label, int w, int h) {
            p.push_back({QString::fromUtf8(file), QString::fromUtf8(pressed), QString::fromUtf8(label), w, h});
        };
        add("top_ent.BMP", "top_ent_b.BMP", "出勤入力", 1200, 600);
        add("top_syu.BMP", "top_syu_b.BMP", "集計・帳票", 1200, 600);
        add("top_mst.BMP", "top_mst_b.BMP", "マスター", 1200, 600);
        add("top_help.BMP", "top_help_b.BMP", "ヘルプ", 1200, 600);
        add("top_end.BMP", "top_end_b.BMP", "終了", 1200, 600);

        add("zen_end.BMP", "zen_end_b.BMP", "閉じる", 1125, 540);
        add("zen_tour.BMP", "zen_tour_b.BMP", "登録", 1125, 540);
        add("zen_saku.BMP", "zen_saku_b.BMP", "削除", 1125, 540);
        add("zen_kens.BMP", "zen_kens_b.BMP", "検索", 1125, 540);
        add("zen_chu.BMP", "zen_chu_b.BMP", "抽出", 1125, 540);
        add("zen_print.BMP", "zen_print_b.BMP", "印刷", 1125, 540);

        add("mida_syain.bmp", "mida_syain_b.bmp", "社員", 2250, 750);
        add("mida_kinsyu.bmp", "mida_kinsyu_b.BMP", "勤務種類", 2250, 750);
        add("mida_kintype_time.bmp", "mida_kintype_time_b.BMP", "勤務タイプ時間設定", 2250, 750);
        add("mida_kintype_sya.bmp", "mida_kintype_sya_b.BMP", "社員勤務タイプ設定", 2250, 750);
        add("mida_system.BMP", "mida_system_b.BMP", "基本情報", 2250, 750);
        add("mida_kyusyu.BMP", "mida_kyusyu_b.BMP", "休暇・出勤", 2250, 750);

        add("botan_syain.bmp", "botan_syain_b.bmp", "社員一覧表", 2250, 750);
        add("botan_kinmusyu.bmp", "botan_kinmusyu_b.bmp", "勤務種類一覧", 2250, 750);
        add("botan_kinmutype.bmp", "botan_kinmutype_b.bmp", "勤務タイプ一覧", 2250, 750);
        add("botan_kyusyu.bmp", "botan_kyusyu_b.bmp", "休暇出勤一覧", 2250, 750);
        add("botan_syumei.bmp", "botan_syumei_b.bmp", "出勤明細表", 2250, 750);
        add("botan_kinmujikan.bmp", "botan_kinmujikan_b.bmp", "勤務時間一覧", 2250, 750);

        // The empty pressed name is what marks these entries as headings.
        add("mida_chou_001.bmp", "", "社員一覧表", 5040, 585);
        add("mida_chou_002.bmp", "", "勤務種類一覧表", 5040, 585);
        add("mida_chou_003.bmp", "", "勤務タイプ一覧表", 5040, 585);
        add("mida_chou_004.bmp", "", "出勤明細一覧表", 5040, 585);
        add("mida_chou_005.bmp", "", "勤務時間一覧表", 5040, 585);
        add("mida_chou_006.bmp", "", "休暇出勤一覧表", 5040, 585);
        return p;
    }();
    return pictures;
}

namespace {

// A report heading: a title on the screen's colour over a rule, not a button.
QImage drawHeading(QSize size, const QString& title)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(255, 255, 192));
    QPainter p(&img);
    // The rule takes the bottom 4 pixel rows, and the text rectangle stops 4 pixels higher, so the
    // title is centred in the space above the rule.
    p.fillRect(0, size.height() - 4, size.width(), 4, QColor(128, 128, 255));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setWeight(QFont::Bold);
    // The font is three fifths of the height in integer pixels; for example, a 40-pixel-high
    // heading gets a 24-pixel font.
    f.setPixelSize(size.height() * 3 / 5);
    p.setFont(f);
    p.setPen(QColor(20, 40, 100));
    p.drawText(QRect(8, 0, size.width() - 8, size.height() - 4), Qt::AlignLeft | Qt::AlignVCenter, title);
    return img;
}

// What a picture file lacks to be whole; empty when it is whole. size, when
// valid, is the size it must read back at.
QString pictureProblem(const QString& path, QSize size = QSize())
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: ") + file.errorString();
    const QByteArray bytes = file.readAll();
    // The reader fills a short bitmap's missing rows in itself: a bitmap is
    // whole when it holds the length its header gives.
    if (bytes.startsWith("BM") && bytes.size() >= 6) {
        const auto declared = qFromLittleEndian<quint32>(bytes.constData() + 2);
        // Widening both sides to unsigned 64 bits keeps the comparison free of signed and unsigned
        // mixing.
        if (static_cast<quint64>(bytes.size()) < declared)
            return QStringLiteral("holds %1 of its %2 bytes").arg(bytes.size()).arg(declared);
    }
    const QImage img = QImage::fromData(bytes);
    if (img.isNull())
        return QStringLiteral("is not a picture that can be read");
    // The default QSize() is invalid, so the check in drawButtonPictures accepts a readable
    // picture of any size. The check passed to putInPlace also requires the exact drawn size.
    if (size.isValid() && img.size() != size)
        return QStringLiteral("reads back at %1 x %2, not %3 x %4")
            .arg(img.width())
            .arg(img.height())
            .arg(size.width())
            .arg(size.height());
    return {};
}

} // namespace

QStringList drawButtonPictures(const QString& root)
{
    const QString dir = tree::buttonPictureDir(root);
    // A folder that cannot be created stops the run before any picture is touched.
    if (!QDir().mkpath(dir))
        throw side_file::WriteError(dir, QStringLiteral("cannot create the folder"));
    QStringList written;
    auto draw = [&](const QString& file, const ButtonPicture& p, bool pressed) {
        // A picture already there is kept, the user's own too, when whole;
        // one that is not is drawn again under its own spelling.
        const QString path = tree::findCaseInsensitive(dir, file);
        // Leftovers beside the target are cleared before the check, so they go even when the
        // picture itself is kept.
        side_file::removeSideFiles(path);
        if (QFileInfo::exists(path) && pictureProblem(path).isEmpty())
            return;
        const QSize size(twips::toPixels(p.widthTwips), twips::toPixels(p.heightTwips));
        // The pressed flag only reaches drawLabelPicture; headings have no pressed form.
        const QImage img = p.pressedFile.isEmpty() ? drawHeading(size, p.label) : drawLabelPicture(size, p.label, pressed);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        // Encoding to memory lets putInPlace receive the whole file at once. A failed buffer open
        // or encode throws, naming the target path.
        if (!buffer.open(QIODevice::WriteOnly) || !img.save(&buffer, "BMP"))
            throw side_file::WriteError(path, QStringLiteral("cannot draw the picture"));
        // The check runs pictureProblem on the side file at the drawn size, so a picture that
        // reads back short, unreadable or at another size never replaces the target.
        side_file::putInPlace(path, bytes, [&](const QString& side) { return pictureProblem(side, size); });
        // Only pictures actually drawn are reported; kept ones are not.
        written << path;
    };
    for (const ButtonPicture& p : buttonPictures()) {
        draw(p.file, p, false);
        if (!p.pressedFile.isEmpty())
            draw(p.pressedFile, p, true);
    }
    return written;
}

} // namespace install
