#include "shell/screens/help_open.h"

#include "platform/prompt.h"
#include "shell/help_pages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QProcess>
#include <QUrl>
#include <QWidget>

namespace {

// Names the page file for the user to open by hand.
void tellCannotOpen(const QUrl& url)
{
    prompt().tell(QStringLiteral("ヘルプのページを開けませんでした。\nブラウザーで次のファイルを開いてください。\n\n%1")
                      .arg(QDir::toNativeSeparators(url.toLocalFile())),
                  QStringLiteral("ヘルプ"), Prompt::Icon::Warning);
}

void openPage(const QString& page)
{
    // The browser reports a missing page itself.
    const QUrl url = help_page_url(page);
    if (!QDesktopServices::openUrl(url))
        tellCannotOpen(url);
}

// Opens file URLs with xdg-open and waits for its answer: without a browser
// it ends with an error, which Qt's own detached start never sees.
class XdgOpen : public QObject {
    Q_OBJECT
public:
    explicit XdgOpen(QObject* owner)
        : QObject(owner)
    {
        setObjectName(QStringLiteral("helpBrowser"));
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
    }
    // Qt must not keep a handler that is gone.
    ~XdgOpen() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

public slots:
    void open(const QUrl& url)
    {
        auto* p = new QProcess(this);
        connect(p, &QProcess::finished, this, [p, url](int code, QProcess::ExitStatus status) {
            if (status != QProcess::NormalExit || code != 0)
                tellCannotOpen(url);
            p->deleteLater();
        });
        connect(p, &QProcess::errorOccurred, this, [p, url](QProcess::ProcessError e) {
            if (e == QProcess::FailedToStart) {
                tellCannotOpen(url);
                p->deleteLater();
            }
        });
        p->setProcessChannelMode(QProcess::ForwardedChannels);
        p->setStandardInputFile(QProcess::nullDevice());
        p->start(QStringLiteral("xdg-open"), {url.toLocalFile()});
    }
};

} // namespace

void installHelpBrowser()
{
    QObject* app = QCoreApplication::instance();
    delete app->findChild<XdgOpen*>(QString(), Qt::FindDirectChildrenOnly);
    new XdgOpen(app);
}

void open_help_index()
{
    openPage(help_index_page());
}

void open_form_help(const QWidget& form)
{
    QString chouno;
    if (const QObject* box = form.findChild<QObject*>(QStringLiteral("chouno")))
        chouno = box->property("text").toString();
    const QString name = form.objectName().isEmpty() ? QString::fromLatin1(form.metaObject()->className())
                                                     : form.objectName();
    if (const std::optional<QString> page = form_help_page(name, chouno))
        openPage(*page);
}

#include "help_open.moc"
