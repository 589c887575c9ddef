#include "shell/screens/help_open.h"

#include "shell/help_pages.h"

#include <QDesktopServices>
#include <QWidget>

namespace {

void openPage(const QString& page)
{
    // The browser reports a missing page itself.
    QDesktopServices::openUrl(help_page_url(page));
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
