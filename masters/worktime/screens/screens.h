#pragma once

class ScreenRegistry;

// The screens of the work-kind and work-time masters and the first-start
// setup, by form name.
void registerWorktimeScreens(ScreenRegistry& registry);
