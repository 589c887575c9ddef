#pragma once

#include "platform/prompt.h"

// Message boxes with Japanese buttons, parented to the active window.
class QtPrompt : public Prompt {
public:
    void tell(const QString& text, const QString& title, Icon icon) override;
    bool ask(const QString& text, const QString& title, Icon icon) override;
    bool okCancel(const QString& text, const QString& title, Icon icon) override;
    std::optional<QString> input(const QString& text, const QString& title, const QString& initial) override;
    std::optional<QString> inputMasked(const QString& text, const QString& title) override;
    QString savePath(const SaveRequest& request) override;
};

// Makes the Qt boxes the program's default prompt.
void installQtPrompt();
