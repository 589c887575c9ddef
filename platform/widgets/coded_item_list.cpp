/*
 * Replaces a combo box's item delegate with one that splits each item's text into fields of fixed
 * character counts and draws the fields as aligned columns. paint() lets the style draw the
 * background, selection and focus with no text, then draws each field in its own column.
 * sizeHint() widens the item to the sum of the columns. Both measure the columns over every row of
 * the model on each call, so a column's width follows the widest field in the whole list.
 */
#include "platform/widgets/coded_item_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace {

class CodedColumns : public QStyledItemDelegate {
public:
    // widths_ holds each field's length in characters, not pixels.
    CodedColumns(QList<int> widths, QObject* parent) : QStyledItemDelegate(parent), widths_(std::move(widths)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const QStringList fields = fieldsOf(o.text);
        o.text.clear(); // the background, selection and focus only
        const QWidget* w = o.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &o, p, w);

        const std::vector<int> widths = columnWidths(o.fontMetrics, index);
        // The text colour group follows the item's state: disabled first, then an active window,
        // else inactive.
        const QPalette::ColorGroup group = !(o.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (o.state & QStyle::State_Active) ? QPalette::Normal
                                                                              : QPalette::Inactive;
        p->save();
        p->setFont(o.font);
        p->setPen(o.palette.color(group, (o.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                             : QPalette::Text));
        // Columns start after the style's focus-frame margin plus one pixel, and are separated by
        // the width of one ideographic space.
        int x = o.rect.left() + margin(w);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QRect column(x, o.rect.top(), widths[size_t(i)], o.rect.height());
            p->drawText(column, (i == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter, fields[i]);
            x += widths[size_t(i)] + gap(o.fontMetrics);
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem o(option);
        initStyleOption(&o, index);
        const std::vector<int> widths = columnWidths(o.fontMetrics, index);
        int width = 2 * margin(o.widget);
        for (int w : widths)
            width += w;
        // n columns have n − 1 gaps; e.g. widths 80, 30 and 30 with margin 2 and gap 12 give 4 +
        // 140 + 24 = 168.
        width += gap(o.fontMetrics) * std::max(0, int(widths.size()) - 1);
        // The item is never narrower than the stock hint.
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setWidth(std::max(size.width(), width));
        return size;
    }

private:
    // The fields without blanks at either end (ideographic ones included).
    QStringList fieldsOf(const QString& text) const
    {
        QStringList fields;
        qsizetype at = 0;
        // Each field takes widths_[i] characters from the running offset, and the last field takes
        // the rest; with widths {4, 2} and the text "ABCDxyzz" the fields are "ABCD" and "xyzz". A
        // shorter text gives empty trailing fields.
        for (qsizetype i = 0; i < widths_.size(); ++i) {
            const bool last = i + 1 == widths_.size();
            fields << text.mid(at, last ? -1 : widths_[i]).trimmed();
            at += widths_[i];
        }
        return fields;
    }

    // Each column as wide as its widest field in the whole list.
    std::vector<int> columnWidths(const QFontMetrics& fm, const QModelIndex& index) const
    {
        // Scans every row under the same parent, in the same column, on each paint and size hint.
        std::vector<int> widths(size_t(widths_.size()), 0);
        const QAbstractItemModel* model = index.model();
        for (int r = 0; model && r < model->rowCount(index.parent()); ++r) {
            const QStringList fields =
                fieldsOf(model->index(r, index.column(), index.parent()).data(Qt::DisplayRole).toString());
            for (qsizetype i = 0; i < fields.size(); ++i)
                widths[size_t(i)] = std::max(widths[size_t(i)], fm.horizontalAdvance(fields[i]));
        }
        return widths;
    }

    static int margin(const QWidget* w)
    {
        const QStyle* style = w ? w->style() : QApplication::style();
        return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
    }

    // Width of U+3000, the ideographic space, in the item's font.
    static int gap(const QFontMetrics& fm) { return fm.horizontalAdvance(QChar(0x3000)); }

    QList<int> widths_;
};

} // namespace

void showCodedItemsInColumns(QComboBox* box, QList<int> fieldWidths)
{
    // The delegate is parented to the box, which deletes it with itself.
    box->setItemDelegate(new CodedColumns(std::move(fieldWidths), box));
}
