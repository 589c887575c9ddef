/*
 * Maps a form, and for syu_01 the number of the report it shows, to the file name of its help
 * page, and builds the file URL of a page in the help folder.
 */
#include "shell/help_pages.h"

#include "platform/paths.h"
#include "platform/value.h"
#include "shell/shared_state.h"

std::optional<QString> form_help_page(const QString& formName, const QString& chouno)
{
    struct Entry {
        const char* form;
        const char* page;
    };
    static const Entry forms[] = {
        {"ent_ridavi", "002-0.htm"},      {"mst_kinjikan", "001-3-03.htm"}, {"mst_kinsyu", "001-3-02.htm"},
        {"mst_kintype", "001-3-04.htm"},  {"mst_syain", "001-3-01.htm"},    {"mst_kihon", "001-3-06.htm"},
        {"mst_kyuka", "001-3-05.htm"},    {"fir_start", "001-1.htm"},
    };
    if (formName == QLatin1String("syu_01")) {
        // Not in the order of the report numbers.
        static const char* const reports[] = {"003-1-01.htm", "003-1-02.htm", "003-1-03.htm",
                                              "003-1-05.htm", "003-1-06.htm", "003-1-04.htm"};
        // Only a chouno reading exactly 1 to 6 finds a page; report n uses entry n-1 of the table.
        const double n = leadingNumber(chouno);
        for (int i = 1; i <= 6; ++i)
            if (n == i)
                return QString::fromLatin1(reports[i - 1]);
        return std::nullopt;
    }
    // A form not in the table gets the index page rather than nothing.
    for (const Entry& e : forms)
        if (formName == QLatin1String(e.form))
            return QString::fromLatin1(e.page);
    return help_index_page();
}

QUrl help_page_url(const QString& page)
{
    // The folder is found under the local_root of shared().
    return QUrl::fromLocalFile(tree::helpDir(shared().local_root) + u'/' + page);
}

QString help_index_page()
{
    return QStringLiteral("index.html");
}
