/*
 * Builds the main window: a white bar with five picture buttons and the lock mark, a coloured
 * strip, and the MDI area where the screen registry places child screens. Each menu button first
 * unloads the screens in menuCloseList, then shows the chosen screen, opens help, or asks whether
 * to end. Closing unloads the child screens and asks for confirmation unless the end button
 * already asked. It then unloads exitCloseList and runs the exit backup set through setExitBackup.
 * The destructor detaches the registry from this window's area.
 */
#include "shell/screens/mainform.h"

#include "platform/paths.h"
#include "platform/widgets/picture_button.h"
#include "platform/prompt.h"
#include "platform/widgets/screen_registry.h"
#include "platform/twips.h"
#include "shell/screens/help_open.h"
#include "shell/lock_client.h"
#include "shell/shared_state.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QVBoxLayout>

namespace {

// A function-local static, so setExitBackup works before any mainform exists; while it is unset,
// closing runs no backup.
std::function<void()>& exitBackup()
{
    static std::function<void()> backup;
    return backup;
}

QWidget* colouredBar(QWidget* parent, const char* name, const QColor& colour, int heightTwips)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setAutoFillBackground(true);
    QPalette p = bar->palette();
    p.setColor(QPalette::Window, colour);
    bar->setPalette(p);
    bar->setFixedHeight(twips::toPixels(heightTwips));
    return bar;
}

} // namespace

const QStringList& mainform::menuCloseList()
{
    // These screens are unloaded before each menu choice; the list differs from the exit list only
    // in having mst_kihon where that list has mst_kyuka.
    static const QStringList forms = {"ent_ridavi",   "syu_00",     "syu_01",      "mst_00",    "mst_syain",
                                      "mst_kinjikan", "mst_kinsyu", "mst_kintype", "mst_kihon", "info"};
    return forms;
}

const QStringList& mainform::exitCloseList()
{
    static const QStringList forms = {"ent_ridavi",   "syu_00",     "syu_01",      "mst_00",    "mst_syain",
                                      "mst_kinjikan", "mst_kinsyu", "mst_kintype", "mst_kyuka", "info"};
    return forms;
}

void mainform::setExitBackup(std::function<void()> backup)
{
    exitBackup() = std::move(backup);
}

mainform::mainform(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("mainform"));
    setWindowTitle(QStringLiteral("ridavi"));
    // An accepted close deletes the window, which runs the destructor below.
    setAttribute(Qt::WA_DeleteOnClose);
    // Opens over the desktop's whole available area, where the largest screen
    // fits; a smaller desktop scrolls the screens' area.
    resize(1024, 720);
    setWindowState(Qt::WindowMaximized);

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    mainpic = colouredBar(central, "mainpic", Qt::white, 645);
    struct Menu {
        const char* picture;
        const char* text; // shown when the picture is missing
    };
    static const Menu menu[] = {{"top_ent.BMP", "出勤入力"},
                                {"top_syu.BMP", "集計・帳票"},
                                {"top_mst.BMP", "マスター"},
                                {"top_help.BMP", "ヘルプ"},
                                {"top_end.BMP", "終了"}};
    const QString pictures = tree::buttonPictureDir(shared().local_root);
    // Buttons 1 to 5 sit side by side 1200 twips apart, starting 30 twips in; midasi is indexed
    // from 1, so each slot matches the number passed to midasi_Click.
    for (int i = 1; i <= 5; ++i) {
        auto* b = new PictureButton(mainpic);
        b->setObjectName(QStringLiteral("midasi_%1").arg(i));
        b->setText(QString::fromUtf8(menu[i - 1].text));
        b->setPicture(pictures, QString::fromLatin1(menu[i - 1].picture));
        b->setGeometry(twips::rect(30 + (i - 1) * 1200, 30, 1200, 600));
        connect(b, &PictureButton::clicked, this, [this, i] { midasi_Click(i); });
        midasi[i] = b;
    }
    win_flg = new QLabel(mainpic);
    win_flg->setObjectName(QStringLiteral("win_flg"));
    win_flg->setAlignment(Qt::AlignCenter);
    win_flg->setFixedSize(twips::toPixels(255), twips::toPixels(600));
    auto* barLayout = new QHBoxLayout(mainpic);
    barLayout->setContentsMargins(0, 0, 0, 0);
    barLayout->addStretch();
    barLayout->addWidget(win_flg);
    // The label follows the lock client's mark whenever setMark changes it.
    connect(&LockClient::instance(), &LockClient::markChanged, win_flg, &QLabel::setText);

    Picture1 = colouredBar(central, "Picture1", QColor(200, 200, 255), 270);

    mdi_ = new QMdiArea(central);
    mdi_->setObjectName(QStringLiteral("mdiArea"));
    mdi_->setBackground(QColor(224, 224, 224));
    mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    layout->addWidget(mainpic);
    layout->addWidget(Picture1);
    layout->addWidget(mdi_, 1);
    setCentralWidget(central);

    // Screens shown from here on open inside mdi_, starting with info on the next line.
    screens().setMdiArea(mdi_);
    screens().show(QStringLiteral("info"));
}

mainform::~mainform()
{
    // The registry is cleared only while it still points at this window's area, so another
    // window's area is left in place.
    if (screens().mdiArea() == mdi_)
        screens().setMdiArea(nullptr);
}

void mainform::closeScreens(const QStringList& forms)
{
    for (const QString& f : forms)
        screens().unload(f);
}

void mainform::midasi_Click(int index)
{
    // Every menu choice, help and end included, first unloads the listed screens.
    closeScreens(menuCloseList());
    switch (index) {
    case 1:
        screens().show(QStringLiteral("ent_ridavi"));
        break;
    case 2:
        screens().show(QStringLiteral("syu_00"));
        break;
    case 3:
        screens().show(QStringLiteral("mst_00"));
        break;
    case 4:
        open_help_index();
        break;
    case 5:
        if (prompt().ask(QStringLiteral("終了しますか？"), QStringLiteral("終了"))) {
            // A tag_ of "end" tells closeEvent that the question has already been asked.
            tag_ = QStringLiteral("end");
            close();
        }
        break;
    default:
        break;
    }
}

void mainform::closeEvent(QCloseEvent* e)
{
    // The child screens close with the main window, before the question.
    for (const QString& name : screens().loaded())
        if (mdi_->isAncestorOf(screens().form(name)))
            screens().unload(name);
    // With tag_ set by the end button no second question is asked; answering no ignores the close
    // and keeps the window open.
    if (tag_.isEmpty() && !prompt().ask(QStringLiteral("終了しますか？"), QStringLiteral("終了"))) {
        e->ignore();
        return;
    }
    // Unloads by name again, which also reaches listed screens that were outside the MDI area.
    closeScreens(exitCloseList());
    // An unset backup is skipped, and the backup always finishes before the close is accepted.
    if (exitBackup())
        exitBackup()();
    e->accept();
}
