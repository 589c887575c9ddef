/*
 * Searches the master tables of comsys.mdb and supplies the letters of the kana picker.
 * find_master_records looks up the kind in kKinds and reads every row of that table in システム番号
 * order. It keeps each row whose fields contain every typed text, with both sides folded the same
 * way. When the kind has a price and one was typed, the price must equal that number. The picker
 * helpers index a fixed table of letters by row head and mode, cycle the mode, and turn a picked
 * letter into katakana with no outer blanks.
 */
#include "shell/master_search.h"

#include "platform/db.h"
#include "shell/shared_state.h"

#include <QLocale>

#include <algorithm>

namespace {

// Master kinds 1 to 5, all tables of comsys.mdb: the one source of the
// table and field names the search uses.
struct MasterKind {
    int kind;
    const char* heading;
    const char* table;
    const char* numberField;
    const char* nameField;
    const char* kanaField;
    const char* priceField; // nullptr: no price condition
};

// master_kind scans this array from the front, so the order of entries does not matter; if a kind
// value appeared twice, only its first entry would be used.
const MasterKind kKinds[] = {
    {1, "顧客マスター", "kokyaku", "顧客番号", "名称", "フリガナ", nullptr},
    {2, "商品マスター", "syouhin", "商品番号", "商品名", "フリガナ", "販売価格"},
    {3, "社員マスター", "syain", "社員番号", "社員名", "フリガナ", nullptr},
    {4, "部署マスター", "busyo", "部署番号", "部署名", "フリガナ", nullptr},
    {5, "仕入先マスター", "siiresaki", "仕入先番号", "名称", "フリガナ", nullptr},
};

// Letters of the picker: row head 0 (none) to 10, modes 通常, 濁音, 半濁音, 小文字.
const char* const kBlank = "　　　　　";
// Rows are indexed by row head and columns by mode; kBlank fills every combination that has no
// letters, so each cell holds five full-width characters.
const char* const kLetters[11][4] = {
    {kBlank, kBlank, kBlank, kBlank},
    {"あいうえお", kBlank, kBlank, "ぁぃぅぇぉ"},
    {"かきくけこ", "がぎぐげご", kBlank, "ヵ　　ヶ　"},
    {"さしすせそ", "ざじずぜぞ", kBlank, kBlank},
    {"たちつてと", "だぢづでど", kBlank, "　　っ　　"},
    {"なにぬねの", kBlank, kBlank, kBlank},
    {"はひふへほ", "ばびぶべぼ", "ぱぴぷぺぽ", kBlank},
    {"まみむめも", kBlank, kBlank, kBlank},
    {"やゆよ　　", kBlank, kBlank, "ゃゅょ　　"},
    {"らりるれろ", kBlank, kBlank, kBlank},
    {"わをんー・", kBlank, kBlank, "ゎ　　　　"},
};
const char* const kModeNames[] = {"通常", "濁音", "半濁音", "小文字"};

QString u(const char* s)
{
    return QString::fromUtf8(s);
}

// Containment ignores letter case and width (ｶﾅ matches カナ, ａ matches A).
QString foldForMatch(const QString& s)
{
    // NFKC brings half-width katakana and full-width Latin to their standard forms before case
    // folding, so "ｶﾅ" becomes "カナ" and "ａＢ" becomes "ab" on both the field side and the typed
    // side.
    return s.normalized(QString::NormalizationForm_KC).toCaseFolded();
}

bool contains(const Value& field, const QString& folded)
{
    return foldForMatch(field.toText()).contains(folded);
}

// nullptr for a kind outside 1 to 5.
const MasterKind* master_kind(int kind)
{
    for (const MasterKind& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

} // namespace

std::optional<std::vector<MasterRecord>> find_master_records(int kind, const SearchConditions& cond)
{
    const MasterKind* k = master_kind(kind);
    if (!k)
        return std::nullopt;
    Db db = treeFiles().comsys();
    // The suite's other masters are not part of every installation.
    if (!db.hasTable(u(k->table)))
        return std::nullopt;

    // The conditions are folded once here so that each row only folds its own field; an empty text
    // stays empty and is skipped in the loop.
    const QString number = foldForMatch(cond.number);
    const QString name = foldForMatch(cond.name);
    const QString kana = foldForMatch(cond.kana);
    // Price filtering needs both a price column and a typed price; "１２０" normalizes to "120" and
    // parses, while "abc" leaves priceOk false and then no row matches.
    const bool byPrice = k->priceField && !cond.price.isEmpty();
    bool priceOk = false;
    const double price =
        QLocale::c().toDouble(cond.price.normalized(QString::NormalizationForm_KC).trimmed(), &priceOk);

    // This column order fixes the indexes read below: 0 number, 1 name, 2 kana, 3 システム番号, and 4
    // the price when the kind has one.
    QStringList fields{u(k->numberField), u(k->nameField), u(k->kanaField), QStringLiteral("システム番号")};
    if (k->priceField)
        fields << u(k->priceField);
    QStringList quoted;
    for (const QString& f : fields)
        quoted << quoteIdent(f);
    // rowid breaks ties, so rows with equal システム番号 keep a stable order.
    Stmt st(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3, rowid")
                    .arg(quoted.join(QLatin1Char(',')), quoteIdent(u(k->table)), quoteIdent(fields[3])));
    std::vector<MasterRecord> out;
    // Separates an empty table (nothing returned) from a table whose rows all failed the
    // conditions (an empty list).
    bool anyRow = false;
    while (st.next()) {
        anyRow = true;
        if (!number.isEmpty() && !contains(st.value(0), number))
            continue;
        if (!name.isEmpty() && !contains(st.value(1), name))
            continue;
        if (!kana.isEmpty() && !contains(st.value(2), kana))
            continue;
        if (byPrice) {
            // A price that is not a number matches nothing.
            const Value p = st.value(4);
            // The comparison is exact: a typed 1200 matches a stored 1200 but not 1200.5, and a
            // row with no price never matches.
            if (!priceOk || p.isEmpty() || p.toNumber() != price)
                continue;
        }
        const Value sys = st.value(3);
        // An empty システム番号 gives an empty systemNo instead of a number text.
        out.push_back({st.value(0).toText(), st.value(1).toText(),
                       sys.isEmpty() ? QString() : numberText(sys.toNumber())});
    }
    if (!anyRow)
        return std::nullopt;
    return out;
}

QString master_kind_heading(int kind)
{
    const MasterKind* k = master_kind(kind);
    return k ? u(k->heading) : QString();
}

QString picker_letters(int rowHead, int mode)
{
    // Input out of range gives five blanks instead of reading outside the table.
    if (rowHead < 0 || rowHead > 10 || mode < 0 || mode > 3)
        return u(kBlank);
    return u(kLetters[rowHead][mode]);
}

QString picker_mode_name(int mode)
{
    // The double modulo keeps negative modes in range: -1 gives (-1 % 4 + 4) % 4 = 3, which is
    // 小文字.
    return u(kModeNames[(mode % 4 + 4) % 4]);
}

int next_picker_mode(int mode)
{
    // Cycles 0, 1, 2, 3 and wraps 3 back to 0.
    return (mode + 1) % 4;
}

QString picker_kana(const QString& letter)
{
    QString s = letter;
    for (QChar& c : s)
        if (c.unicode() >= 0x3041 && c.unicode() <= 0x3096) // hiragana to katakana
            c = QChar(char16_t(c.unicode() + 0x60));
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0x3000); };
    // Only leading and trailing half- and full-width blanks are removed; a blank between letters
    // stays.
    while (!s.isEmpty() && blank(s.front()))
        s.remove(0, 1);
    while (!s.isEmpty() && blank(s.back()))
        s.chop(1);
    return s;
}
