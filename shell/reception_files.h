#pragma once

#include "tables/reception_files.h"

#include <QStringList>

// Creates every missing reception database below the server root
// (schema::createReceptionFiles with the tree's key).
QStringList create_reception_files();
