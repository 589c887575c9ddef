/*
 * Maps each form name to a factory that builds a new, parentless instance of that form. The names
 * match the object names the forms set and pass to screens().unload.
 */
#include "masters/basic/screens/screens.h"

#include "masters/basic/screens/mst_00.h"
#include "masters/basic/screens/mst_kihon.h"
#include "masters/basic/screens/mst_kyuka.h"
#include "masters/basic/screens/mst_syain.h"
#include "platform/widgets/screen_registry.h"

void registerBasicMasterScreens(ScreenRegistry& registry)
{
    registry.registerForm(QStringLiteral("mst_00"), [] { return new mst_00; });
    registry.registerForm(QStringLiteral("mst_kihon"), [] { return new mst_kihon; });
    registry.registerForm(QStringLiteral("mst_syain"), [] { return new mst_syain; });
    registry.registerForm(QStringLiteral("mst_kyuka"), [] { return new mst_kyuka; });
}
