/*
 * Checks PictureButton, which draws a picture loaded from a folder and swaps to a second picture,
 * named with "_b" before the extension, while it is pressed or while a linked focus stop has the
 * focus. Each test writes one-colour BMP files into a temporary folder and loads them. It then
 * reads one pixel of the grabbed widget to tell which picture is drawn. The mouse tests check that
 * clicked is emitted on a left release inside the button and not on the press. The last test
 * covers a name with no file, where the text is drawn, and a name with no pressed file.
 */
#include "platform/widgets/picture_button.h"
#include "tests/support/waits.h"

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Reads the pixel at (2, 2) of a fresh grab; every picture here is one solid colour, so that
// single pixel tells which picture is drawn.
QRgb shown(PictureButton& b)
{
    return b.grab().toImage().pixel(2, 2);
}

// Every picture is 40 x 20, the size the button's size hint is expected to match once a picture is
// loaded.
void writePicture(const QString& path, QColor colour)
{
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(colour);
    QVERIFY(img.save(path, "BMP"));
}

} // namespace

class TestPictureButton : public QObject {
    Q_OBJECT
private slots:
    // The pressed name puts "_b" before the last dot whatever the extension's case, so "a.b.bmp"
    // gives "a.b_b.bmp"; with no dot "_b" is appended, so "top" gives "top_b".
    void pressedFileName_data()
    {
        QTest::addColumn<QString>("normal");
        QTest::addColumn<QString>("pressed");
        QTest::newRow("upper extension") << "zen_end.BMP" << "zen_end_b.BMP";
        QTest::newRow("lower extension") << "mida_kinsyu.bmp" << "mida_kinsyu_b.bmp";
        QTest::newRow("dots in the name") << "a.b.bmp" << "a.b_b.bmp";
        QTest::newRow("no extension") << "top" << "top_b";
    }

    void pressedFileName()
    {
        QFETCH(QString, normal);
        QFETCH(QString, pressed);
        QCOMPARE(PictureButton::pressedFileName(normal), pressed);
    }

    // The screen asks for an all upper-case name while the files are lower case, one with an
    // upper-case extension, so both pictures must be found without regard to case.
    void swapsPicturesAndClicksOnRelease()
    {
        QTemporaryDir dir;
        // Delivered names differ in case from the names the screens use.
        writePicture(dir.filePath(QStringLiteral("mida_kinsyu.bmp")), Qt::blue);
        writePicture(dir.filePath(QStringLiteral("mida_kinsyu_b.BMP")), Qt::red);
        QWidget form;
        auto* b = new PictureButton(&form);
        b->setPicture(dir.path(), QStringLiteral("MIDA_KINSYU.BMP"));
        b->resize(b->sizeHint());
        QVERIFY(b->hasPicture());
        // The hint is the picture's own size, so the pixel reads below fall inside the drawn
        // picture.
        QCOMPARE(b->sizeHint(), QSize(40, 20));
        QCOMPARE(shown(*b), QColor(Qt::blue).rgb());
        QSignalSpy clicked(b, &PictureButton::clicked);

        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(b->showsPressed());
        QCOMPARE(shown(*b), QColor(Qt::red).rgb());
        QCOMPARE(clicked.count(), 0); // not on the press
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(6, 6));
        QVERIFY(!b->showsPressed());
        QCOMPARE(shown(*b), QColor(Qt::blue).rgb());
        QCOMPARE(clicked.count(), 1);

        // Released away from the button: the picture comes back, no click.
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
        // (100, 100) lies outside the 40 x 20 button, so this release cancels the press instead of
        // clicking.
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(100, 100));
        QCOMPARE(clicked.count(), 1);
        QVERIFY(!b->showsPressed());
        // Another mouse button does nothing.
        QTest::mouseClick(b, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(clicked.count(), 1);
    }

    // While the linked stop has the focus the button shows its pressed picture, and it drops back
    // to the normal one when another field takes the focus.
    void linkedFocusStopShowsPressedPicture()
    {
        QTemporaryDir dir;
        writePicture(dir.filePath(QStringLiteral("zen_tour.BMP")), Qt::blue);
        writePicture(dir.filePath(QStringLiteral("zen_tour_b.BMP")), Qt::red);
        QWidget form;
        auto* field = new QLineEdit(&form);
        auto* stop = new QLineEdit(&form);
        auto* b = new PictureButton(&form);
        b->setGeometry(0, 40, 40, 20);
        b->setPicture(dir.path(), QStringLiteral("zen_tour.BMP"));
        b->linkFocusStop(stop);
        form.show();
        // Focus changes only take effect in an active window, so the form must be active before
        // any setFocus call.
        QVERIFY(QTest::qWaitForWindowActive(&form, test_waits::untilHangMs()));
        field->setFocus();
        QVERIFY(!b->showsPressed());
        stop->setFocus();
        QVERIFY(b->showsPressed());
        QCOMPARE(shown(*b), QColor(Qt::red).rgb());
        // The button never takes the focus from the stop.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(stop->hasFocus());
        field->setFocus();
        QVERIFY(!b->showsPressed());
    }

    void missingPictureShowsText()
    {
        QTemporaryDir dir;
        writePicture(dir.filePath(QStringLiteral("zen_saku.BMP")), Qt::blue); // no pressed picture
        PictureButton missing;
        missing.setText(QStringLiteral("終了"));
        // No file of this name is in the folder, so hasPicture is false and the button keeps its
        // text.
        missing.setPicture(dir.path(), QStringLiteral("top_end.BMP"));
        QVERIFY(!missing.hasPicture());
        missing.resize(missing.sizeHint());
        // With no picture the hint is only checked to be wider than 20, not against a picture
        // size.
        QVERIFY(missing.sizeHint().width() > 20);
        // The grab with the text is compared with a grab after clearing the text; any difference
        // shows the text was drawn.
        const QImage plain = missing.grab().toImage();
        missing.setText(QString());
        QVERIFY(missing.grab().toImage() != plain); // the text is drawn
        QSignalSpy clicked(&missing, &PictureButton::clicked);
        QTest::mouseClick(&missing, Qt::LeftButton, {}, QPoint(3, 3));
        QCOMPARE(clicked.count(), 1);

        // Only the normal picture of zen_saku exists, so pressing must still change what is drawn
        // even without a "_b" file, and the release brings the normal picture back.
        PictureButton halfDelivered;
        halfDelivered.setPicture(dir.path(), QStringLiteral("zen_saku.BMP"));
        halfDelivered.resize(40, 20);
        QTest::mousePress(&halfDelivered, Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(shown(halfDelivered) != QColor(Qt::blue).rgb()); // still looks pressed
        QTest::mouseRelease(&halfDelivered, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(shown(halfDelivered), QColor(Qt::blue).rgb());
    }
};

QTEST_MAIN(TestPictureButton)
#include "test_picture_button.moc"
