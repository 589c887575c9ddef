#include "masters/basic/syain_propagation.h"

#include "platform/paths.h"
#include "platform/tree_files.h"

#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace syain_propagation {

namespace {

const QString kTable = QStringLiteral("syain");
const QString kSystemNumber = QStringLiteral("システム番号");
const QString kNumber = QStringLiteral("社員番号");
const QString kName = QStringLiteral("社員名");
const QString kKana = QStringLiteral("フリガナ");

// Registry rows in table order, each as the data file it names.
QStringList registeredFiles(const TreeFiles& files)
{
    Db registry = files.allsystem();
    Stmt st(registry, QStringLiteral(R"(SELECT "個別dataファイル" FROM "allsystem" ORDER BY rowid)"));
    QStringList found;
    while (st.next())
        found << registeredDataFile(files.serverRoot(), st.value(0).toText());
    return found;
}

// A copy of the employee table: a file attached to the one connection.
struct Copy {
    QString path;
    QString schema;
};

// comsys.mdb, then every registered data file that exists, each file once.
QStringList copyPaths(const TreeFiles& files)
{
    QStringList paths{tree::comsysDb(files.serverRoot())}; // used without an existence test
    QStringList seen{QFileInfo(paths.first()).canonicalFilePath()};
    for (const QString& file : registeredFiles(files)) {
        if (file.isEmpty() || !QFileInfo(file).isFile())
            continue;
        const QString canonical = QFileInfo(file).canonicalFilePath();
        if (seen.contains(canonical))
            continue;
        seen << canonical;
        paths << file;
    }
    return paths;
}

// Errors of one copy name that copy's file, not the connection's.
template <class Fn>
void inCopy(const Copy& copy, Fn&& fn)
{
    try {
        fn();
    } catch (const DbError& e) {
        throw DbError(copy.path, e.message());
    }
}

// Opens comsys.mdb with every other copy attached and checks that each copy
// can take the row; a data file without the table takes no part.
std::vector<Copy> attachCopies(Db& db, const TreeFiles& files, const QStringList& fields)
{
    const QStringList paths = copyPaths(files);
    std::vector<Copy> copies;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        Copy copy{paths[i], i == 0 ? QStringLiteral("main") : QStringLiteral("copy%1").arg(i)};
        bool takesPart = true;
        inCopy(copy, [&] {
            if (i > 0)
                db.attach(copy.path, copy.schema, files.key());
            takesPart = db.hasTable(kTable, copy.schema);
        });
        if (!takesPart) {
            if (i > 0)
                db.detach(copy.schema);
            continue;
        }
        const QStringList missing = syain_copy::missingFields(db, kTable, fields, copy.schema);
        if (!missing.isEmpty())
            throw DbError(copy.path, QStringLiteral("syain に項目 %1 がありません").arg(missing.join(QStringLiteral("、"))));
        copies.push_back(copy);
    }
    return copies;
}

} // namespace

syain_copy::FieldTexts recordOf(Db& db, long long systemNumber)
{
    Stmt st(db, QStringLiteral("SELECT * FROM %1 WHERE %2 = ? ORDER BY rowid LIMIT 1")
                    .arg(quoteIdent(kTable), quoteIdent(kSystemNumber)));
    st.bind(1, Value(systemNumber));
    syain_copy::FieldTexts record;
    if (st.next())
        for (int i = 0; i < st.columnCount(); ++i)
            record.emplace_back(st.columnName(i), st.value(i).toText());
    return record;
}

QString registeredDataFile(const QString& serverRoot, const QString& stored)
{
    QString name = stored;
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/') || (name.size() >= 2 && name.at(1) == u':'))
        return QString();
    QStringList parts;
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QStringLiteral(".."))
            return QString();
        if (part != QStringLiteral("."))
            parts << part;
    }
    if (parts.isEmpty())
        return QString();
    const QString file = parts.takeLast();
    QString dir = tree::dataDir(serverRoot);
    for (const QString& part : parts)
        dir = tree::findCaseInsensitive(dir, part);
    return tree::findCaseInsensitive(dir, file);
}

Outcome propagate(const TreeFiles& files, Entry& entry, Action action,
                  const std::function<long long()>& nextEmployeeNumber)
{
    long long n = wholeOf<long long>(leadingNumber(entry.systemNumber));
    const bool isNew = n == 0;
    if (isNew && trimBlanks(entry.name).isEmpty())
        return Outcome::NameMissing;

    // A new employee's buffer is the four names; a shown one keeps every
    // field of its row, and never goes without the four.
    syain_copy::FieldTexts buffer = isNew ? syain_copy::FieldTexts{} : entry.buffer;
    for (const QString& known : {kSystemNumber, kNumber, kName, kKana}) {
        const bool named = std::any_of(buffer.begin(), buffer.end(), [&](const auto& f) { return f.first == known; });
        if (!named)
            buffer.emplace_back(known, QString());
    }
    QStringList fields{kSystemNumber};
    if (action == Action::Register)
        for (const auto& field : buffer)
            fields << field.first;
    fields.removeDuplicates();

    Db db = files.comsys();
    const std::vector<Copy> copies = attachCopies(db, files, fields);

    if (isNew) {
        n = nextEmployeeNumber();
        if (n == 9999)
            n = nextEmployeeNumber();
        entry.systemNumber = QString::number(n);
        entry.buffer = buffer;
    }

    syain_copy::FieldTexts row;
    for (const auto& [field, text] : buffer) {
        if (field == kSystemNumber)
            row.emplace_back(field, QString::number(n));
        else if (field == kNumber)
            row.emplace_back(field, trimBlanks(entry.number));
        else if (field == kName)
            row.emplace_back(field, trimBlanks(entry.name));
        else if (field == kKana)
            row.emplace_back(field, trimBlanks(entry.kana));
        else
            row.emplace_back(field, text);
    }

    // One transaction over every copy: all of them change or none does. Each
    // file's write lock is taken by its first statement, so a busy copy
    // fails naming its own file.
    Tx tx(db, Tx::Begin::Deferred);
    for (const Copy& copy : copies) {
        inCopy(copy, [&] {
            db.exec(QStringLiteral("DELETE FROM %1.%2 WHERE %3 = ?")
                        .arg(quoteIdent(copy.schema), quoteIdent(kTable), quoteIdent(kSystemNumber)),
                    {Value(n)});
            if (action == Action::Register)
                syain_copy::insertRow(db, kTable, row, copy.schema);
        });
    }
    tx.commit();
    return Outcome::Written;
}

} // namespace syain_propagation
