#pragma once

class QWidget;

// The button bar of a child screen stays 300 twips above the form's bottom
// edge, but never higher than 4605 twips from the top. Twips in, twips out.
// The same rule keeps a bar at the right edge when given widths.
int bottomBarTop(int formHeight, int barHeight);

// Moves bar to bottomBarTop() of its parent's inner height.
void placeBottomBar(QWidget* bar);
