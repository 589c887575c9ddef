#pragma once

#include <QLineEdit>
#include <QWidget>

#include <array>
#include <functional>

class FieldFocus;
class PictureButton;
class QComboBox;
class QLabel;

// A box that takes only the digits and Backspace from the keyboard. A time
// box shows its time as digits (800) while it has its turn and as a time
// text (8:00) otherwise.
class fir_start_box : public QLineEdit {
    Q_OBJECT
public:
    fir_start_box(bool timeBox, QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool timeBox_;
    bool inTurn_ = false;
};

// The first-start setup: the time bands of the default work type, the first
// day of the attendance month and the printer of the list reports. Its
// register button seeds the installation, starts the program again and
// closes the window, which ends this process. Closing the window by its
// close box ends the program without seeding.
class fir_start : public QWidget {
    Q_OBJECT
public:
    explicit fir_start(QWidget* parent = nullptr);

    // Row 0 早朝勤務, 1 通常勤務, 2 残業.
    std::array<fir_start_box*, 3> st_time {};
    std::array<fir_start_box*, 3> en_time {};
    std::array<fir_start_box*, 3> kyukin_time {};
    std::array<fir_start_box*, 3> kyu_time {};
    std::array<fir_start_box*, 2> atai {}; // 0 month start; 1 (hidden) the chosen printer
    QComboBox* prconb_0 = nullptr;
    PictureButton* botan_1 = nullptr;
    PictureButton* imghelp = nullptr;

    // Starts a program with its arguments; false when it cannot start.
    // Tests replace it.
    std::function<bool(const QString&, const QStringList&)> startProgram;

private:
    void botan_Click();
    void 登録転記処理();
    bool 登録処理();
    QLabel* label(const QString& text, int left, int top, int width, int height);

    FieldFocus* enterWalk_ = nullptr;
};
