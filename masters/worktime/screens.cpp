/*
 * Registers the first-start screen under the name fir_start as a top-level form, with a factory
 * that builds a new instance each time.
 */
#include "masters/worktime/screens.h"

#include "masters/worktime/fir_start.h"
#include "platform/screen_registry.h"

void registerWorktimeScreens(ScreenRegistry& registry)
{
    registry.registerForm(QStringLiteral("fir_start"), [] { return new fir_start; }, ScreenRegistry::Kind::TopLevel);
}
