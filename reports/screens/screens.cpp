/*
 * Registers the report menu and the report screen with the registry under their form names, each
 * made by a lambda that returns a new instance.
 */
#include "reports/screens/screens.h"

#include "platform/widgets/screen_registry.h"
#include "reports/screens/syu_00.h"
#include "reports/screens/syu_01.h"

void registerReportScreens(ScreenRegistry& registry)
{
    registry.registerForm(QStringLiteral("syu_00"), [] { return new syu_00; });
    registry.registerForm(QStringLiteral("syu_01"), [] { return new syu_01; });
}
