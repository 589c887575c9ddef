#pragma once

#include <QString>

#include <optional>

class QWidget;

// Every message box, question and input box goes through this interface so
// that tests can answer them.
class Prompt {
public:
    enum class Icon { None, Information, Warning, Critical, Question };

    virtual ~Prompt() = default;
    virtual void tell(const QString& text, const QString& title, Icon icon = Icon::None) = 0;
    // はい / いいえ: true for はい.
    virtual bool ask(const QString& text, const QString& title, Icon icon = Icon::Question) = 0;
    // OK / キャンセル: true for OK.
    virtual bool okCancel(const QString& text, const QString& title, Icon icon = Icon::None) = 0;
    // Input box: the typed text, nothing when cancelled.
    virtual std::optional<QString> input(const QString& text, const QString& title,
                                         const QString& initial = QString()) = 0;
    // As input(), the typed characters masked.
    virtual std::optional<QString> inputMasked(const QString& text, const QString& title) = 0;
};

// The process's prompt: the Qt boxes unless a test installed its own.
Prompt& prompt();
// Installs a prompt (not owned); nullptr goes back to the Qt boxes.
void setPrompt(Prompt* p);

// Message boxes with Japanese buttons, parented to the active window.
class QtPrompt : public Prompt {
public:
    void tell(const QString& text, const QString& title, Icon icon) override;
    bool ask(const QString& text, const QString& title, Icon icon) override;
    bool okCancel(const QString& text, const QString& title, Icon icon) override;
    std::optional<QString> input(const QString& text, const QString& title, const QString& initial) override;
    std::optional<QString> inputMasked(const QString& text, const QString& title) override;
};
