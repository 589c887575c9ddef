#pragma once

class ScreenRegistry;

// Registers the master menu, the employee master, the basic settings and the
// holiday-kind master as child forms.
void registerBasicMasterScreens(ScreenRegistry& registry);
