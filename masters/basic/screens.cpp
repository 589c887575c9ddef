/*
 * Registers the four basic master screens with the screen registry by name, each factory creating
 * a new widget whenever it is called.
 */
#include "masters/basic/screens.h"

#include "masters/basic/mst_00.h"
#include "masters/basic/mst_kihon.h"
#include "masters/basic/mst_kyuka.h"
#include "masters/basic/mst_syain.h"
#include "platform/screen_registry.h"

void registerBasicMasterScreens(ScreenRegistry& registry)
{
    registry.registerForm(QStringLiteral("mst_00"), [] { return new mst_00; });
    registry.registerForm(QStringLiteral("mst_kihon"), [] { return new mst_kihon; });
    registry.registerForm(QStringLiteral("mst_syain"), [] { return new mst_syain; });
    registry.registerForm(QStringLiteral("mst_kyuka"), [] { return new mst_kyuka; });
}
