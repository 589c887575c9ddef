// ridavi: the attendance program.
#include "platform/db.h"
#include "platform/deployment.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        deployment();
    } catch (const DeploymentError& e) {
        fprintf(stderr, "ridavi: %s\n", qPrintable(e.message()));
        QMessageBox::critical(nullptr, QStringLiteral("ridavi"), e.message());
        return 1;
    }
    if (!cipherAvailable()) {
        fprintf(stderr, "ridavi: the SQLCipher library does not answer PRAGMA cipher_version\n");
        return 1;
    }
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("ridavi"));
    w.resize(800, 600);
    w.show();
    return app.exec();
}
