#pragma once

#include "platform/value.h"

#include <QString>

#include <vector>

// Master kinds 1 to 5 of the search, all tables of comsys.mdb.
struct MasterKind {
    int kind;
    const char* heading;
    const char* table;
    const char* numberField;
    const char* nameField;
    const char* kanaField;
    const char* priceField; // nullptr: no price condition
};
// nullptr for a kind outside 1 to 5.
const MasterKind* master_kind(int kind);

// Typed conditions; an empty text sets no condition.
struct SearchConditions {
    QString name;
    QString number;
    QString kana;
    QString price; // kind 2 only
};

struct MasterRecord {
    QString number;
    QString name;
    QString systemNo;
};

// Records of the kind that satisfy every condition, by システム番号. Texts
// match literally, anywhere in the field, ignoring letter case and width; the
// price must equal the typed number. A table missing from comsys.mdb gives
// no records.
std::vector<MasterRecord> find_master_records(int kind, const SearchConditions& conditions);

// Kana picker: the five letters of a row head (1 あ .. 10 わ, 0 none) in a
// letter mode (0 通常, 1 濁音, 2 半濁音, 3 小文字); "　" marks an empty slot.
QString picker_letters(int rowHead, int mode);
QString picker_mode_name(int mode);
int next_picker_mode(int mode);
// A picked letter as the kana box takes it: full-width katakana, blanks removed.
QString picker_kana(const QString& letter);

// Shows the search dialog for a kind (its text "1" to "5") and waits for it;
// returns the picked number, "" when it closed without a pick.
QString run_master_search(const Value& kind);
