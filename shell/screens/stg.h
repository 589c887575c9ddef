#pragma once

#include "platform/value.h"

#include <QWidget>

class QFrame;
class QLabel;

// The start-up window: shows the picture and the version while the start-up
// runs, then opens the first-start setup or the main window and closes.
class stg : public QWidget {
    Q_OBJECT
public:
    explicit stg(QWidget* parent = nullptr);

    Value syokai_flg; // 1: this program had no row in the suite registry

signals:
    // The start-up cannot go on; the program ends with this exit code.
    void failed(int exitCode);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Activate();

    QFrame* Shape1 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    bool started_ = false;
};
