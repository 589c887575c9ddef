#pragma once

#include <QColor>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

class QLineEdit;
class QWidget;

// Whether losing the focus ends a field's turn: the window losing its
// activation, or a popup opening over the field (a chooser's list taking the
// focus included), does not.
bool leavesField(Qt::FocusReason reason);

// The input fields of a screen: a field given to highlight() turns light
// blue and selects its whole text when it gets the focus and goes back to
// the window colour when it loses it; Enter and the back keys move the focus
// as the screen sets them. The screen keeps one per set of rules.
class FieldFocus : public QObject {
    Q_OBJECT
public:
    enum BackKey { BackOnUp = 0x1, BackOnLeft = 0x2 };
    Q_DECLARE_FLAGS(BackKeys, BackKey)

    // RGB(240,240,255), the background of a field that has the focus.
    static QColor focusColour() { return QColor(240, 240, 255); }

    explicit FieldFocus(QObject* parent = nullptr);

    void highlight(QWidget* field);
    // Enter in from moves the focus to to.
    void onEnter(QWidget* from, QWidget* to);
    // A back key in from moves the focus to to. Left moves only while the
    // caret stands at the start with nothing selected, or while text is
    // selected; otherwise it moves the caret.
    void onBack(QWidget* from, QWidget* to);
    void setBackKeys(BackKeys keys) { backKeys_ = keys; }
    // Enter goes to the next field, the back keys to the previous one.
    void chain(const QList<QWidget*>& fields);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void forget(QObject* field);

private:
    void watch(QWidget* w);
    QSet<QObject*> highlighted_;
    QSet<QObject*> lit_; // highlighted fields that have their turn
    QHash<QObject*, QPointer<QWidget>> enter_;
    QHash<QObject*, QPointer<QWidget>> back_;
    BackKeys backKeys_ = BackOnUp;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FieldFocus::BackKeys)

// A text box outside the visible part of the form that takes the focus
// before a button acts, so that the field being edited gives up its value
// first. Named "toubotan"; the input method is off.
QLineEdit* makeFocusStop(QWidget* form, int leftTwips = -6090);

// Moves the focus to the stop and lets the pending events run.
void commitToFocusStop(QWidget* stop);
