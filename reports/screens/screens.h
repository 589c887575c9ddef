#pragma once

class ScreenRegistry;

// The report menu syu_00 and the report screen syu_01.
void registerReportScreens(ScreenRegistry& registry);
