/*
 * Shows the start-up window while run_startup runs, then opens the first-start setup or the main
 * window. The constructor builds a fixed-size box holding a painted picture, kept hidden at first,
 * and the version label, then centres the window on the primary screen. The first show event
 * queues Form_Activate with a zero timer, so start-up begins only once the window is up. The
 * start-up callback shows the picture and processes events so it appears during start-up. A
 * database error or an unreachable server folder emits failed(1) instead.
 */
#include "shell/screens/stg.h"

#include "platform/db.h"
#include "platform/prompt.h"
#include "platform/widgets/screen_registry.h"
#include "platform/twips.h"
#include "shell/screens/mainform.h"
#include "shell/shared_state.h"
#include "shell/startup.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

// The picture of the start-up window, 411 x 236.
QPixmap startupPicture()
{
    QPixmap pm(411, 236);
    QPainter p(&pm);
    QLinearGradient g(0, 0, 0, pm.height());
    g.setColorAt(0, QColor(225, 235, 255));
    g.setColorAt(1, QColor(160, 180, 230));
    p.fillRect(pm.rect(), g);
    p.setPen(QColor(40, 50, 110));
    QFont title(QStringLiteral("ＭＳ Ｐゴシック"));
    title.setPixelSize(34);
    title.setBold(true);
    p.setFont(title);
    p.drawText(QRect(0, 50, pm.width(), 50), Qt::AlignCenter, QStringLiteral("出勤管理"));
    QFont sub(QStringLiteral("ＭＳ Ｐゴシック"));
    sub.setPixelSize(18);
    p.setFont(sub);
    p.drawText(QRect(0, 105, pm.width(), 30), Qt::AlignCenter, QStringLiteral("起動しています…"));
    return pm;
}

void report(const QString& text)
{
    // Failures go to standard error as well as to the user.
    std::fprintf(stderr, "ridavi: %s\n", qPrintable(text));
}

} // namespace

stg::stg(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("stg"));
    setWindowTitle(QStringLiteral("ridavi"));
    setFixedSize(twips::toPixels(6645), twips::toPixels(4095));

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(twips::rect(180, 150, 6345, 3795));

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(twips::rect(240, 300, 6165, 3540));
    Image1->setPixmap(startupPicture());
    Image1->hide();

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips::rect(3930, 2850, 2205, 315));
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPointSizeF(14.25);
    f.setBold(true);
    Label1->setFont(f);
    Label1->setText(QStringLiteral("Ver.") + QString::fromLatin1(kEditionVersion));
    Label1->raise();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect r = rect();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
}

void stg::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // started_ keeps later show events from running start-up again.
    if (!started_) {
        started_ = true;
        // Once, when the window is up.
        QTimer::singleShot(0, this, &stg::Form_Activate);
    }
}

void stg::Form_Activate()
{
    StartupNext next;
    try {
        next = run_startup(syokai_flg, [this] {
            Image1->show();
            Label1->raise();
            QCoreApplication::processEvents();
        });
    } catch (const DbError& e) {
        // The user sees the failure text with the file, while standard error gets the file and the
        // raw message.
        const QString text = startup_failure_text(e);
        report(e.file() + QStringLiteral(": ") + e.message());
        prompt().tell(text + QStringLiteral("\n\n") + e.file(), QStringLiteral("起動エラー"), Prompt::Icon::Critical);
        emit failed(1);
        return;
    }
    if (next == StartupNext::Stop) {
        report(QStringLiteral("the server folder cannot be reached: ") + shared().server_root);
        emit failed(1);
        return;
    }
    // The first-start setup, once it is part of the program; else the main window.
    if (next != StartupNext::FirstStart || !screens().show(QStringLiteral("fir_start")))
        (new mainform)->show();
    // Both failure paths return before this close; every other path ends here.
    close();
}
