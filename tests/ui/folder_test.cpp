// The folder the window works in: brought by a drop, the chooser, Ctrl+O or the box of a
// listing that found nothing, then listed with the focus on Convert; a listing is
// converted where it was made; the output can be opened and shown in its folder.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>
#include <cstdlib>

#include "tests/ui/recorders.h"
#include "tests/ui/scratch_directory.h"
#include "ui/main_window.h"
#include "ui/results_pane.h"
#include "ui/start_options.h"
#include "ui/start_up.h"

using brisolt::TForm1;

namespace {

// One input file: a header row and one data row of ten comma-separated fields, some quoted, each
// line ending in CRLF.
const QByteArray kAb01 =
    "\"ab\",f2,f3,\"f4\",f5,f6,f7,f8,f9,f10\r\n\"ab\",x,y,\"z\",1,2,3,4,5,6\r\n";
// What Convert is expected to write from kAb01. For the data row "ab",x,y,"z",1..6 it is field 1,
// then D, then fields 4, 7, 8, 9, 3 and 10, unquoted and upper-cased: AB,D,Z,3,4,5,Y,6. The header
// row maps the same way.
const QByteArray kAb01Output = "AB,D,F4,F7,F8,F9,F3,F10\r\nAB,D,Z,3,4,5,Y,6\r\n";

// A second folder, apart from the working directory.
class OtherFolder {
 public:
  // Writes a single file, so listing this folder gives exactly one entry, CD02.AQD, as the tests
  // expect.
  OtherFolder() { Write("cd02.aqd", "\"cd\",1,2,\"3\",4,5,6,7,8,9\r\n"); }
  // The canonical path, with symlinks resolved, so it compares equal to QDir::currentPath once the
  // window has entered the folder.
  QString path() const { return QDir(directory_.path()).canonicalPath(); }
  // A failed open or a short write ends the whole test run, since every later check would rest on
  // this file.
  void Write(const QString& name, const QByteArray& bytes) const {
    QFile file(directory_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("write");
  }
  // Hidden entries count too, so a temporary left behind by a run would show up in comparisons.
  QStringList Entries() const {
    return QDir(directory_.path())
        .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

 private:
  // Removed with its contents when the OtherFolder goes.
  QTemporaryDir directory_;
};

// Sends a drag-enter and then a drop straight to the target, with no real drag. The drop only
// means something if the enter was accepted, so a refused enter stops the run at once.
void Drop(QWidget* target, const QString& path) {
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(path)});
  QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &enter);
  if (!enter.isAccepted()) qFatal("the drop was refused");
  QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(target, &drop);
}

// The texts of a widget's actions in the order they were added, separators left out, for comparing
// context menus.
QStringList ActionTexts(const QWidget* widget) {
  QStringList texts;
  for (const QAction* action : widget->actions()) {
    if (!action->isSeparator()) texts << action->text();
  }
  return texts;
}

// Marks a file immutable, where the process may (root on ext4, say), until destroyed.
class ImmutableFile {
 public:
  // Reads the inode flags, ORs in the immutable bit and writes them back. The comma expression
  // sets the bit only after the read succeeded, so made_ is true only when open, get and set all
  // succeed.
  explicit ImmutableFile(const QString& path)
      : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)) {
    int flags = 0;
    made_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0 &&
            (flags |= FS_IMMUTABLE_FL, ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0);
  }
  // Clears only a flag this object set, so the temporary folder holding the file can be removed
  // afterwards.
  ~ImmutableFile() {
    int flags = 0;
    if (made_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
      flags &= ~FS_IMMUTABLE_FL;
      ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
    }
    if (fd_ >= 0) ::close(fd_);
  }
  bool made() const { return made_; }

 private:
  // Negative when the open failed; the destructor then closes nothing.
  int fd_;
  bool made_ = false;
};

// A folder 25 levels of 200-byte names below the working directory (about 5 KB, past
// PATH_MAX), made and removed a level at a time as a shell does; its path is too long for
// any one call of the system.
class DeepFolder {
 public:
  // Each level is made and entered by a relative 200-byte name, so no single system call gets more
  // than one name. 25 levels of 201 bytes give about 5025 bytes, past PATH_MAX (4096).
  DeepFolder() {
    const QString top = QDir::currentPath();
    for (int level = 0; level < kLevels; ++level) {
      if (::mkdir(kName.constData(), 0755) != 0 || ::chdir(kName.constData()) != 0) qFatal("mkdir");
    }
    // Qt's current path stops at PATH_MAX; the system's own does not.
    char* path = ::getcwd(nullptr, 0);
    // getcwd with a null buffer allocates one of the needed size, freed on the next line.
    path_ = QFile::decodeName(path);
    std::free(path);
    // Back to the starting folder by its absolute path, which is short.
    QDir::setCurrent(top);
  }
  // Goes to the deepest level, then 25 times unlinks the files there (hidden ones too), steps up
  // and removes the emptied folder. A failure only warns, since this runs in a destructor.
  ~DeepFolder() {
    // Saved before Enter, which moves the working directory.
    const QString top = QDir::currentPath();
    Enter();
    for (int level = 0; level < kLevels; ++level) {
      for (const QString& entry : QDir(".").entryList(QDir::Files | QDir::Hidden)) {
        ::unlink(QFile::encodeName(entry).constData());
      }
      if (::chdir("..") != 0 || ::rmdir(kName.constData()) != 0) qWarning("rmdir");
    }
    QDir::setCurrent(top);
  }
  QString path() const { return path_; }
  // The working directory becomes the folder, by the steps a shell takes.
  void Enter() const {
    // Steps down by relative names from the current working directory, so the caller must stand in
    // the folder the chain was built in; the tests reset it before each Enter.
    for (int level = 0; level < kLevels; ++level) {
      if (::chdir(kName.constData()) != 0) qFatal("chdir");
    }
  }

 private:
  static constexpr int kLevels = 25;
  // 200 bytes, under the 255-byte limit for one name.
  const QByteArray kName = QByteArray(200, 'd');
  QString path_;
};

}  // namespace

// QtTest runs each slot in the order declared, once per row of its _data slot.
class FolderTest : public QObject {
  Q_OBJECT

 private slots:
  void folderBroughtIn_data();
  void folderBroughtIn();
  void folderThatCannotBeOpened();
  void anotherFolderStartsFresh_data();
  void anotherFolderStartsFresh();
  void startedOnAFolder_data();
  void startedOnAFolder();
  void listingIsConvertedWhereItWasMade();
  void swappedFolderIsConvertedWhereItWent();
  void folderDeeperThanPathMax();
  void outputAfterConvert();
  void outputNotSaved_data();
  void outputNotSaved();
};

// One row for each way a folder can reach the window.
void FolderTest::folderBroughtIn_data() {
  QTest::addColumn<QString>("how");
  QTest::newRow("folder dropped on the window") << "drop folder";
  QTest::newRow("file dropped: its folder") << "drop file";
  QTest::newRow("folder dropped on the output-name field") << "drop on Edit1";
  QTest::newRow("Choose Folder in the file list's menu") << "choose";
  QTest::newRow("Ctrl+O") << "ctrl+o";
  QTest::newRow("Choose Folder in the box of a listing that found none") << "error box";
}

// The start folder gets ab01.aqd except in the "error box" row, where it stays empty so that its
// listing finds no file. The chooser always answers with the other folder.
void FolderTest::folderBroughtIn() {
  QFETCH(QString, how);
  ScratchDirectory start;
  if (how != "error box") start.Write("ab01.aqd", kAb01);
  OtherFolder other;
  ShownForm shown;
  TForm1& form = shown.form;
  RecordingFolderChooser chooser;
  chooser.answer = other.path();
  form.SetFolderChooser(chooser);
  QCOMPARE(AsShown(form.Button3->toolTip()), start.path());
  // The focus starts where it would after a listing in the folder started in.
  if (how != "error box") QTest::mouseClick(form.Button3, Qt::LeftButton);
  // Focus moves away from Button1 so the final focus check shows that the new listing put it
  // there.
  form.Memo1->setFocus();
  QCOMPARE(AsShown(form.ListBox1->toolTip()), start.path());

  if (how == "drop folder") Drop(&form, other.path());
  if (how == "drop file") Drop(&form, other.path() + "/cd02.aqd");
  if (how == "drop on Edit1") Drop(form.Edit1, other.path());
  if (how == "choose") {
    // The file list's menu holds these three actions in this order; the first, Choose Folder, is
    // triggered next.
    QCOMPARE(ActionTexts(form.ListBox1),
             (QStringList{"Choose Folder\u2026", "Open Output", "Show Output in Folder"}));
    form.ListBox1->actions().front()->trigger();
  }
  // Sent to the window handle so the shortcut is found as a real key press would find it.
  if (how == "ctrl+o") QTest::keyClick(form.windowHandle(), Qt::Key_O, Qt::ControlModifier);
  if (how == "error box") {
    // With takeChoice set, listing the empty start folder brings one box, and its choice button,
    // Choose Folder…, leads to the chooser.
    shown.errorBox.takeChoice = true;
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    QCOMPARE(shown.errorBox.shown.size(), std::size_t(1));
    QCOMPARE(shown.errorBox.shown.front().choice, QString("Choose Folder\u2026"));
    // The chooser comes once the box has closed.
    QTRY_COMPARE(chooser.startedAt.size(), 1);
    // Cleared so that the check for unexpected boxes below does not fail on this expected one.
    shown.errorBox.shown.clear();
  }

  if (how == "choose" || how == "ctrl+o" || how == "error box") {
    // In each of the chooser rows the chooser opens once, at the start folder.
    QCOMPARE(chooser.startedAt, QStringList{start.path()});
  }
  // Any box shown fails the row with that box's text.
  for (const ErrorBoxShowing& box : shown.errorBox.shown) QFAIL(qPrintable(box.text));
  QCOMPARE(QDir::currentPath(), other.path());
  QCOMPARE(form.ListBox1->count(), 1);
  QCOMPARE(form.ListBox1->item(0)->text(), QString("CD02.AQD"));
  // The count text for one listed file.
  QCOMPARE(form.Memo1->toPlainText(), QString("1 \".aqd\" files"));
  // The default output name after a fresh listing.
  QCOMPARE(form.Edit1->text(), QString("output.txt"));
  QCOMPARE(AsShown(form.Button3->toolTip()), other.path());
  QCOMPARE(AsShown(form.ListBox1->toolTip()), other.path());
  QCOMPARE(QApplication::focusWidget(), form.Button1);
}

// Two choices are made: an empty answer, as when the chooser is closed, changes nothing. A missing
// path brings one box naming its first missing part, start/gone, not start/gone/away. The working
// directory and the listing stay as they were.
void FolderTest::folderThatCannotBeOpened() {
  ScratchDirectory start;
  start.Write("ab01.aqd", kAb01);
  ShownForm shown;
  TForm1& form = shown.form;
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  RecordingFolderChooser chooser;
  form.SetFolderChooser(chooser);

  chooser.answer.clear();  // the chooser closed without a choice
  form.chooseFolderAction->trigger();
  chooser.answer = start.path() + "/gone/away";
  form.chooseFolderAction->trigger();

  QCOMPARE(chooser.startedAt.size(), 2);
  QCOMPARE(shown.errorBox.shown.size(), std::size_t{1});
  QCOMPARE(shown.errorBox.shown.front().text,
           QString("Cannot open the directory \"%1/gone\": No such file or directory.")
               .arg(start.path()));
  QCOMPARE(QDir::currentPath(), start.path());
  QCOMPARE(form.ListBox1->item(0)->text(), QString("AB01.AQD"));
}

void FolderTest::anotherFolderStartsFresh_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("folder");
  QTest::newRow("dropped, a folder without .aqd files") << "drop"
                                                        << "empty";
  QTest::newRow("chosen, a folder without .aqd files") << "choose"
                                                       << "empty";
  QTest::newRow("chosen, a folder with .aqd files") << "choose"
                                                    << "other";
  QTest::newRow("chosen, the same folder") << "choose"
                                           << "same";
}

// After a Convert with a failed file, another folder shows nothing of the old one; the same
// folder chosen again lists as Show files does, leaving the rest as it was.
void FolderTest::anotherFolderStartsFresh() {
  QFETCH(QString, how);
  QFETCH(QString, folder);
  ScratchDirectory start;
  start.Write("ab01.aqd", kAb01);
  // A second input whose conversion fails, so the run below ends with one failed file, XY03.AQD.
  start.Write("xy03.aqd", "\"zz\",1,2,\"3\",4,5,6,7,8,9\r\n");
  OtherFolder other;
  QTemporaryDir empty;
  // The folder the chooser answers with or that is dropped: the empty temporary folder, the other
  // folder or the start folder itself.
  const QString target = folder == "empty"   ? QDir(empty.path()).canonicalPath()
                         : folder == "other" ? other.path()
                                             : start.path();
  ShownForm shown;
  TForm1& form = shown.form;
  RecordingFolderChooser chooser;
  chooser.answer = target;
  form.SetFolderChooser(chooser);
  // A listing, a typed output name and a Convert leave the window holding results from the old
  // folder.
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  form.Edit1->setText("out.txt");
  ClickConvert(form);
  QCOMPARE(form.Memo3->toPlainText(), QString("XY03.AQD"));
  QCOMPARE(form.Label1->text(), QString("Errors in 1 files"));
  QVERIFY(form.openOutputAction->isEnabled());

  if (how == "drop") Drop(&form, target);
  if (how == "choose") form.chooseFolderAction->trigger();

  const bool same = folder == "same";
  const bool listed = folder != "empty";
  // Only the empty folder brings a box; its listing then holds one empty item rather than none.
  QCOMPARE(shown.errorBox.shown.size(), std::size_t(listed ? 0 : 1));
  if (!listed) {
    QCOMPARE(shown.errorBox.shown.back().text,
             QString("In Brisolt`s directory \"%1\" there are no \".aqd\" files.").arg(target));
    QCOMPARE(form.ListBox1->count(), 1);
    QCOMPARE(form.ListBox1->item(0)->text(), QString());
  }
  // The same folder lists both files (2), the other folder lists its one, and the empty folder
  // shows no count.
  QCOMPARE(form.Memo1->toPlainText(), same     ? QString("2 \".aqd\" files")
                                      : listed ? QString("1 \".aqd\" files")
                                               : QString());
  QCOMPARE(form.Memo3->toPlainText(), same ? QString("XY03.AQD") : QString());
  QCOMPARE(form.Label1->text(), same ? QString("Errors in 1 files") : QString());
  // The result view keeps its two rows only when the same folder is chosen again.
  QCOMPARE(form.Memo2->model()->rowCount(), same ? 2 : 0);
  QCOMPARE(form.Label1->toolTip().isEmpty(), !same);
  QCOMPARE(form.openOutputAction->isEnabled(), same);
  QCOMPARE(form.showOutputAction->isEnabled(), same);
  QCOMPARE(form.Button1->isEnabled(), listed);
  QCOMPARE(form.Edit1->isEnabled(), listed);
  // The typed name survives every kind of new folder.
  QCOMPARE(form.Edit1->text(), QString("out.txt"));  // the name typed stays
  // A new listing must also convert cleanly.
  if (listed) {
    ClickConvert(form);
    QCOMPARE(shown.errorBox.shown.size(), std::size_t{0});
  }
}

void FolderTest::startedOnAFolder_data() {
  QTest::addColumn<QString>("argument");
  QTest::addColumn<bool>("listed");
  // %1 stands for the other folder's path; a bare name is taken relative to the working directory.
  QTest::newRow("brisolt DIR") << "%1" << true;
  QTest::newRow("brisolt DIR/FILE: its folder") << "%1/cd02.aqd" << true;
  QTest::newRow("brisolt FILE in the working directory") << "cd02.aqd" << true;
  QTest::newRow("brisolt DIR without .aqd files") << "%1/empty" << false;
}

// As main starts the window: the folder given is listed at once, as choosing it does.
void FolderTest::startedOnAFolder() {
  QFETCH(QString, argument);
  QFETCH(bool, listed);
  OtherFolder other;
  QDir(other.path()).mkdir("empty");
  ScratchDirectory start;
  // A bare file name resolves against the working directory, so for that row it becomes the other
  // folder.
  if (!argument.contains('/')) QDir::setCurrent(other.path());
  const QByteArray given =
      (argument.contains("%1") ? argument.arg(other.path()) : argument).toLocal8Bit();
  // argv built as main gets it: a writable program name, the argument, and a null after the last.
  char program[] = "brisolt";
  // A copy, because data() on it must give a writable char pointer.
  QByteArray argumentBytes = given;
  char* argv[] = {program, argumentBytes.data(), nullptr};
  const brisolt::StartOptions options = brisolt::ParseStartOptions(2, argv);
  QVERIFY(!options.endWith);
  RecordingShell shell;
  RecordingErrorBox errorBox;
  // Started with the flag set only when a directory was parsed from the argument.
  const auto form = brisolt::StartBrisolt(shell, errorBox, !options.directory.empty());
  // Waits until the window is active, so the focus checks below are meaningful.
  QVERIFY(QTest::qWaitForWindowActive(form.get()));

  // A file argument lists its own folder; the empty folder stays current without a listing.
  const QString folder = listed ? other.path() : other.path() + "/empty";
  QCOMPARE(QDir::currentPath(), folder);
  QCOMPARE(AsShown(form->ListBox1->toolTip()), folder);
  if (listed) {
    QCOMPARE(errorBox.shown.size(), std::size_t(0));
    QCOMPARE(form->ListBox1->count(), 1);
    QCOMPARE(form->ListBox1->item(0)->text(), QString("CD02.AQD"));
    QCOMPARE(form->Memo1->toPlainText(), QString("1 \".aqd\" files"));
    QVERIFY(form->Button1->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form->Button1);
  } else {
    QCOMPARE(errorBox.shown.size(), std::size_t(1));
    QCOMPARE(errorBox.shown.front().text,
             QString("In Brisolt`s directory \"%1\" there are no \".aqd\" files.").arg(folder));
    QVERIFY(!form->Button1->isEnabled());
    QCOMPARE(QApplication::focusWidget(), form->Memo1);
  }
}

// Listed in one folder, converted after the working directory moved to another: the run
// reads and writes where the listing was made.
void FolderTest::listingIsConvertedWhereItWasMade() {
  ScratchDirectory listed;
  listed.Write("ab01.aqd", kAb01);
  OtherFolder other;
  ShownForm shown;
  TForm1& form = shown.form;
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  // The working directory moves only after the listing; the run must still read and write in the
  // listed folder, leaving the other folder with only cd02.aqd.
  QDir::setCurrent(other.path());

  ClickConvert(form);
  for (const ErrorBoxShowing& box : shown.errorBox.shown) QFAIL(qPrintable(box.text));
  QCOMPARE(listed.Read("output.txt"), kAb01Output);
  QCOMPARE(other.Entries(), QStringList{"cd02.aqd"});
  QCOMPARE(AsShown(form.ListBox1->toolTip()), listed.path());
  QCOMPARE(AsShown(form.Button3->toolTip()),
           listed.path());  // set at the listing; refreshed on hover
}

// Listed, then moved away, with a new folder of its name in its place holding other files under
// the listed names: Convert converts the folder listed, where it is now.
void FolderTest::swappedFolderIsConvertedWhereItWent() {
  ScratchDirectory parent;
  parent.MakeDirectory("D");
  parent.Write("D/ab01.aqd", kAb01);
  ShownForm shown;
  TForm1& form = shown.form;
  // Listed by path, with no chooser.
  form.OpenFolder(parent.path() + "/D");
  QCOMPARE(form.ListBox1->count(), 1);
  // The working directory leaves D before the swap, so D by name now means the new folder.
  QDir::setCurrent(parent.path());
  QVERIFY(QDir(parent.path()).rename("D", "D.moved"));
  parent.MakeDirectory("D");
  // Same name, different content: a run that read this file could not produce kAb01Output.
  parent.Write("D/ab01.aqd", "\"ab\",new\r\n");

  ClickConvert(form);
  for (const ErrorBoxShowing& box : shown.errorBox.shown) QFAIL(qPrintable(box.text));
  QCOMPARE(form.Label1->text(), QString("No errors found"));
  // The output is in the moved folder, and the new D holds only its own input.
  QCOMPARE(parent.Read("D.moved/output.txt"), kAb01Output);
  QCOMPARE(QDir(parent.path() + "/D").entryList(QDir::Files), QStringList{"ab01.aqd"});
}

// Dropped, listed and converted like any folder, though its path is longer than the system
// takes in one call.
void FolderTest::folderDeeperThanPathMax() {
  ScratchDirectory top;
  // Built under the current working directory, which Enter below then steps down from.
  const DeepFolder deep;
  deep.Enter();
  // The input is written there by a relative name.
  QFile input("ab01.aqd");  // relative: no path to the folder fits in one call
  QVERIFY(input.open(QIODevice::WriteOnly) && input.write(kAb01) == kAb01.size());
  input.close();
  // Back at the top before the window is made, so the folder reaches it only by the drop.
  QDir::setCurrent(top.path());
  ShownForm shown;
  TForm1& form = shown.form;
  Drop(&form, deep.path());
  for (const ErrorBoxShowing& box : shown.errorBox.shown) QFAIL(qPrintable(box.text));
  QCOMPARE(form.ListBox1->count(), 1);
  QCOMPARE(AsShown(form.ListBox1->toolTip()), deep.path());

  ClickConvert(form);
  for (const ErrorBoxShowing& box : shown.errorBox.shown) QFAIL(qPrintable(box.text));
  QCOMPARE(form.Label1->text(), QString("No errors found"));
  // What the output holds is told by the run, which reached it.
  QCOMPARE(AsShown(form.Label1->toolTip()), QString("%1/output.txt\n2 lines, %2 bytes")
                                                .arg(deep.path())
                                                .arg(kAb01Output.size()));
  // The output is reached again by relative steps, since its full path is too long to open.
  QDir::setCurrent(top.path());
  deep.Enter();
  QFile output("output.txt");
  QVERIFY(output.open(QIODevice::ReadOnly));
  QCOMPARE(output.readAll(), kAb01Output);
  QDir::setCurrent(top.path());
}

void FolderTest::outputAfterConvert() {
  ScratchDirectory directory;
  directory.Write("ab01.aqd", kAb01);
  ShownForm shown;
  TForm1& form = shown.form;
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  // Disabled until a run has written an output.
  QVERIFY(!form.openOutputAction->isEnabled());
  ClickConvert(form);

  const QString output = directory.path() + "/output.txt";
  QCOMPARE(AsShown(form.Label1->toolTip()),
           QString("%1\n2 lines, %2 bytes").arg(output).arg(kAb01Output.size()));
  // The result view's menu: the two standard entries, then the two output actions.
  QCOMPARE(ActionTexts(form.Memo2),
           (QStringList{"&Copy", "Select &All", "Open Output", "Show Output in Folder"}));
  form.openOutputAction->trigger();
  form.showOutputAction->trigger();
  // Open Output goes to the shell as one "open" request with the file's URL and the window as
  // owner; Show Output in Folder is a separate shown item with the fully encoded URL.
  QCOMPARE(shown.shell.requests.size(), std::size_t{1});
  QCOMPARE(shown.shell.requests.front().operation, QString("open"));
  QCOMPARE(shown.shell.requests.front().address, QUrl::fromLocalFile(output).toString());
  QCOMPARE(shown.shell.requests.front().owner, &form);
  QCOMPARE(shown.shell.shownItems.size(), std::size_t{1});
  QCOMPARE(shown.shell.shownItems.front().address,
           QUrl::fromLocalFile(output).toString(QUrl::FullyEncoded));
}

void FolderTest::outputNotSaved_data() {
  QTest::addColumn<QString>("outputName");
  QTest::addColumn<QString>("why");
  // /dev/full fails every write with "No space left on device"; an immutable output.txt cannot be
  // replaced, giving "Operation not permitted".
  QTest::newRow("a full device") << "/dev/full"
                                 << "Cannot write \"/dev/full\": No space left on device";
  QTest::newRow("an output that cannot be replaced")
      << "output.txt"
      << "Cannot replace \"output.txt\": Operation not permitted";
}

// The status text stays as the run left it ("No errors found"); its tooltip says that the
// output holds what it held before, and why.
void FolderTest::outputNotSaved() {
  QFETCH(QString, outputName);
  QFETCH(QString, why);
  ScratchDirectory directory;
  directory.Write("ab01.aqd", kAb01);
  directory.Write("output.txt", "earlier\r\n");
  // Set for both rows, though only the second needs it; the test skips only when that row cannot
  // get the flag.
  const ImmutableFile immutable(directory.path() + "/output.txt");
  if (outputName == "output.txt" && !immutable.made()) {
    QSKIP("needs root on a file system with the immutable flag");
  }
  ShownForm shown;
  TForm1& form = shown.form;
  QTest::mouseClick(form.Button3, Qt::LeftButton);
  form.Edit1->setText(outputName);
  ClickConvert(form);

  QCOMPARE(shown.errorBox.shown.size(), std::size_t{1});
  // The box gives the reason followed by a full stop.
  QCOMPARE(shown.errorBox.shown.front().text, why + ".");
  QCOMPARE(form.Label1->text(), QString("No errors found"));
  // An absolute output name is shown as typed; a relative one is joined to the listed folder.
  const QString path =
      outputName.startsWith('/') ? outputName : directory.path() + "/" + outputName;
  QCOMPARE(AsShown(form.Label1->toolTip()), path + "\nThe output was not saved: " + why);
  QVERIFY(!form.openOutputAction->isEnabled());
  QVERIFY(!form.showOutputAction->isEnabled());
  // In both rows the earlier output is left byte for byte.
  QCOMPARE(directory.Read("output.txt"), QByteArray("earlier\r\n"));
}

// Creates the application and runs every slot of FolderTest.
QTEST_MAIN(FolderTest)
#include "folder_test.moc"
