/*
 * Holds the fixed layout of the four record kinds the import handles. It is built once on first
 * call and returned by reference, and its order sets the import order: 51 syumei, 52 kinjisyu, 53
 * kinnisu, 54 kyumei.
 */
#include "reception/record_layout.h"

namespace reception {

const std::vector<RecordKind>& recordKinds()
{
    // Each entry reads column, queue field, text flag, key flag and optional constant. syumei's
    // データー区分 reads no queue field and holds 51, and its rows are replaced per 社員システム番号 and 出社日.
    // kyumei's trailing 4 makes a record whose field 4 is 0 only delete its key's rows.
    static const std::vector<RecordKind> kinds = {
        {51, "syumei",
         {
             {"データー区分", 0, false, false, 51},
             {"伝票区分", 2, false, false},
             {"データー作成日時", 3, true, false},
             {"データー最終更新日時", 4, true, false},
             {"社員番号", 5, true, false},
             {"社員システム番号", 6, false, true},
             {"社員名", 7, true, false},
             {"出勤管理番号", 8, false, false},
             {"出社日", 9, false, true},
             {"出社時間", 10, false, false},
             {"退社日", 11, false, false},
             {"退社時間", 12, false, false},
             {"休憩時間", 13, false, false},
             {"勤務時間", 14, false, false},
             {"備考", 15, true, false},
         }},
        {52, "kinjisyu",
         {
             {"年月日", 2, false, true},
             {"社員システム番号", 3, false, true},
             {"勤務種類", 4, false, true},
             {"時間", 5, false, false},
             {"システム管理用", 6, false, false},
         }},
        {53, "kinnisu",
         {
             {"年月", 2, false, true},
             {"社員システム番号", 3, false, true},
             {"システム番号", 4, false, true},
             {"休暇残業", 5, false, true},
             {"日数１", 6, false, false},
             {"日数２", 7, false, false},
             {"日数３", 8, false, false},
         }},
        {54, "kyumei",
         {
             {"年月日", 2, false, true},
             {"社員システム番号", 3, false, true},
             {"システム番号", 4, false, false},
             {"休暇名", 5, true, false},
             {"休出", 6, false, false},
         },
         4},
    };
    return kinds;
}

} // namespace reception
