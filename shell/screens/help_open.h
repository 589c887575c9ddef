#pragma once

class QWidget;

// Makes xdg-open the opener of file pages, with a box naming the page when
// it cannot open one (no browser, no xdg-open). The program calls it once,
// after creating its application object.
void installHelpBrowser();

// Opens the help start page in the desktop's browser.
void open_help_index();
// Opens the help page of the calling screen.
void open_form_help(const QWidget& form);
