#pragma once

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QTest>

// Picks item index of a chooser as a user does: its list pops up and takes
// the focus (as on a real display), the item is highlighted and Enter picks it.
inline void pickFromList(QComboBox* box, int index)
{
    box->showPopup();
    QAbstractItemView* list = box->view();
    list->setFocus(Qt::OtherFocusReason);
    list->setCurrentIndex(list->model()->index(index, box->modelColumn()));
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
}
