#pragma once

#include "platform/value.h"

// Copies named fields of the first row of a comsys.mdb table whose key field
// equals the key value (blanks at both ends removed) into
// shared().lookup_result[1..7], as texts. All seven are emptied first;
// field_1, field_3 and field_2 are always read when a row is found, field_4
// to field_7 only when not empty. Blank table, key field or key value, or
// seven blank field names: nothing is opened. A table or field that does
// not exist throws DbError.
void lookup_comsys_row(const Value& table, const Value& key_field, const Value& key_value, const Value& field_4,
                       const Value& field_5, const Value& field_6, const Value& field_7, const Value& field_1,
                       const Value& field_3, const Value& field_2);
