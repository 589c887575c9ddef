#include "platform/widgets/caption_fit.h"

#include "platform/widgets/picture_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <optional>

namespace {

constexpr double kSmallestPoints = 6;

// Every line within the width, and the ink of the lines within the height (a
// line's own spacing above and below the glyphs may be cut).
bool fits(const QFont& font, const QStringList& lines, const QSize& room)
{
    const QFontMetrics fm(font);
    int width = 0;
    int ink = 0;
    for (const QString& line : lines) {
        width = std::max(width, fm.horizontalAdvance(line));
        ink = std::max(ink, fm.tightBoundingRect(line).height());
    }
    return width <= room.width() && fm.lineSpacing() * (int(lines.size()) - 1) + ink <= room.height();
}

struct Caption {
    QString text;
    QSize room;
};

// The text a widget draws and the box it is drawn in; none for a widget
// whose text wraps to its box or that shows a picture.
std::optional<Caption> captionOf(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w)) {
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (l->text().isEmpty() || l->wordWrap() || rich)
            return std::nullopt;
        // As the label lays its text out: margins, then the indent on the aligned sides.
        const int m = l->margin();
        QRect room = l->contentsRect().adjusted(m, m, -m, -m);
        int indent = l->indent();
        if (indent < 0 && l->frameWidth() > 0)
            indent = l->fontMetrics().horizontalAdvance(u'x') / 2 - m;
        if (indent > 0) {
            const Qt::Alignment a = l->alignment();
            if (a & Qt::AlignLeft)
                room.setLeft(room.left() + indent);
            if (a & Qt::AlignRight)
                room.setRight(room.right() - indent);
            if (a & Qt::AlignTop)
                room.setTop(room.top() + indent);
            if (a & Qt::AlignBottom)
                room.setBottom(room.bottom() - indent);
        }
        return Caption{l->text(), room.size()};
    }
    QStyle::SubElement contents;
    QString text;
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        contents = QStyle::SE_PushButtonContents;
        text = b->text();
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        contents = QStyle::SE_CheckBoxContents;
        text = b->text();
    } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
        contents = QStyle::SE_RadioButtonContents;
        text = b->text();
    } else if (auto* b = qobject_cast<PictureButton*>(w); b && !b->hasPicture()) {
        contents = QStyle::SE_PushButtonContents;
        text = b->text();
    } else {
        return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;
    QStyleOptionButton o;
    o.initFrom(w);
    o.text = text;
    return Caption{text, w->style()->subElementRect(contents, &o, w).size()};
}

const char* const kOwnFont = "captionOwnFont";
const char* const kFittedFont = "captionFittedFont";

void fit(QWidget* w)
{
    const std::optional<Caption> c = captionOf(w);
    if (!c)
        return;
    // The widget's own font, unless it shows the size chosen here.
    const QVariant fitted = w->property(kFittedFont);
    const QFont own =
        fitted.isValid() && fitted.value<QFont>() == w->font() ? w->property(kOwnFont).value<QFont>() : w->font();
    const QFont font = fitted_font(own, c->text, c->room);
    if (font == w->font())
        return;
    w->setProperty(kOwnFont, own);
    w->setProperty(kFittedFont, font);
    w->setFont(font);
}

class CaptionFit : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && watched->isWidgetType())
            fit(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

QFont fitted_font(const QFont& font, const QString& text, const QSize& room)
{
    const QStringList lines = text.split(u'\n');
    if (text.isEmpty() || fits(font, lines, room))
        return font;
    QFont f(font);
    const bool points = font.pointSizeF() > 0;
    const double step = points ? 0.5 : 1;
    const double smallest = points ? kSmallestPoints : kSmallestPoints * 4 / 3;
    for (double size = (points ? font.pointSizeF() : font.pixelSize()) - step; size >= smallest; size -= step) {
        if (points)
            f.setPointSizeF(size);
        else
            f.setPixelSize(int(size));
        if (fits(f, lines, room))
            break;
    }
    return f;
}

void installCaptionFit()
{
    static QPointer<CaptionFit> filter;
    if (filter)
        return;
    filter = new CaptionFit(qApp);
    qApp->installEventFilter(filter);
}
