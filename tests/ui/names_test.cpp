// Names as the window shows them: plain text wherever they appear, told apart from other
// names (control bytes visible and on one line, bytes that are not UTF-8 escaped), and
// passed on to the system as the bytes they are. Result lines that are not UTF-8 show as
// Windows-1250.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>

#include "tests/ui/recorders.h"
#include "tests/ui/scratch_directory.h"
#include "ui/main_window.h"
#include "ui/progress_dialog.h"
#include "ui/results_model.h"
#include "ui/results_pane.h"
#include "ui/shown_name.h"

using brisolt::TForm1;

namespace {

// These are the same records as in the main window test, except that the last field of the second
// record is 6, which passes through unchanged. kAb01Output is 43 bytes: 25 for the first line and
// 18 for the second, CR LF included.
const QByteArray kAb01 =
    "\"ab\",f2,f3,\"f4\",f5,f6,f7,f8,f9,f10\r\n\"ab\",x,y,\"z\",1,2,3,4,5,6\r\n";
const QByteArray kAb01Output = "AB,D,F4,F7,F8,F9,F3,F10\r\nAB,D,Z,3,4,5,Y,6\r\n";
const QByteArray kCd02 = "\"cd\",1,2,\"3\",4,5,6,7,8,9\r\n";

// Writes through POSIX calls with the path as raw bytes, so names that are not UTF-8 or that hold
// control bytes reach the file system unchanged; a failed open or a short write aborts the run.
void WriteBytes(const QByteArray& path, const QByteArray& bytes) {
  const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.constData(), bytes.size()) != bytes.size()) qFatal("write");
  ::close(fd);
}

// Reads in 4096-byte chunks until end of file or an error. A file that cannot be opened reads as
// empty, so a missing output fails the comparison rather than the run.
QByteArray ReadBytes(const QByteArray& path) {
  QByteArray bytes;
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  char buffer[4096];
  for (ssize_t got; fd >= 0 && (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
    bytes.append(buffer, got);
  }
  if (fd >= 0) ::close(fd);
  return bytes;
}

// The bytes of the file a file URL names, as a file opener reads it.
QByteArray PathOfUrl(const QString& address) {
  // Any scheme other than file gives an empty result. The path is taken fully percent-encoded,
  // leaving only ASCII for toLatin1, and is then decoded to bytes, so a name that is not UTF-8
  // comes back byte for byte; /a%20b, for example, gives /a b.
  const QUrl url(address);
  if (url.scheme() != QLatin1String("file")) return {};
  return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

QStringList ListItems(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// A new folder, the working directory for the life of the object, made, entered and
// removed by its bytes (QTemporaryDir cannot remove a name that is not UTF-8).
class EnteredFolder {
 public:
  // previous_ is taken before mkdir and chdir run in the body; a folder that already exists, or
  // that cannot be entered, aborts the run.
  explicit EnteredFolder(const QByteArray& path) : path_(path), previous_(QDir::currentPath()) {
    if (::mkdir(path.constData(), 0755) != 0 || ::chdir(path.constData()) != 0) qFatal("enter");
  }
  // Returns to the earlier directory first, then unlinks each entry read from the folder and
  // removes the folder itself.
  ~EnteredFolder() {
    QDir::setCurrent(previous_);
    if (DIR* folder = ::opendir(path_.constData())) {
      while (const dirent* entry = ::readdir(folder)) ::unlink(path_ + "/" + entry->d_name);
      ::closedir(folder);
    }
    ::rmdir(path_.constData());
  }

 private:
  QByteArray path_;
  QString previous_;
};

}  // namespace

class NamesTest : public QObject {
  Q_OBJECT

 private slots:
  void shownName_data();
  void shownName();
  void folderAndOutputNames_data();
  void folderAndOutputNames();
  void folderDroppedByItsBytes();
  void controlBytesInTheLists();
  void namesInTheErrorBox_data();
  void namesInTheErrorBox();
  void namesInTheProgressDialog();
  void resultLinesThatAreNotUtf8();
};

void NamesTest::shownName_data() {
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QString>("shown");
  QTest::newRow("plain") << QByteArray("AB01.AQD") << "AB01.AQD";
  QTest::newRow("markup stays text") << QByteArray("<h1>Big &lt;dir") << "<h1>Big &lt;dir";
  QTest::newRow("UTF-8") << QByteArray("\xc4\x8d\xc5\x99.aqd")
                         << QString::fromUtf8("\u010d\u0159.aqd");
  QTest::newRow("C escapes") << QByteArray("a\nb\rc\td\a\b\v\f") << "a\\nb\\rc\\td\\a\\b\\v\\f";
  QTest::newRow("escape and DEL") << QByteArray("AB\x1b]0;x\x7f") << "AB\\x1B]0;x\\x7F";
  QTest::newRow("a byte that is not UTF-8") << QByteArray(
                                                   "\xe8"
                                                   "dir")
                                            << "\\xE8dir";
  QTest::newRow("the same as text") << QByteArray("\\xE8dir") << "\\\\xE8dir";
  QTest::newRow("C1 control") << QByteArray(
                                     "a\xc2\x85"
                                     "b\xc2\x9b")
                              << "a\\u0085b\\u009B";
  QTest::newRow("bidirectional override") << QByteArray(
                                                 "ab\xe2\x80\xae"
                                                 "dqa.txt")
                                          << "ab\\u202Edqa.txt";
  QTest::newRow("bidirectional isolate")
      << QByteArray("\xe2\x81\xa6x\xe2\x81\xa9") << "\\u2066x\\u2069";
  QTest::newRow("line separator") << QByteArray(
                                         "a\xe2\x80\xa8"
                                         "b")
                                  << "a\\u2028b";
  QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << "\\xC0\\xAF";
  QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << "\\xED\\xA0\\x80";
  QTest::newRow("cut sequence") << QByteArray("\xe2\x82") << "\\xE2\\x82";
  QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << "\\xF4\\x90\\x80\\x80";
}

void NamesTest::shownName() {
  QFETCH(QByteArray, name);
  QFETCH(QString, shown);
  // The name goes in as a std::string of raw bytes, so no text conversion touches it on the way.
  QCOMPARE(brisolt::ShownNameText(name.toStdString()), shown);
}

// The folder in the tooltips of Show files and the file list, the output in the status
// tooltip, and the output's URL handed to the desktop.
void NamesTest::folderAndOutputNames_data() {
  QTest::addColumn<QByteArray>("folder");
  QTest::addColumn<QString>("outputName");
  QTest::addColumn<QString>("shownFolder");
  QTest::newRow("markup in the folder") << QByteArray("<h1>Big &lt;dir") << "output.txt"
                                        << "<h1>Big &lt;dir";
  // An output name holding markup and %1 must appear literally in the tooltip and must name the
  // file exactly as typed.
  QTest::newRow("markup and %1 in the output name") << QByteArray("out") << "<i>o%1.txt"
                                                    << "out";
  QTest::newRow("a folder that is not UTF-8") << QByteArray(
                                                     "\xe8"
                                                     "dir")
                                              << "output.txt"
                                              << "\\xE8dir";
  QTest::newRow("a tab in the folder") << QByteArray("a\tdir") << "output.txt"
                                       << "a\\tdir";
}

void NamesTest::folderAndOutputNames() {
  QFETCH(QByteArray, folder);
  QFETCH(QString, outputName);
  QFETCH(QString, shownFolder);
  ScratchDirectory scratch;
  // The folder is made from its bytes under the scratch directory and entered as the working
  // directory; shownPath is the same path as the window is expected to show it.
  const QByteArray path = QFile::encodeName(scratch.path()) + "/" + folder;
  const EnteredFolder entered(path);
  WriteBytes(path + "/ab01.aqd", kAb01);
  const QString shownPath = scratch.path() + "/" + shownFolder;

  ShownForm shown;
  TForm1& form = shown.form;
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  form.Edit1->setText(outputName);
  ClickConvert(form);

  for (const ErrorBoxShowing& box : shown.errorBox.shown) QFAIL(qPrintable(box.text));
  // The output is written beside the input under the folder's bytes, with its own name encoded as
  // UTF-8.
  const QByteArray output = path + "/" + outputName.toUtf8();
  QCOMPARE(ReadBytes(output), kAb01Output);
  QCOMPARE(AsShown(form.Button3->toolTip()), shownPath);
  QCOMPARE(AsShown(form.ListBox1->toolTip()), shownPath);
  // The status tooltip gives the output path, then the line and byte counts: 2 lines, 43 bytes
  // here.
  QCOMPARE(AsShown(form.Label1->toolTip()), shownPath + "/" + outputName + "\n2 lines, " +
                                                QString::number(kAb01Output.size()) + " bytes");

  // Opening the output and showing it in its folder land in two different shell lists, each with
  // one entry whose file URL must decode back to the exact output bytes.
  form.openOutputAction->trigger();
  form.showOutputAction->trigger();
  QCOMPARE(shown.shell.requests.size(), std::size_t{1});
  QCOMPARE(PathOfUrl(shown.shell.requests.front().address), output);
  QCOMPARE(shown.shell.shownItems.size(), std::size_t{1});
  QCOMPARE(PathOfUrl(shown.shell.shownItems.front().address), output);
}

// A file manager names a folder that is not UTF-8 by its bytes, percent-encoded.
void NamesTest::folderDroppedByItsBytes() {
  ScratchDirectory start;
  const QByteArray folder = QFile::encodeName(start.path()) +
                            "/\xe8"
                            "dir";
  const EnteredFolder made(folder);
  WriteBytes(folder + "/ab01.aqd", kAb01);
  // Back in the start folder, so only the drop can make the new folder current.
  QDir::setCurrent(start.path());
  ShownForm shown;
  TForm1& form = shown.form;
  QMimeData data;
  // The URL is built from encoded bytes, so no text conversion touches the folder name.
  data.setUrls({QUrl::fromEncoded("file://" + folder.toPercentEncoding("/"))});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  // The window must accept the drag before the drop is sent.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);

  for (const ErrorBoxShowing& box : shown.errorBox.shown) QFAIL(qPrintable(box.text));
  char working[4096];
  QVERIFY(::getcwd(working, sizeof working) != nullptr);
  // After the drop, the working directory is exactly the folder's bytes, its file is listed, and
  // the tooltip shows the odd byte escaped.
  QCOMPARE(QByteArray(working), folder);
  QCOMPARE(ListItems(form.ListBox1), QStringList{"AB01.AQD"});
  QCOMPARE(AsShown(form.ListBox1->toolTip()), start.path() + "/\\xE8dir");
}

// Two files whose names hold a line end fail the check; the two real files of those names
// pass. Each name stays on one line of its list.
void NamesTest::controlBytesInTheLists() {
  ScratchDirectory directory;
  const QByteArray path = QFile::encodeName(directory.path());
  // Names holding a line feed or a carriage return sort after the plain ones and show as \n and
  // \r, each on its own list row.
  WriteBytes(path + "/ZZ\nAB01.aqd", kAb01);
  WriteBytes(path + "/XY\rCD02.aqd", kCd02);
  WriteBytes(path + "/AB01.aqd", kAb01);
  WriteBytes(path + "/cd02.aqd", kCd02);
  ShownForm shown;
  TForm1& form = shown.form;
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  QCOMPARE(ListItems(form.ListBox1),
           (QStringList{"AB01.AQD", "CD02.AQD", "XY\\rCD02.AQD", "ZZ\\nAB01.AQD"}));
  ClickConvert(form);
  for (const ErrorBoxShowing& box : shown.errorBox.shown) QFAIL(qPrintable(box.text));
  // Splitting the errors pane on newlines gives exactly two entries, so neither escaped name
  // breaks a line.
  QCOMPARE(form.Memo3->toPlainText().split(QLatin1Char('\n')),
           (QStringList{"XY\\rCD02.AQD", "ZZ\\nAB01.AQD"}));
  QCOMPARE(form.Label1->text(), QString("Errors in 2 files"));
}

void NamesTest::namesInTheErrorBox_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("message");
  QTest::newRow("Convert: an entry that is a folder")
      << "convert"
      << "Cannot read \"AB\\x1B]0;x\\a.aqd\": Is a directory.";
  QTest::newRow("a chosen folder that does not exist")
      << "choose"
      << "Cannot open the directory \"%1/new\\nline\": No such file or directory.";
}

void NamesTest::namesInTheErrorBox() {
  QFETCH(QString, how);
  QFETCH(QString, message);
  ScratchDirectory directory;
  const QByteArray path = QFile::encodeName(directory.path());
  // This directory's name holds an escape sequence and a bell byte and ends in .aqd, so it is
  // listed and Convert fails when reading it.
  QVERIFY(::mkdir(path + "/AB\x1b]0;x\a.aqd", 0755) == 0);
  ShownForm shown;
  TForm1& form = shown.form;
  RecordingFolderChooser chooser;
  form.SetFolderChooser(chooser);
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  if (how == "convert") ClickConvert(form);
  if (how == "choose") {
    // The chosen path runs through a missing directory whose name holds a line feed; the expected
    // message names the path only up to that directory, with the line feed escaped.
    chooser.answer = directory.path() + "/new\nline/folder";
    form.chooseFolderAction->trigger();
  }
  QCOMPARE(shown.errorBox.shown.size(), std::size_t{1});
  // Only the choose row holds a %1 for the scratch path.
  if (message.contains("%1")) message = message.arg(directory.path());
  QCOMPARE(shown.errorBox.shown.front().text, message);
}

void NamesTest::namesInTheProgressDialog() {
  brisolt::ProgressDialog dialog(nullptr);
  brisolt::ConvertProgress progress;
  progress.filesDone = 1;
  progress.filesTotal = 4;
  progress.bytesDone = 1500000;
  progress.bytesTotal = 6000000;
  // The current file name holds a line feed, markup and %1; the label must show it as plain text
  // with only the line feed escaped.
  progress.currentFile = "ZZ\nAB01.AQD<b>%1";
  dialog.Show(progress, 0);
  QCOMPARE(dialog.fileLabel->text(), QString("Reading ZZ\\nAB01.AQD<b>%1"));
  QCOMPARE(dialog.fileLabel->textFormat(), Qt::PlainText);
  // Byte counts show in MB of one million with one decimal: 1500000 gives 1.5 and 6000000 gives
  // 6.0.
  QCOMPARE(dialog.countLabel->text(), QString("1 of 4 files, 1.5 of 6.0 MB"));
}

// Shown as Windows-1250 where a line is not UTF-8; the output keeps the bytes.
void NamesTest::resultLinesThatAreNotUtf8() {
  ScratchDirectory directory;
  // This line's field bytes are not valid UTF-8, so its row is expected in Windows-1250; the next
  // line is valid UTF-8 and is shown as such.
  const QByteArray windows1250 = "\"ab\",1,\x8a\xe8\xf8,\"x\",5,6,\xa5\x80,8,9,10\r\n";
  const QByteArray utf8 = "\"ab\",1,\xc4\x8d\xc5\x99,\"x\",5,6,7,8,9,10\r\n";
  // A long UTF-8 line whose row is cut inside a two-byte sequence.
  const QByteArray longUtf8 =
      "\"ab\",1,2,\"x\",5,6," + QByteArray(992, 'A') + "\xc4\x8d,8,9,10\r\n";
  directory.Write("ab01.aqd", windows1250 + utf8 + longUtf8);
  ShownForm shown;
  TForm1& form = shown.form;
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  ClickConvert(form);
  for (const ErrorBoxShowing& box : shown.errorBox.shown) QFAIL(qPrintable(box.text));

  // Each output line keeps the input bytes unchanged, only moved into the output's field order.
  QCOMPARE(directory.Read("output.txt"),
           "AB,D,X,\xa5\x80,8,9,\x8a\xe8\xf8,10\r\n"
           "AB,D,X,7,8,9,\xc4\x8d\xc5\x99,10\r\n"
           "AB,D,X," +
               QByteArray(992, 'A') + "\xc4\x8d,8,9,2,10\r\n");
  const QAbstractItemModel* model = form.Memo2->model();
  QCOMPARE(model->rowCount(), 3);
  QCOMPARE(model->data(model->index(0, 0)).toString(),
           QString::fromUtf8("AB,D,X,\u0104\u20ac,8,9,\u0160\u010d\u0159,10"));
  QCOMPARE(model->data(model->index(1, 0)).toString(),
           QString::fromUtf8("AB,D,X,7,8,9,\u010d\u0159,10"));
  // The displayed row keeps the 999 characters before the two-byte sequence and ends with one
  // ellipsis character instead of half the sequence; WholeLineRole gives the whole line.
  QCOMPARE(model->data(model->index(2, 0)).toString(),
           "AB,D,X," + QString(992, 'A') + QChar(0x2026));
  QCOMPARE(model->data(model->index(2, 0), brisolt::ResultsModel::WholeLineRole).toString(),
           "AB,D,X," + QString(992, 'A') + QString::fromUtf8("\u010d,8,9,2,10"));
}

QTEST_MAIN(NamesTest)
#include "names_test.moc"
