// The window icon, the logo at device pixel ratios 1 and 2, and the version in the caption.
// ctest runs it at QT_SCALE_FACTOR 1 and 2.
#include "ui/artwork.h"

#include <QLabel>
#include <QtTest>
#include <algorithm>

#include "brisolt_version.h"
#include "tests/ui/recorders.h"
#include "ui/about_dialog.h"
#include "ui/clickable_label.h"
#include "ui/product.h"
#include "ui/start_up.h"

// Each private slot is one test; ctest runs the whole set at scale factors 1 and 2.
class ArtworkTest : public QObject {
  Q_OBJECT

 private slots:
  void windowIconIsTheSquareApplicationIcon();
  void logoIsDrawnAtTheScreensRatio();
  void captionCarriesTheProjectVersion();
};

void ArtworkTest::windowIconIsTheSquareApplicationIcon() {
  RecordingShell shell;
  RecordingErrorBox errorBox;
  const auto form = brisolt::StartBrisolt(shell, errorBox);
  const QList<QSize> sizes = {{16, 16}, {24, 24},   {32, 32},  {48, 48},
                              {64, 64}, {128, 128}, {256, 256}};
  brisolt::TForm2 dialog(shell, form.get());
  for (const QWidget* window :
       {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(&dialog)}) {
    QList<QSize> shown = window->windowIcon().availableSizes();
    // All the sizes are square, so sorting by width alone puts them in a fixed order to compare
    // with the list.
    std::sort(shown.begin(), shown.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(shown, sizes);
  }
  // The installed 48-pixel icon is the one the window shows.
  const QImage installed(QStringLiteral(ICON_DIR "/org.example.Brisolt-48.png"));
  // Both images are converted to premultiplied ARGB, so a difference in pixel format alone cannot
  // fail equal images.
  QCOMPARE(form->windowIcon()
               .pixmap(QSize(48, 48), 1.0)
               .toImage()
               .convertToFormat(QImage::Format_ARGB32_Premultiplied),
           installed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

void ArtworkTest::logoIsDrawnAtTheScreensRatio() {
  // LogoPixmap gives 160 x 50 at ratio 1, and at ratio 2 gives 320 x 100 marked with ratio 2,
  // holding the same pixels as the @2x resource.
  QCOMPARE(brisolt::LogoPixmap(1.0).size(), QSize(160, 50));
  const QPixmap sharp = brisolt::LogoPixmap(2.0);
  QCOMPARE(sharp.size(), QSize(320, 100));
  QCOMPARE(sharp.devicePixelRatio(), 2.0);
  QCOMPARE(sharp.toImage().convertToFormat(QImage::Format_RGB32),
           QImage(QStringLiteral(":/logo@2x.png")).convertToFormat(QImage::Format_RGB32));

  RecordingShell shell;
  RecordingErrorBox errorBox;
  brisolt::TForm1 form(shell, errorBox);
  brisolt::TForm2 dialog(shell, &form);
  const qreal ratio = form.devicePixelRatioF();
  // The ratio follows QT_SCALE_FACTOR: 2 gives 2.0, any other value or none gives 1.0.
  QCOMPARE(ratio, qEnvironmentVariableIntValue("QT_SCALE_FACTOR") == 2 ? 2.0 : 1.0);
  for (const QLabel* logo :
       {static_cast<QLabel*>(form.Image1), static_cast<QLabel*>(dialog.Image1)}) {
    const QPixmap shown = logo->pixmap();
    // Example at ratio 2: the pixmap is 320 x 100 device pixels, its device-independent size is
    // 160 x 50, and the label stays 160 x 50.
    QCOMPARE(shown.size(), QSize(160, 50) * ratio);
    QCOMPARE(shown.deviceIndependentSize(), QSizeF(160, 50));
    QCOMPARE(logo->size(), QSize(160, 50));
  }
}

void ArtworkTest::captionCarriesTheProjectVersion() {
  // The caption must be the fixed prefix followed by the version text, so it changes when the
  // version changes.
  QCOMPARE(QString::fromUtf8(brisolt::product::kMainCaption),
           QStringLiteral("Velnox Brisolt ver. ") + brisolt::version::kVersionText);
}

QTEST_MAIN(ArtworkTest)
#include "artwork_test.moc"
