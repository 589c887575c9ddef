/*
 * Tests the master search and the kana picker helpers. initTestCase builds one fixture tree,
 * points the shared server root at it and seeds rows: employee rows in "syain", a product table
 * "syouhin" with four priced rows, and an empty "busyo". Every search test reads these same rows.
 * filters is data-driven: each row gives a kind, four conditions and the expected record numbers
 * in order, and compares only the numbers. letterModes and pickedKana drive picker_letters,
 * picker_mode_name, next_picker_mode and picker_kana on fixed tables.
 */
#include "shell/master_search.h"

#include "shell/shared_state.h"
#include "tests/support/fixture_tree.h"

#include <QtTest>

class TestMasterSearchRules : public QObject {
    Q_OBJECT

    FixtureTree* tree_ = nullptr;

private slots:
    void initTestCase()
    {
        tree_ = new FixtureTree;
        // find_master_records is given only a kind and conditions, so the tree is made reachable
        // through the shared server root before any search runs.
        shared().server_root = tree_->root();
        Db db = tree_->comsys();
        // Inserts one employee row. Passing Value() for a column stores no value, which the rows
        // below use for a missing kana.
        const auto addEmployee = [&db](int sys, const Value& no, const Value& name, const Value& kana) {
            db.exec(QStringLiteral(R"(INSERT INTO "syain" ("システム番号","社員番号","社員名","フリガナ") VALUES (?,?,?,?))"),
                    {sys, no, name, kana});
        };
        // Has a full-width space in the name and no kana. Its system number 10 is the largest, so
        // "100" comes last when ordered by system number.
        addEmployee(10, "100", "鈴木　一", Value());
        // The rows go in as system numbers 10, 3, 1, 2, 4. The "no condition" row expects 001,
        // 002, 003, " 010 ", 100, which shows the results are ordered by system number and not by
        // insertion order.
        addEmployee(3, "003", "山田太郎", "ヤマダタロウ");
        // Half-width kana, so the full-width kana condition in the "kana ignores width" row still
        // matches this row.
        addEmployee(1, "001", "山田花子", "ﾔﾏﾀﾞﾊﾅｺ");
        // The quote and asterisk in the name back the rows that treat those characters literally.
        addEmployee(2, "002", "O'Brien*", "オブライエン");
        // The number is stored with blanks around it and is returned unchanged as " 010 ".
        addEmployee(4, " 010 ", "Smith", "スミス");
        // The product master is not part of a fresh installation.
        db.execScript(QStringLiteral(R"(CREATE TABLE "syouhin" ("システム番号" INTEGER, "商品番号" TEXT,
            "商品名" TEXT, "フリガナ" TEXT, "販売価格" REAL))"));
        // Every product gets the same name and kana, so products differ only in number and price.
        // A kana condition of "ヒ" therefore returns all four products.
        const auto addProduct = [&db](int sys, const Value& no, const Value& price) {
            db.exec(QStringLiteral(R"(INSERT INTO "syouhin" VALUES (?,?,?,?,?))"), {sys, no, "品", "ヒン", price});
        };
        addProduct(1, "A1", 100);
        addProduct(2, "A2", 100.5);
        // A product with no price, set beside the zero price of A4. The "price 0" row shows that 0
        // matches A4 only and never the product without a price.
        addProduct(3, "A3", Value());
        addProduct(4, "A4", 0);
        // The table has columns but no rows. Kind 4 then gives no value at all, the same as a kind
        // whose table is absent.
        db.execScript(QStringLiteral(R"(CREATE TABLE "busyo" ("システム番号" INTEGER, "部署番号" TEXT,
            "部署名" TEXT, "フリガナ" TEXT))"));
    }
    void cleanupTestCase() { delete tree_; }

    void filters_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("kana");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<bool>("listed"); // false: no table, or a table without rows

        // The expected order of every employee when no condition narrows the search: ascending
        // system number 1, 2, 3, 4, 10.
        const QStringList all{"001", "002", "003", " 010 ", "100"};
        QTest::newRow("no condition, by system number") << 3 << "" << "" << "" << "" << all << true;
        QTest::newRow("name fragment") << 3 << "山田" << "" << "" << "" << QStringList{"001", "003"} << true;
        QTest::newRow("name and kana both") << 3 << "山田" << "" << "タロウ" << "" << QStringList{"003"} << true;
        QTest::newRow("kana ignores width") << 3 << "" << "" << "ヤマダ" << "" << QStringList{"001", "003"} << true;
        QTest::newRow("name ignores case and width") << 3 << "ｓｍｉｔｈ" << "" << "" << "" << QStringList{" 010 "} << true;
        // "0" occurs in every stored number, including " 010 " and "100", so all five match.
        QTest::newRow("number fragment") << 3 << "" << "0" << "" << "" << all << true;
        // "00" matches 001, 002, 003 and 100, while "田" matches only the two 山田 rows. Both
        // conditions must hold, which leaves 001 and 003.
        QTest::newRow("number and name") << 3 << "田" << "00" << "" << "" << QStringList{"001", "003"} << true;
        QTest::newRow("a quote is literal") << 3 << "'" << "" << "" << "" << QStringList{"002"} << true;
        QTest::newRow("an asterisk is literal") << 3 << "*" << "" << "" << "" << QStringList{"002"} << true;
        // No stored name contains "%" and no number contains "_". An empty result shows these are
        // not treated as LIKE wildcards, which would otherwise match every row.
        QTest::newRow("like wildcards are literal") << 3 << "%" << "_" << "" << "" << QStringList{} << true;
        // A number condition of one blank is not ignored. Among the numbers, only " 010 " contains
        // a blank.
        QTest::newRow("only blanks is a condition") << 3 << "" << " " << "" << "" << QStringList{" 010 "} << true;
        QTest::newRow("an empty kana matches no text") << 3 << "" << "" << "ス" << "" << QStringList{" 010 "} << true;
        QTest::newRow("price equals") << 2 << "" << "" << "" << "100" << QStringList{"A1"} << true;
        QTest::newRow("price with a fraction") << 2 << "" << "" << "" << "100.5" << QStringList{"A2"} << true;
        // Full-width digits are read as the number 100, so A1 matches.
        QTest::newRow("full-width price") << 2 << "" << "" << "" << "１００" << QStringList{"A1"} << true;
        QTest::newRow("price 0 is not an empty price") << 2 << "" << "" << "" << "0" << QStringList{"A4"} << true;
        // A price that is not a number still gives a result, but an empty list rather than no
        // value.
        QTest::newRow("price not a number") << 2 << "" << "" << "" << "abc" << QStringList{} << true;
        QTest::newRow("no price") << 2 << "" << "" << "ヒ" << "" << QStringList{"A1", "A2", "A3", "A4"} << true;
        // The price condition applies only to kind 2. For kind 3 it is ignored, and the name alone
        // selects 001 and 003.
        QTest::newRow("price only for kind 2") << 3 << "山田" << "" << "" << "5" << QStringList{"001", "003"} << true;
        // Kinds 1 and 5 have no table in the fixture, kind 4 has an empty table, and 9 is no kind.
        // All four give no value.
        QTest::newRow("customer master missing") << 1 << "" << "" << "" << "" << QStringList{} << false;
        QTest::newRow("department master without rows") << 4 << "" << "" << "" << "" << QStringList{} << false;
        QTest::newRow("supplier master missing") << 5 << "" << "" << "" << "" << QStringList{} << false;
        QTest::newRow("no such kind") << 9 << "" << "" << "" << "" << QStringList{} << false;
    }

    void filters()
    {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, number);
        QFETCH(QString, kana);
        QFETCH(QString, price);
        QFETCH(QStringList, numbers);
        QFETCH(bool, listed);
        // The braces fill the conditions in the order name, number, kana, price.
        const auto rows = find_master_records(kind, {name, number, kana, price});
        QCOMPARE(rows.has_value(), listed);
        QStringList got;
        // value_or turns "no value" into an empty list, so the number comparison below also holds
        // for the unlisted rows.
        for (const MasterRecord& r : rows.value_or(std::vector<MasterRecord>{}))
            got << r.number;
        QCOMPARE(got, numbers);
    }

    void recordFields()
    {
        // value() throws std::bad_optional_access if the search gives no value, which fails the
        // test. Only row 24 contains "鈴木".
        const auto rows = find_master_records(3, {QStringLiteral("鈴木"), {}, {}, {}}).value();
        QCOMPARE(rows.size(), size_t(1));
        QCOMPARE(rows[0].number, QStringLiteral("100"));
        QCOMPARE(rows[0].name, QStringLiteral("鈴木　一"));
        // The system number comes back as text, "10", not as a number.
        QCOMPARE(rows[0].systemNo, QStringLiteral("10"));
    }

    void letterModes_data()
    {
        QTest::addColumn<int>("rowHead");
        QTest::addColumn<QStringList>("cycle"); // letters for modes 0..3, then 0 again

        // Five ideographic spaces: the letters shown when a mode has nothing in that row.
        const QString blank = QStringLiteral("　　　　　");
        QTest::newRow("は") << 6 << QStringList{"はひふへほ", "ばびぶべぼ", "ぱぴぷぺぽ", blank, "はひふへほ"};
        // In the fourth mode, only the first and fourth slots hold a letter and the others are
        // blank.
        QTest::newRow("か") << 2 << QStringList{"かきくけこ", "がぎぐげご", blank, "ヵ　　ヶ　", "かきくけこ"};
        QTest::newRow("や") << 8 << QStringList{"やゆよ　　", blank, blank, "ゃゅょ　　", "やゆよ　　"};
        QTest::newRow("わ") << 10 << QStringList{"わをんー・", blank, blank, "ゎ　　　　", "わをんー・"};
        // Row head 0 selects no row, so every mode yields blanks.
        QTest::newRow("none chosen") << 0 << QStringList{blank, blank, blank, blank, blank};
    }

    void letterModes()
    {
        QFETCH(int, rowHead);
        QFETCH(QStringList, cycle);
        const QStringList names{"通常", "濁音", "半濁音", "小文字", "通常"};
        int mode = 0;
        // The loop takes five steps over four modes, so the last step checks that next_picker_mode
        // wraps from the fourth mode back to mode 0, with mode 0's letters and name.
        for (int i = 0; i < cycle.size(); ++i) {
            QCOMPARE(picker_letters(rowHead, mode), cycle[i]);
            QCOMPARE(picker_mode_name(mode), names[i]);
            mode = next_picker_mode(mode);
        }
    }

    void pickedKana_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("kana");
        QTest::newRow("voiced") << "が" << "ガ";
        // A small hiragana letter becomes the matching small katakana letter.
        QTest::newRow("small") << "ゎ" << "ヮ";
        // A letter that is already katakana is returned as it is, and so is the long mark in the
        // next row.
        QTest::newRow("katakana stays") << "ヶ" << "ヶ";
        QTest::newRow("long mark") << "ー" << "ー";
        // An empty slot (an ideographic space) yields empty text rather than a character.
        QTest::newRow("empty slot") << "　" << "";
    }

    void pickedKana()
    {
        QFETCH(QString, letter);
        QFETCH(QString, kana);
        QCOMPARE(picker_kana(letter), kana);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestMasterSearchRules)
#include "test_master_search_rules.moc"
