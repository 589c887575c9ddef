/*
 * Registers the work-kind, work-time and employee work-type master screens and the first-start
 * screen, each under its form name with a factory that creates the widget.
 */
#include "masters/worktime/screens/screens.h"

#include "masters/worktime/screens/fir_start.h"
#include "masters/worktime/screens/mst_kinjikan.h"
#include "masters/worktime/screens/mst_kinsyu.h"
#include "masters/worktime/screens/mst_kintype.h"
#include "platform/widgets/screen_registry.h"

void registerWorktimeScreens(ScreenRegistry& registry)
{
    registry.registerForm(QStringLiteral("mst_kinsyu"), [] { return new mst_kinsyu; });
    registry.registerForm(QStringLiteral("mst_kinjikan"), [] { return new mst_kinjikan; });
    registry.registerForm(QStringLiteral("mst_kintype"), [] { return new mst_kintype; });
    // Only fir_start is registered as a top-level kind.
    registry.registerForm(QStringLiteral("fir_start"), [] { return new fir_start; }, ScreenRegistry::Kind::TopLevel);
}
