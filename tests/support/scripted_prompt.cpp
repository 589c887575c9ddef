/*
 * Two Prompt implementations for tests. Each installs itself with setPrompt when constructed and
 * clears it when destroyed. ScriptedPrompt keeps a queue of expected boxes, built with chained
 * expect calls. Each box that appears is logged, then checked against the front step for kind and
 * text, and that step's scripted answer is returned. TellLog accepts only tell boxes and logs
 * them; any question, input or save dialog fails the test.
 */
#include "tests/support/scripted_prompt.h"

#include <QTest>

ScriptedPrompt::ScriptedPrompt()
{
    setPrompt(this);
}

ScriptedPrompt::~ScriptedPrompt()
{
    setPrompt(nullptr);
    // Steps left at destruction mean the code showed fewer boxes than scripted. Only the first
    // missing one is named.
    if (!steps_.empty())
        QTest::qFail(qPrintable(QStringLiteral("prompt expected but not shown: ") + steps_.front().textPart),
                     __FILE__, __LINE__);
}

ScriptedPrompt& ScriptedPrompt::expectTell(const QString& t)
{
    steps_.push_back({Kind::Tell, t, true, false, QString()});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::expectAsk(const QString& t, bool yes)
{
    steps_.push_back({Kind::Ask, t, yes, false, QString()});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::expectOkCancel(const QString& t, bool ok)
{
    steps_.push_back({Kind::OkCancel, t, ok, false, QString()});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::expectInput(const QString& t, std::optional<QString> typed)
{
    // A nullopt typed value scripts a cancelled input box; the typed text is then left empty.
    steps_.push_back({Kind::Input, t, true, !typed.has_value(), typed.value_or(QString())});
    return *this;
}

ScriptedPrompt& ScriptedPrompt::expectInputMasked(const QString& t, std::optional<QString> typed)
{
    steps_.push_back({Kind::InputMasked, t, true, !typed.has_value(), typed.value_or(QString())});
    return *this;
}

ScriptedPrompt::Step ScriptedPrompt::take(Kind kind, const QString& text, const QString& title)
{
    // The box is logged before it is checked, so shown() also lists an unexpected box.
    shown_ << title + u'|' + text;
    // A box matches when it has the front step's kind and its text contains the step's text part.
    // For example, a text part "delete" matches "Really delete 3 rows?".
    if (steps_.empty() || steps_.front().kind != kind || !text.contains(steps_.front().textPart)) {
        const QString msg = QStringLiteral("unexpected prompt: %1 | %2").arg(title, text);
        QTest::qFail(qPrintable(msg), __FILE__, __LINE__);
        // On a mismatch the queued step stays in place. The returned step has yes false and cancel
        // true, so ask and okCancel answer no and input boxes report a cancel, while qFail records
        // the failure.
        return {kind, QString(), false, true, QString()};
    }
    Step s = steps_.front();
    steps_.pop_front();
    return s;
}

void ScriptedPrompt::tell(const QString& text, const QString& title, Icon)
{
    take(Kind::Tell, text, title);
}

bool ScriptedPrompt::ask(const QString& text, const QString& title, Icon)
{
    return take(Kind::Ask, text, title).yes;
}

bool ScriptedPrompt::okCancel(const QString& text, const QString& title, Icon)
{
    return take(Kind::OkCancel, text, title).yes;
}

std::optional<QString> ScriptedPrompt::input(const QString& text, const QString& title, const QString&)
{
    const Step s = take(Kind::Input, text, title);
    return s.cancel ? std::nullopt : std::optional<QString>(s.typed);
}

std::optional<QString> ScriptedPrompt::inputMasked(const QString& text, const QString& title)
{
    const Step s = take(Kind::InputMasked, text, title);
    return s.cancel ? std::nullopt : std::optional<QString>(s.typed);
}

std::function<QString(const SaveRequest&)>& ScriptedPrompt::saveDialog()
{
    // A function-local static, so the save-dialog handler outlives each ScriptedPrompt until a
    // test replaces or clears it.
    static std::function<QString(const SaveRequest&)> dialog;
    return dialog;
}

QString ScriptedPrompt::savePath(const SaveRequest& request)
{
    // An empty std::function means no handler was set.
    if (!saveDialog()) {
        QTest::qFail("unexpected save dialog", __FILE__, __LINE__);
        return {};
    }
    return saveDialog()(request);
}

TellLog::TellLog()
{
    setPrompt(this);
}

TellLog::~TellLog()
{
    setPrompt(nullptr);
}

void TellLog::tell(const QString& text, const QString& title, Icon)
{
    shown_ << title + u'|' + text;
}

void TellLog::refuse(const QString& text, const QString& title)
{
    shown_ << title + u'|' + text;
    // The refused box is logged too, so shown() still lists what appeared.
    QTest::qFail(qPrintable(QStringLiteral("unexpected question: %1 | %2").arg(title, text)), __FILE__, __LINE__);
}

bool TellLog::ask(const QString& text, const QString& title, Icon)
{
    refuse(text, title);
    return false;
}

bool TellLog::okCancel(const QString& text, const QString& title, Icon)
{
    refuse(text, title);
    return false;
}

std::optional<QString> TellLog::input(const QString& text, const QString& title, const QString&)
{
    refuse(text, title);
    return std::nullopt;
}

std::optional<QString> TellLog::inputMasked(const QString& text, const QString& title)
{
    refuse(text, title);
    return std::nullopt;
}

QString TellLog::savePath(const SaveRequest& request)
{
    // The request's title is logged as the text, with "save dialog" as the title.
    refuse(request.title, QStringLiteral("save dialog"));
    return {};
}
