#pragma once

#include "platform/prompt.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>

// Answers prompts from a script, in order; an unexpected box fails the test.
class ScriptedPrompt : public Prompt {
public:
    enum class Kind { Tell, Ask, OkCancel, Input, InputMasked };

    struct Step {
        Kind kind;
        QString textPart; // the box's text must contain this
        bool yes = true;  // answer of ask/okCancel
        bool cancel = false; // input boxes: cancelled
        QString typed;       // input boxes: the typed text
    };

    ScriptedPrompt();  // installs itself
    ~ScriptedPrompt() override; // uninstalls; fails when steps are left

    ScriptedPrompt& expectTell(const QString& textPart);
    ScriptedPrompt& expectAsk(const QString& textPart, bool yes);
    ScriptedPrompt& expectOkCancel(const QString& textPart, bool ok);
    ScriptedPrompt& expectInput(const QString& textPart, std::optional<QString> typed);
    ScriptedPrompt& expectInputMasked(const QString& textPart, std::optional<QString> typed);

    // Every box shown so far, as "title|text".
    const QStringList& shown() const { return shown_; }
    bool done() const { return steps_.empty(); }

    void tell(const QString& text, const QString& title, Icon icon) override;
    bool ask(const QString& text, const QString& title, Icon icon) override;
    bool okCancel(const QString& text, const QString& title, Icon icon) override;
    std::optional<QString> input(const QString& text, const QString& title, const QString& initial) override;
    std::optional<QString> inputMasked(const QString& text, const QString& title) override;
    // Answered by saveDialog(); a save dialog without one fails the test.
    QString savePath(const SaveRequest& request) override;

    // The stand-in of the save dialog, kept across prompts.
    static std::function<QString(const SaveRequest&)>& saveDialog();

private:
    Step take(Kind kind, const QString& text, const QString& title);
    std::deque<Step> steps_;
    QStringList shown_;
};

// Keeps every message box shown, as "title|text", for a step whose boxes are
// checked after it; any other kind of box fails the test.
class TellLog : public Prompt {
public:
    TellLog();  // installs itself
    ~TellLog() override; // uninstalls

    const QStringList& shown() const { return shown_; }

    void tell(const QString& text, const QString& title, Icon icon) override;
    bool ask(const QString& text, const QString& title, Icon icon) override;
    bool okCancel(const QString& text, const QString& title, Icon icon) override;
    std::optional<QString> input(const QString& text, const QString& title, const QString& initial) override;
    std::optional<QString> inputMasked(const QString& text, const QString& title) override;
    QString savePath(const SaveRequest& request) override;

private:
    void refuse(const QString& text, const QString& title);
    QStringList shown_;
};
