// The program's rich-text labels load nothing from the disk: a picture named by a file
// address, an absolute or a relative path stays empty.
#include "controls/RichTextResources.h"

#include "TestMain.h"
#include "controls/THTMLStaticText.h"
#include "support/TemporaryFolder.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QTextDocument>
#include <QUrl>

#include <filesystem>

class RichTextResourcesTest : public QObject {
    Q_OBJECT

private:
    TemporaryFolder folder;
    QString picture;

    static int RedPixels(const QImage& image)
    {
        int red = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                red += image.pixelColor(x, y) == QColor(Qt::red) ? 1 : 0;
            }
        }
        return red;
    }

private slots:
    void initTestCase()
    {
        // A large picture: if it were loaded, it would make the text as large.
        QImage image(300, 300, QImage::Format_RGB32);
        image.fill(Qt::red);
        picture = QString::fromStdString(folder.file("bild.png"));
        QVERIFY(image.save(picture));
        QVERIFY(!QImage(picture).isNull());
    }

    void namesOutsideTheProgramLoadNothing_data()
    {
        QTest::addColumn<QString>("html");
        const QString image = QStringLiteral("<p>Text<img src=\"%1\"></p>");
        QTest::newRow("file address") << image.arg(QUrl::fromLocalFile(picture).toString());
        QTest::newRow("absolute path") << image.arg(picture);
        const auto relative = std::filesystem::relative(picture.toStdString());
        QTest::newRow("relative path with ..") << image.arg(QString::fromStdString(relative));
        QTest::newRow("background")
            << QStringLiteral("<table background=\"%1\" width=300 height=10><tr><td>T</td></tr>"
                              "</table>")
                   .arg(picture);
    }

    void namesOutsideTheProgramLoadNothing()
    {
        QFETCH(QString, html);

        // The fault this guards against: a plain label reads what the text names.
        QLabel label;
        label.setTextFormat(Qt::RichText);
        label.setText(html);
        label.resize(label.sizeHint());
        const QImage plain = label.grab().toImage();

        THTMLStaticText text;
        text.setHTMLText({html});
        text.resize(300, 200);
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        const QImage ours = text.grab().toImage();
        QVERIFY(text.sizeHint().height() < 100);
        QVERIFY2(RedPixels(plain) > 0 || label.sizeHint().height() >= 100,
                 "the fixture does not show the fault");
        QCOMPARE(RedPixels(ours), 0);

        // The same for a document of our own.
        QTextDocument document;
        answerEveryResource(document, html);
        document.setHtml(html);
        document.setTextWidth(300);
        QImage drawn(300, 300, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        QPainter painter(&drawn);
        document.drawContents(&painter);
        painter.end();
        QCOMPARE(RedPixels(drawn), 0);
    }
};

FISKALO_GUI_TEST_MAIN(RichTextResourcesTest)
#include "RichTextResourcesTest.moc"
