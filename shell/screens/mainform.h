#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class PictureButton;
class QLabel;
class QMdiArea;
class QWidget;

// The main window: the parent of every child screen and the owner of the
// menu. Screens are reached by form name through screens().
class mainform : public QMainWindow {
    Q_OBJECT
public:
    explicit mainform(QWidget* parent = nullptr);
    ~mainform() override;

    // Screens a menu click closes (the holiday-kind master stays open), and
    // the screens the exit closes.
    static const QStringList& menuCloseList();
    static const QStringList& exitCloseList();

    // The exit backup, run when the main window closes after the question.
    static void setExitBackup(std::function<void()> backup);

    // "end" once the exit button's question was answered Yes.
    const QString& tag() const { return tag_; }

    QMdiArea* mdiArea() const { return mdi_; }
    QLabel* win_flg = nullptr; // server lock mark

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void midasi_Click(int index);
    void closeScreens(const QStringList& forms);

    QWidget* mainpic = nullptr;  // menu bar
    QWidget* Picture1 = nullptr; // status bar
    std::array<PictureButton*, 6> midasi{}; // 1..5
    QMdiArea* mdi_ = nullptr;
    QString tag_;
};
