#pragma once

class QWidget;

// Opens the help start page in the desktop's browser.
void open_help_index();
// Opens the help page of the calling screen.
void open_form_help(const QWidget& form);
