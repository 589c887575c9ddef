#pragma once

#include "platform/tree_files.h"
#include "platform/value.h"

#include <QString>

#include <array>

// Process-wide variables of the attendance program. Start-up fills them;
// they live until the process ends.
struct SharedState {
    // Folders
    QString server_root; // holds comdata/
    QString local_root;  // holds the program folder

    QString data_version; // korundelバージョン the data is brought to

    // Settings read at start-up
    int server_mode = 0;   // 0 stand-alone, 1 and 2 networked
    int net_info_flag = 0; // 1: the information window downloads the news
    int era_display = 0;   // 0 western years, 1 era years
    QString server_name;   // host of the lock server
    Value forward_days;    // kihon 先付け日付
    int month_start_day = 1;

    // Era table, element 0 the newest era
    std::array<Value, 6> era_start;
    std::array<Value, 6> era_end;
    std::array<Value, 6> era_name;
    std::array<Value, 6> era_offset;

    // Results of shared routines
    int lock_state = 0;
    int server_result = 0;
    QString master_search_result;
    std::array<QString, 8> lookup_result; // [1]..[7]; [0] unused
    int chosen_report_no = 0;
    Value last_completed_date; // yyyymmdd; only complete_date_input uses it
};

SharedState& shared();

// The tree of this run: the shared roots and the deployment file's password.
TreeFiles treeFiles();
