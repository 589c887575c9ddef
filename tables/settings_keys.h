#pragma once

#include <QString>

// The settings tables hold rows of ("項目名", "データ"). Every key the
// programs read or write is named here once, with the table that holds it.
namespace settings_keys {

inline constexpr char kLosystem[] = "losystem"; // losys.mdb of this PC
inline constexpr char kKihon[] = "kihon";       // comsys.mdb, shared by every PC
inline constexpr char kSyuKihon[] = "syu_kihon"; // syudata.mdb

struct Key {
    const char* table;
    const char* name;

    QString tableName() const { return QString::fromUtf8(table); }
    QString keyName() const { return QString::fromUtf8(name); }
};

// losystem
inline constexpr Key kServerRoot{kLosystem, "サーバーＰＣ"}; // folder with comdata/, or the default marker
inline constexpr Key kLocalRoot{kLosystem, "ローカルＰＣ"};  // folder with ridavi700/, or the default marker
inline constexpr Key kUsage{kLosystem, "使用区分"};          // 0 stand-alone, 1 and 2 networked
inline constexpr Key kShareUser{kLosystem, "winユーザー名"};
inline constexpr Key kSharePassword{kLosystem, "winパスワード"};
inline constexpr Key kNetInfo{kLosystem, "ネット情報"}; // "1": the news is fetched
inline constexpr Key kPrinter{kLosystem, "プリンター１"};
inline constexpr Key kPrinterAdjustY{kLosystem, "プリンター１Ｙ"}; // millimetres
inline constexpr Key kPrinterAdjustX{kLosystem, "プリンター１Ｘ"}; // millimetres
inline constexpr Key kBreakHandling{kLosystem, "休憩時間処理"};   // "1": 実働勤務時間 is chosen
inline constexpr Key kEmployeeOrder{kLosystem, "社員MLソート"};   // "0" registration order, else number order

// kihon
inline constexpr Key kEraDisplay{kKihon, "和西暦表示"};
inline constexpr Key kLockServer{kKihon, "サーバー名"}; // host of the lock server
inline constexpr Key kForwardDays{kKihon, "先付け日付"};
inline constexpr Key kMonthStart{kKihon, "月初日付"}; // 1 to 31

// syu_kihon
inline constexpr Key kDataVersion{kSyuKihon, "korundelバージョン"};

} // namespace settings_keys
