#include "shell/screens/help_open.h"

#include "platform/prompt.h"
#include "shell/help_pages.h"

#include <QDesktopServices>
#include <QDir>
#include <QWidget>

namespace {

void openPage(const QString& page)
{
    // The browser reports a missing page itself; without a browser (or
    // xdg-open) the user learns which file to open.
    const QUrl url = help_page_url(page);
    if (!QDesktopServices::openUrl(url))
        prompt().tell(QStringLiteral("ヘルプのページを開けませんでした。\nブラウザーで次のファイルを開いてください。\n\n%1")
                          .arg(QDir::toNativeSeparators(url.toLocalFile())),
                      QStringLiteral("ヘルプ"), Prompt::Icon::Warning);
}

} // namespace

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
