/*
 * Places a child screen's button bar by a rule kept in twips, converting the widgets' pixel sizes
 * in and out.
 */
#include "platform/widgets/bottom_bar.h"

#include "platform/twips.h"

#include <QWidget>

#include <algorithm>

int bottomBarTop(int formHeight, int barHeight)
{
    // For example, form 6000 and bar 500 give 5200, while form 4000 gives 3200, which is raised to
    // 4605.
    return std::max(4605, formHeight - (barHeight + 300));
}

void placeBottomBar(QWidget* bar)
{
    const QWidget* form = bar->parentWidget();
    if (!form)
        return;
    const int top = bottomBarTop(twips::fromPixels(form->height()), twips::fromPixels(bar->height()));
    bar->move(bar->x(), twips::toPixels(top));
}
