/*
 * Shrinks the font of a label's or button's caption until the caption fits the box the widget
 * draws it in. An application-wide event filter, installed once, calls fit() on each paint event.
 * captionOf() finds the text, box and alignment, and fitted_font() steps the size down, testing
 * each size with fits(). The font the widget had before fitting and the font last fitted are kept
 * as dynamic properties, so each pass starts again from the widget's own font rather than from a
 * size already shrunk.
 */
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

// Floor of the size search in points; fitted_font scales it by 4/3, giving 8 pixels, for a font
// sized in pixels.
constexpr double kSmallestPoints = 6;
// Between a button's caption and its frame, at either side.
constexpr int kButtonMargin = 3;

// Every line within the width, and the ink of the lines, placed as the
// alignment places the lines, within the height (a line's own spacing above
// and below its glyphs may be cut).
bool fits(const QFont& font, const QStringList& lines, const QSize& room, Qt::Alignment alignment)
{
    const QFontMetrics fm(font);
    int width = 0;
    int inkTop = 0;
    int inkBottom = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        width = std::max(width, fm.horizontalAdvance(lines[i]));
        const QRect ink = fm.tightBoundingRect(lines[i]);
        if (i == 0)
            inkTop = ink.top();
        if (i + 1 == lines.size())
            inkBottom = ink.bottom();
    }
    // Height of the whole block is one full line plus one line spacing per further line; e.g.
    // three lines with height 15 and spacing 16 give 15 + 32 = 47.
    const int height = fm.height() + fm.lineSpacing() * (int(lines.size()) - 1);
    // The first baseline sits at the ascent for top alignment. Bottom alignment shifts it by all
    // of the room's spare height and centring by half of it; the spare height goes negative when
    // the block is taller than the room.
    int baseline = fm.ascent();
    if (alignment & Qt::AlignBottom)
        baseline += room.height() - height;
    else if (!(alignment & Qt::AlignTop))
        baseline += (room.height() - height) / 2;
    const int lastBaseline = baseline + fm.lineSpacing() * (int(lines.size()) - 1);
    // tightBoundingRect tops are negative above the baseline, so the first line's ink must not
    // rise above 0, and the last line's ink must end before the room's height.
    return width <= room.width() && baseline + inkTop >= 0 && lastBaseline + inkBottom < room.height();
}

struct Caption {
    QString text;
    QSize room;
    Qt::Alignment alignment = Qt::AlignVCenter;
};

// The text a widget draws and the box it is drawn in; none for a widget
// whose text wraps to its box or that shows a picture.
std::optional<Caption> captionOf(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w)) {
        // Auto-format text counts as rich when Qt's mightBeRichText heuristic says so; such
        // labels, wrapped ones and empty ones keep their font.
        const bool rich = l->textFormat() == Qt::RichText ||
                          (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
        if (l->text().isEmpty() || l->wordWrap() || rich)
            return std::nullopt;
        // Inside the margins; a framed label keeps its indent from either side.
        const int m = l->margin();
        QRect room = l->contentsRect().adjusted(m, m, -m, -m);
        int indent = l->indent();
        // A negative indent on a framed label stands for half the width of an 'x', less the
        // margin.
        if (indent < 0 && l->frameWidth() > 0)
            indent = l->fontMetrics().horizontalAdvance(u'x') / 2 - m;
        // The indent comes off both sides horizontally, but vertically only off the edge the
        // alignment names.
        if (indent > 0) {
            const Qt::Alignment a = l->alignment();
            room.adjust(indent, 0, -indent, 0);
            if (a & Qt::AlignTop)
                room.setTop(room.top() + indent);
            if (a & Qt::AlignBottom)
                room.setBottom(room.bottom() - indent);
        }
        return Caption{l->text(), room.size(), l->alignment()};
    }
    QStyle::SubElement contents;
    QString text;
    int margin = 0;
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        contents = QStyle::SE_PushButtonContents;
        text = b->text();
        margin = kButtonMargin;
    } else if (auto* b = qobject_cast<QCheckBox*>(w)) {
        contents = QStyle::SE_CheckBoxContents;
        text = b->text();
    } else if (auto* b = qobject_cast<QRadioButton*>(w)) {
        contents = QStyle::SE_RadioButtonContents;
        text = b->text();
    } else if (auto* b = qobject_cast<PictureButton*>(w); b && !b->hasPicture()) {
        contents = QStyle::SE_PushButtonContents;
        text = b->text();
        margin = kButtonMargin;
    } else {
        return std::nullopt;
    }
    if (text.isEmpty())
        return std::nullopt;
    // The style computes the contents rectangle from an option that carries the widget's state and
    // the text; push-button captions then lose kButtonMargin at the left and right only.
    QStyleOptionButton o;
    o.initFrom(w);
    o.text = text;
    return Caption{text, w->style()->subElementRect(contents, &o, w).adjusted(margin, 0, -margin, 0).size()};
}

// Dynamic property names: the font the widget had before fitting, and the font that fitting last
// set.
const char* const kOwnFont = "captionOwnFont";
const char* const kFittedFont = "captionFittedFont";

void fit(QWidget* w)
{
    const std::optional<Caption> c = captionOf(w);
    if (!c)
        return;
    // The widget's own font, unless it shows the size chosen here.
    const QVariant fitted = w->property(kFittedFont);
    // If the widget still shows the font set here, the search restarts from the stored own font,
    // so a caption whose text got shorter can grow back; a font changed elsewhere since then
    // becomes the new own font.
    const QFont own =
        fitted.isValid() && fitted.value<QFont>() == w->font() ? w->property(kOwnFont).value<QFont>() : w->font();
    const QFont font = fitted_font(own, c->text, c->room, c->alignment);
    // Returning on an unchanged font keeps each paint from setting the font again.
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
    // Runs on every widget's paint event before the widget paints, and never consumes the event.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && watched->isWidgetType())
            fit(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

QFont fitted_font(const QFont& font, const QString& text, const QSize& room, Qt::Alignment alignment)
{
    const QStringList lines = text.split(u'\n');
    if (text.isEmpty() || fits(font, lines, room, alignment))
        return font;
    QFont f(font);
    // A font sized in pixels reports a point size of -1, so the sign of the point size picks the
    // unit.
    const bool points = font.pointSizeF() > 0;
    const double step = points ? 0.5 : 1;
    const double smallest = points ? kSmallestPoints : kSmallestPoints * 4 / 3;
    // Searches downward from one step below the given size; e.g. 10 pt tries 9.5, 9, … 6. If no
    // size fits, f keeps the last size tried (the floor). f stays equal to font when the first
    // step already falls below the floor.
    for (double size = (points ? font.pointSizeF() : font.pixelSize()) - step; size >= smallest; size -= step) {
        if (points)
            f.setPointSizeF(size);
        else
            f.setPixelSize(int(size));
        if (fits(f, lines, room, alignment))
            break;
    }
    return f;
}

void installCaptionFit()
{
    // While the filter lives, a second call does nothing; qApp owns the filter.
    static QPointer<CaptionFit> filter;
    if (filter)
        return;
    filter = new CaptionFit(qApp);
    qApp->installEventFilter(filter);
}
