#include "masters/worktime/screens/screens.h"

#include "masters/worktime/screens/fir_start.h"
#include "platform/widgets/screen_registry.h"

void registerWorktimeScreens(ScreenRegistry& registry)
{
    registry.registerForm(QStringLiteral("fir_start"), [] { return new fir_start; }, ScreenRegistry::Kind::TopLevel);
}
