/*
 * Holds KeptDb's open-on-first-use and failure handling, and the shared setup that gives master
 * forms their name, caption, size and background.
 */
#include "masters/worktime/screens/form_parts.h"

#include "platform/twips.h"
#include "shell/screens/screen_parts.h"

#include <QWidget>

Db& KeptDb::operator()()
{
    // open_ runs only when no Db is held, which means on first use or after a failure has dropped
    // the previous one.
    if (!db_)
        db_.emplace(open_());
    return *db_;
}

bool KeptDb::use(const QString& failure, const std::function<void(Db&)>& action)
{
    try {
        // An exception thrown by open_ is also caught below, so a file that cannot be opened
        // reports like a failed action.
        action((*this)());
        return true;
    } catch (const DbError& e) {
        // Dropping the Db after a failure makes the next use open the file afresh.
        db_.reset();
        screen_parts::tellFailure(failure, e);
        return false;
    }
}

void setUpMasterForm(QWidget* form, const QString& name, const QString& caption, int widthTwips, int heightTwips)
{
    form->setObjectName(name);
    form->setWindowTitle(caption);
    // The form is resized, not fixed, from twips to pixels.
    form->resize(twips::toPixels(widthTwips), twips::toPixels(heightTwips));
    form->setAutoFillBackground(true);
    QPalette pal = form->palette();
    pal.setColor(QPalette::Window, QColor(255, 255, 192));
    form->setPalette(pal);
}
