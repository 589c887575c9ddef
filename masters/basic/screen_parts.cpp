/*
 * Builders shared by the screens: picture buttons loaded from the local tree's picture folder, a
 * bottom bar that keeps itself at the foot of its form, a help button, a heading label and a
 * database-failure message. All positions and sizes are given in twips and converted through
 * twips::rect.
 */
#include "masters/basic/screen_parts.h"

#include "platform/bottom_bar.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "platform/picture_button.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/shared_state.h"

#include <QEvent>
#include <QLabel>

namespace screen_parts {

namespace {

// Keeps a bar at the bottom of its form.
class BarKeeper : public QObject {
public:
    // The keeper is parented to the bar, so it is destroyed with the bar. It filters the form's
    // events, not the bar's.
    BarKeeper(QWidget* form, QWidget* bar) : QObject(bar), bar_(bar) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning false lets the form still handle its own resize and show events.
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            placeBottomBar(bar_);
        return false;
    }

private:
    QWidget* bar_;
};

} // namespace

QString pictureDir()
{
    return tree::buttonPictureDir(shared().local_root);
}

PictureButton* pictureButton(QWidget* parent, const QString& objectName, const QString& fileName,
                             const QString& text, int leftTwips, int topTwips, int widthTwips, int heightTwips)
{
    auto* b = new PictureButton(parent);
    b->setObjectName(objectName);
    b->setText(text);
    // The folder is found from shared().local_root each time a button is built.
    b->setPicture(pictureDir(), fileName);
    b->setGeometry(twips::rect(leftTwips, topTwips, widthTwips, heightTwips));
    return b;
}

QWidget* bottomBar(QWidget* form, int leftTwips, int widthTwips, int heightTwips)
{
    auto* bar = new QWidget(form);
    bar->setObjectName(QStringLiteral("pic_bota"));
    // The starting top of 4605 twips is only where the bar begins; BarKeeper moves it with
    // placeBottomBar on each resize and show.
    bar->setGeometry(twips::rect(leftTwips, 4605, widthTwips, heightTwips));
    new BarKeeper(form, bar);
    return bar;
}

PictureButton* helpPicture(QWidget* bar, QWidget* /*form*/, int leftTwips)
{
    // Unlike pictureButton, no picture file is set, so the button carries only its text and
    // tooltip.
    auto* help = new PictureButton(bar);
    help->setObjectName(QStringLiteral("imghelp"));
    help->setText(QStringLiteral("ヘルプ"));
    help->setToolTip(QStringLiteral("ヘルプ"));
    help->setGeometry(twips::rect(leftTwips, 30, 900, 540));
    return help;
}

QLabel* heading(QWidget* form, const QString& title, int leftTwips, int topTwips, int widthTwips)
{
    auto* label = new QLabel(title, form);
    label->setObjectName(QStringLiteral("midasi"));
    label->setGeometry(twips::rect(leftTwips, topTwips, widthTwips, 510));
    label->setAutoFillBackground(true);
    label->setStyleSheet(QStringLiteral("QLabel { background: rgb(0,0,128); color: white; font-weight: bold;"
                                        " padding-left: 8px; }"));
    return label;
}

void tellFailure(const QString& what, const DbError& error)
{
    // The message reads: what failed, a blank line, the file, then the error text.
    prompt().tell(what + QStringLiteral("\n\n") + error.file() + QStringLiteral("\n") + error.message(),
                  QStringLiteral("データベースエラー"), Prompt::Icon::Warning);
}

} // namespace screen_parts
