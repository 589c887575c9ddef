/*
 * Gives input fields a focus colour, whole-text selection on entry, and Enter and back-key jumps
 * between fields, all through one FieldFocus event filter on each watched widget. highlight(),
 * onEnter() and onBack() record the widget in sets and maps keyed by object and install the
 * filter. A widget's destroyed signal removes it from all of them. lit_ tracks which highlighted
 * fields currently show the colour, so repeated focus-ins and passing focus-outs leave the colour
 * alone. A separate focus-stop helper lets a button pull the focus off the edited field before it
 * acts.
 */
#include "platform/widgets/field_focus.h"

#include "platform/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

bool leavesField(Qt::FocusReason reason)
{
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    // A chooser's list that pops up may take the focus with another reason
    // (on X11 the first time it shows); the focus is already there.
    const QWidget* to = QApplication::focusWidget();
    // With no focus widget at all, the field counts as left.
    return !to || to->window()->windowType() != Qt::Popup;
}

namespace {

QLineEdit* lineEditOf(QObject* o)
{
    if (auto* le = qobject_cast<QLineEdit*>(o))
        return le;
    if (auto* cb = qobject_cast<QComboBox*>(o))
        return cb->lineEdit();
    return nullptr;
}

void setBase(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Base, c);
    w->setPalette(p);
}

} // namespace

FieldFocus::FieldFocus(QObject* parent) : QObject(parent) {}

void FieldFocus::watch(QWidget* w)
{
    // A widget given to several setters still ends with one filter and one destroyed connection.
    w->removeEventFilter(this);
    w->installEventFilter(this);
    connect(w, &QObject::destroyed, this, &FieldFocus::forget, Qt::UniqueConnection);
}

// Takes a QObject* because it is reached from destroyed; the keys are only compared as pointers,
// never dereferenced.
void FieldFocus::forget(QObject* field)
{
    highlighted_.remove(field);
    lit_.remove(field);
    enter_.remove(field);
    back_.remove(field);
}

void FieldFocus::highlight(QWidget* field)
{
    highlighted_.insert(field);
    watch(field);
}

void FieldFocus::onEnter(QWidget* from, QWidget* to)
{
    enter_.insert(from, to);
    watch(from);
}

void FieldFocus::onBack(QWidget* from, QWidget* to)
{
    back_.insert(from, to);
    watch(from);
}

void FieldFocus::chain(const QList<QWidget*>& fields)
{
    // For fields A, B and C, Enter goes A→B and B→C, and back goes B→A and C→B; the last field's
    // Enter and the first field's back stay unset.
    for (int i = 0; i + 1 < fields.size(); ++i) {
        onEnter(fields[i], fields[i + 1]);
        onBack(fields[i + 1], fields[i]);
    }
}

bool FieldFocus::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        // Coming back to an active window is not a new turn.
        if (highlighted_.contains(watched) && !lit_.contains(watched)) {
            lit_.insert(watched);
            setBase(w, focusColour());
            if (QLineEdit* le = lineEditOf(w)) {
                le->selectAll();
                // A click puts the caret where it lands after the focus came in.
                if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
                    QTimer::singleShot(0, le, [le] {
                        // Deferred to the next event-loop pass; the focus check skips the
                        // selection if the focus left in the meantime.
                        if (le->hasFocus())
                            le->selectAll();
                    });
            }
        }
        break;
    case QEvent::FocusOut:
        // A focus-out to a popup or another window keeps both the colour and the lit_ entry, so
        // the next focus-in neither repaints nor reselects.
        if (lit_.contains(watched) && leavesField(static_cast<QFocusEvent*>(event)->reason())) {
            lit_.remove(watched);
            // Back to the application palette's base colour for this kind of widget.
            setBase(w, QApplication::palette(w).color(QPalette::Base));
        }
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        QWidget* target = nullptr;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // value() gives a null QPointer for an unmapped field or a deleted target, and the key
            // then passes to the widget.
            target = enter_.value(watched);
        } else if (k->key() == Qt::Key_Up && (backKeys_ & BackOnUp)) {
            target = back_.value(watched);
        } else if (k->key() == Qt::Key_Left && (backKeys_ & BackOnLeft)) {
            const QLineEdit* le = lineEditOf(w);
            // A widget with no line edit moves on Left at once.
            if (!le || le->hasSelectedText() || le->cursorPosition() == 0)
                target = back_.value(watched);
        }
        if (target) {
            target->setFocus(Qt::OtherFocusReason);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

QLineEdit* makeFocusStop(QWidget* form, int leftTwips)
{
    auto* stop = new QLineEdit(form);
    stop->setObjectName(QStringLiteral("toubotan"));
    stop->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The left edge is given in twips and converted to pixels; a negative left places the box
    // outside the form's visible area.
    stop->setGeometry(twips::toPixels(leftTwips), 0, 20, 20);
    return stop;
}

void commitToFocusStop(QWidget* stop)
{
    stop->setFocus(Qt::OtherFocusReason);
    // Running the pending events lets the edited field's focus-out handling finish before the
    // caller goes on.
    QCoreApplication::processEvents();
}
