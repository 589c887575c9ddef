#pragma once

#include <QString>

#include <optional>

class DbError;

// A save dialog's question.
struct SaveRequest {
    QString defaultExtension; // a leading "." is dropped
    QString title;            // "" gives "ﾌｧｲﾙを開く"
    QString filter;           // "CSV(*.csv)"
    QString initialFolder;
    // out
    QString chosenPath;   // full path
    QString chosenFolder; // up to and including the separator before the name
    QString fileName;
};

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
    // Save dialog: the chosen file, "" when cancelled.
    virtual QString savePath(const SaveRequest& request) = 0;
};

// The process's prompt: the one installed, else the default one (the
// program's message boxes), else one that writes to stderr and declines.
Prompt& prompt();
// Installs a prompt (not owned); nullptr goes back to the default.
void setPrompt(Prompt* p);
// The program's own boxes (not owned).
void setDefaultPrompt(Prompt* p);

// Tells that `what` failed on a database, naming the file and the database's
// message.
void tellFailure(const QString& what, const DbError& error);

