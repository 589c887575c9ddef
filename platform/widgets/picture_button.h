#pragma once

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

// A picture used as a button: the normal picture, and the pressed one (the
// file name with "_b" before the extension) while the mouse button is down or
// while a linked focus stop holds the focus. Clicked when the mouse button is
// released over it. It never takes the focus. A picture that cannot be loaded
// shows the button's text instead.
class PictureButton : public QWidget {
    Q_OBJECT
public:
    explicit PictureButton(QWidget* parent = nullptr);

    // Loads fileName from dir and, with withPressed, its pressed picture; both
    // names are matched ignoring case.
    void setPicture(const QString& dir, const QString& fileName, bool withPressed = true);
    // "zen_end.BMP" -> "zen_end_b.BMP".
    static QString pressedFileName(const QString& fileName);

    QString text() const { return text_; }
    void setText(const QString& t);

    bool hasPicture() const { return !normal_.isNull(); }
    bool showsPressed() const { return pressedShown_; }

    // The pressed picture shows while stop has the focus.
    void linkFocusStop(QWidget* stop);

    QSize sizeHint() const override;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPressed(bool pressed);
    QPixmap normal_;
    QPixmap pressed_;
    QString text_;
    bool pressedShown_ = false;
    bool mouseDown_ = false;
    QPointer<QWidget> stop_;
};

