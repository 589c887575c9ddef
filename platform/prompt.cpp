/*
 * Keeps the process's current Prompt for messages and questions. prompt() returns the one set by
 * setPrompt, else the one from setDefaultPrompt, else a built-in prompt that writes to stderr and
 * declines every question. The set prompts are only pointed to, so their owners must keep them
 * alive while they are set, or reset them to null.
 */
#include "platform/prompt.h"

#include "platform/db.h"

#include <cstdio>

namespace {

Prompt* g_prompt = nullptr;
Prompt* g_default = nullptr;

// Without a window system: the text goes to stderr, every question is declined.
class DecliningPrompt : public Prompt {
public:
    void tell(const QString& text, const QString& title, Icon) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    }
    bool ask(const QString& text, const QString& title, Icon icon) override
    {
        tell(text, title, icon);
        return false;
    }
    bool okCancel(const QString& text, const QString& title, Icon icon) override
    {
        tell(text, title, icon);
        return false;
    }
    std::optional<QString> input(const QString& text, const QString& title, const QString&) override
    {
        tell(text, title, Icon::None);
        return std::nullopt;
    }
    std::optional<QString> inputMasked(const QString& text, const QString& title) override
    {
        tell(text, title, Icon::None);
        return std::nullopt;
    }
    QString savePath(const SaveRequest&) override { return {}; }
};

} // namespace

Prompt& prompt()
{
    static DecliningPrompt declining;
    if (g_prompt)
        return *g_prompt;
    return g_default ? *g_default : declining;
}

void setPrompt(Prompt* p)
{
    g_prompt = p;
}

void setDefaultPrompt(Prompt* p)
{
    g_default = p;
}

void tellFailure(const QString& what, const DbError& error)
{
    // The message is the caller's text, a blank line, the failing file and then the error message,
    // shown with a warning icon.
    prompt().tell(what + QStringLiteral("\n\n") + error.file() + QStringLiteral("\n") + error.message(),
                  QStringLiteral("データベースエラー"), Prompt::Icon::Warning);
}
