/*
 * Builds the shared pieces of master screens at twips positions: picture buttons from the local
 * picture folder, the help button, the bottom bar and the heading band. masterBar combines them
 * into a bottom bar filled left to right, reporting each click by the button's index. A BarKeeper
 * filters the form's events and calls placeBottomBar on every resize and show.
 */
#include "shell/screens/screen_parts.h"

#include "platform/widgets/bottom_bar.h"
#include "platform/db.h"
#include "platform/paths.h"
#include "platform/widgets/picture_button.h"
#include "platform/prompt.h"
#include "platform/twips.h"
#include "shell/screens/help_open.h"
#include "shell/shared_state.h"

#include <QEvent>
#include <QLabel>

namespace screen_parts {

namespace {

// Keeps a bar at the bottom of its form.
class BarKeeper : public QObject {
public:
    // Parented to the bar, so the keeper is deleted along with it.
    BarKeeper(QWidget* form, QWidget* bar) : QObject(bar), bar_(bar) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            placeBottomBar(bar_);
        // Returning false lets the form still handle the resize or show itself.
        return false;
    }

private:
    QWidget* bar_;
};

} // namespace

PictureButton* pictureButton(QWidget* parent, const QString& objectName, const QString& fileName,
                             const QString& text, int leftTwips, int topTwips, int widthTwips, int heightTwips)
{
    auto* b = new PictureButton(parent);
    b->setObjectName(objectName);
    b->setText(text);
    b->setPicture(tree::buttonPictureDir(shared().local_root), fileName);
    b->setGeometry(twips::rect(leftTwips, topTwips, widthTwips, heightTwips));
    return b;
}

PictureButton* helpPicture(QWidget* parent, QWidget* form, int leftTwips, int topTwips)
{
    auto* help = new PictureButton(parent);
    help->setObjectName(QStringLiteral("imghelp"));
    help->setText(QStringLiteral("ヘルプ"));
    help->setToolTip(QStringLiteral("ヘルプ"));
    help->setGeometry(twips::rect(leftTwips, topTwips, 900, 540));
    // Help opens for the form, not the bar; the form is also the connection's context.
    QObject::connect(help, &PictureButton::clicked, form, [form] { open_form_help(*form); });
    return help;
}

QWidget* bottomBar(QWidget* form, int leftTwips, int widthTwips, int heightTwips)
{
    auto* bar = new QWidget(form);
    bar->setObjectName(QStringLiteral("pic_bota"));
    // 4605 twips is only the first top; BarKeeper then moves the bar to the bottom.
    bar->setGeometry(twips::rect(leftTwips, 4605, widthTwips, heightTwips));
    new BarKeeper(form, bar);
    return bar;
}

BarButtons masterBar(QWidget* form, QWidget* focusStop, bool withDelete, const std::function<void(int)>& onClick)
{
    // 120 twips in from each side, so the width is the form's width in twips less 240.
    QWidget* bar = bottomBar(form, 120, twips::fromPixels(form->width()) - 240);
    const char* const files[3] = {"zen_end.BMP", "zen_tour.BMP", "zen_saku.BMP"};
    const char* const texts[3] = {"閉じる", "登録", "削除"};
    // Laid out as register, delete, close, each 1200 twips right of the one before, starting at
    // 60. Without delete, close lands at 1260, help at 2460, and botan[2] stays null.
    const int order[3] = {1, 2, 0};
    BarButtons buttons;
    int left = 60;
    for (int i : order) {
        if (i == 2 && !withDelete)
            continue;
        PictureButton* b = pictureButton(bar, QStringLiteral("botan_%1").arg(i), QString::fromUtf8(files[i]),
                                         QString::fromUtf8(texts[i]), left, 30);
        // i is captured by value, so each button reports its own index.
        QObject::connect(b, &PictureButton::clicked, form, [onClick, i] { onClick(i); });
        buttons.botan[i] = b;
        left += 1200;
    }
    if (focusStop)
        buttons.botan[1]->linkFocusStop(focusStop);

    buttons.imghelp = helpPicture(bar, form, left, 30);
    return buttons;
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

} // namespace screen_parts
