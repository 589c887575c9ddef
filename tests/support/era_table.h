#pragma once

#include "shell/shared_state.h"

// Fills the shared era arrays as start-up does from the delivered table:
// newest era at index 0, the sixth entry empty.
inline void pinStandardEras()
{
    struct Era {
        const char* name;
        int start;
        int end;
        int offset;
    };
    static const Era newestFirst[] = {
        {"令和", 20190501, 99991231, 2018}, {"平成", 19890108, 20190430, 1988},
        {"昭和", 19261225, 19890107, 1925}, {"大正", 19120730, 19261224, 1911},
        {"明治", 18680125, 19120729, 1867},
    };
    SharedState& s = shared();
    for (size_t i = 0; i < s.era_name.size(); ++i) {
        const bool filled = i < std::size(newestFirst);
        s.era_name[i] = filled ? Value(QString::fromUtf8(newestFirst[i].name)) : Value();
        s.era_start[i] = filled ? Value(newestFirst[i].start) : Value();
        s.era_end[i] = filled ? Value(newestFirst[i].end) : Value();
        s.era_offset[i] = filled ? Value(newestFirst[i].offset) : Value();
    }
}
