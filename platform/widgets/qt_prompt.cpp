/*
 * Implements the program's Prompt interface with modal Qt dialogs: message boxes for telling and
 * asking, an input dialog for text and a file dialog for save paths. Each dialog is parented to
 * the application's active window and runs with exec, so each call blocks until it is closed. The
 * message-box calls differ only in the button labels they pass to showBox, which reports whether
 * the first button was the one chosen. installQtPrompt makes one function-local instance the
 * default.
 */
#include "platform/widgets/qt_prompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon boxIcon(Prompt::Icon icon)
{
    switch (icon) {
    case Prompt::Icon::Information:
        return QMessageBox::Information;
    case Prompt::Icon::Warning:
        return QMessageBox::Warning;
    case Prompt::Icon::Critical:
        return QMessageBox::Critical;
    case Prompt::Icon::Question:
        return QMessageBox::Question;
    case Prompt::Icon::None:
        break;
    }
    // Icon::None, and any value the switch does not name, gives a box without an icon.
    return QMessageBox::NoIcon;
}

// Shows a box with the given buttons; true when the first one was chosen.
bool showBox(const QString& text, const QString& title, Prompt::Icon icon, const QString& first,
             const QString& second)
{
    QMessageBox box(boxIcon(icon), title, text, QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton* a = box.addButton(first, QMessageBox::AcceptRole);
    // An empty second label leaves a one-button box, which is what tell asks for.
    if (!second.isEmpty())
        box.addButton(second, QMessageBox::RejectRole);
    box.setDefaultButton(a);
    box.exec();
    // Anything but the first button being the one clicked gives false.
    return box.clickedButton() == a;
}

std::optional<QString> inputBox(const QString& text, const QString& title, const QString& initial, bool masked)
{
    QInputDialog dlg(QApplication::activeWindow());
    dlg.setWindowTitle(title);
    dlg.setLabelText(text);
    dlg.setTextValue(initial);
    dlg.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("キャンセル"));
    // Cancel gives nullopt, which a caller can tell apart from an empty text that was confirmed.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

} // namespace

void installQtPrompt()
{
    // A function-local static lives to the end of the program, so the pointer handed to
    // setDefaultPrompt stays valid; a second call reuses the same instance.
    static QtPrompt qtPrompt;
    setDefaultPrompt(&qtPrompt);
}

void QtPrompt::tell(const QString& text, const QString& title, Icon icon)
{
    showBox(text, title, icon, QStringLiteral("OK"), QString());
}

bool QtPrompt::ask(const QString& text, const QString& title, Icon icon)
{
    return showBox(text, title, icon, QStringLiteral("はい"), QStringLiteral("いいえ"));
}

bool QtPrompt::okCancel(const QString& text, const QString& title, Icon icon)
{
    return showBox(text, title, icon, QStringLiteral("OK"), QStringLiteral("キャンセル"));
}

std::optional<QString> QtPrompt::input(const QString& text, const QString& title, const QString& initial)
{
    return inputBox(text, title, initial, false);
}

std::optional<QString> QtPrompt::inputMasked(const QString& text, const QString& title)
{
    return inputBox(text, title, QString(), true);
}

QString QtPrompt::savePath(const SaveRequest& r)
{
    QFileDialog d(QApplication::activeWindow(), r.title, r.initialFolder, r.filter);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setDefaultSuffix(r.defaultExtension);
    d.setOption(QFileDialog::DontConfirmOverwrite); // an existing file is replaced without a question
    // A cancelled dialog, or one with nothing selected, gives an empty string.
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return {};
    // Only the first selected file is used; AnyFile mode lets the user give a name that does not
    // exist yet.
    return d.selectedFiles().constFirst();
}
