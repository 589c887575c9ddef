#pragma once

#include "platform/value.h"

#include <QString>

#include <optional>
#include <vector>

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
// price must equal the typed number. Nothing when the table has no rows or
// is missing from comsys.mdb (the suite's other masters).
std::optional<std::vector<MasterRecord>> find_master_records(int kind, const SearchConditions& conditions);

// The heading of a master kind ("社員マスター"), "" outside 1 to 5.
QString master_kind_heading(int kind);

// Kana picker: the five letters of a row head (1 あ .. 10 わ, 0 none) in a
// letter mode (0 通常, 1 濁音, 2 半濁音, 3 小文字); "　" marks an empty slot.
QString picker_letters(int rowHead, int mode);
QString picker_mode_name(int mode);
int next_picker_mode(int mode);
// A picked letter as the kana box takes it: full-width katakana, blanks removed.
QString picker_kana(const QString& letter);
