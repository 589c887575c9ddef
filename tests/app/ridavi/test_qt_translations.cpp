/*
 * Checks installQtTranslations. Given Qt's translations folder, it returns a translator under
 * which Qt's own non-native save dialog shows Japanese labels and buttons. Given an empty folder,
 * it returns null and strings stay in English. The first test removes and deletes its translator,
 * so the second starts with no Japanese installed.
 */
#include "app/ridavi/ridavi_app.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

// The save dialog of the CSV export, built by Qt itself.
class TestQtTranslations : public QObject {
    Q_OBJECT

private slots:
    void qtsOwnDialogSpeaksJapanese()
    {
        QTranslator* t = installQtTranslations(QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        QVERIFY2(t, "qtbase_ja missing: package qt6-translations-l10n");
        QFileDialog d(nullptr, QStringLiteral("CSV"));
        // The non-native dialog is forced so that its labels exist as child widgets that can be
        // found by object name.
        d.setOption(QFileDialog::DontUseNativeDialog);
        d.setAcceptMode(QFileDialog::AcceptSave);
        const QString lookIn = d.findChild<QLabel*>(QStringLiteral("lookInLabel"))->text();
        const QString fileName = d.findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text();
        auto* buttons = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        QVERIFY(!lookIn.contains(QStringLiteral("Look in")));
        QVERIFY(!fileName.contains(QStringLiteral("File name")));
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("キャンセル"));
        // Comparing with translate() ties the label to the installed catalogue instead of to a
        // fixed Japanese string.
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), lookIn);
        QCoreApplication::removeTranslator(t);
        delete t;
    }

    void missingTranslationsInstallNothing()
    {
        QTemporaryDir empty;
        QVERIFY(!installQtTranslations(empty.path()));
        QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Look in:"));
    }
};

QTEST_MAIN(TestQtTranslations)
#include "test_qt_translations.moc"
