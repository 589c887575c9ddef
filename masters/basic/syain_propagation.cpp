#include "masters/basic/syain_propagation.h"

#include "platform/paths.h"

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
QStringList registeredFiles(const QString& serverRoot, const QByteArray& key)
{
    Db registry(tree::allsystemDb(serverRoot), key);
    Stmt st(registry, QStringLiteral(R"(SELECT "個別dataファイル" FROM "allsystem" ORDER BY rowid)"));
    QStringList files;
    while (st.next())
        files << registeredDataFile(serverRoot, st.value(0).toText());
    return files;
}

// Opens every copy that takes part and checks it can take the row.
std::vector<Db> openCopies(const QString& serverRoot, const QByteArray& key, const QStringList& fields)
{
    QStringList paths{tree::comsysDb(serverRoot)}; // used without an existence test
    for (const QString& file : registeredFiles(serverRoot, key))
        if (!file.isEmpty() && QFileInfo(file).isFile())
            paths << file;

    std::vector<Db> copies;
    for (const QString& path : paths) {
        Db db(path, key);
        if (!db.hasTable(kTable))
            continue;
        const QStringList missing = syain_copy::missingFields(db, kTable, fields);
        if (!missing.isEmpty())
            throw DbError(path, QStringLiteral("syain に項目 %1 がありません").arg(missing.join(QStringLiteral("、"))));
        copies.push_back(std::move(db));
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

Outcome propagate(const QString& serverRoot, const QByteArray& key, Entry& entry, Action action,
                  const std::function<long long()>& nextEmployeeNumber)
{
    long long n = static_cast<long long>(leadingNumber(entry.systemNumber));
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

    std::vector<Db> copies = openCopies(serverRoot, key, fields);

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

    for (Db& copy : copies) {
        Tx tx(copy);
        copy.exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteIdent(kTable), quoteIdent(kSystemNumber)),
                  {Value(n)});
        if (action == Action::Register)
            syain_copy::insertRow(copy, kTable, row);
        tx.commit();
    }
    return Outcome::Written;
}

} // namespace syain_propagation
