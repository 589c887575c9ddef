#pragma once

#include <QString>
#include <QUrl>

#include <optional>

// The page of a form's help: by form name; for the report screen syu_01 by
// the number of the report it shows (its chouno text). Nothing for a report
// number outside 1 to 6.
std::optional<QString> form_help_page(const QString& formName, const QString& chouno = QString());

// The help start page.
QString help_index_page();

// file URL of a page in the help folder of the program folder under the local root.
QUrl help_page_url(const QString& page);
