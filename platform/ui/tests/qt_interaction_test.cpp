#include "platform/ui/qt_interaction.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/gfx/bitmap.h"
#include "platform/gfx/picture.h"
#include "platform/ui/toolkit_translations.h"
#include "platform/io/private_folders.h"
#include "platform/io/tests/temp_folder.h"

namespace {

// Every form a stored filter takes, those the programs store among them.
TEST(UiConvertFilter, StoredPairsBecomeToolkitFilters) {
  struct Case {
    const char* stored;
    const char* expected;
  };
  for (Case c : {
           // A description that names its patterns shows them once, last.
           Case{"(实验文件 *.exp)|*.exp", "实验文件 (*.exp)"},
           Case{"(实验文件 *.exp)|*.exp|(所有文件 *.*)|*.*", "实验文件 (*.exp);;所有文件 (*.*)"},
           Case{"(*.bmp)|*.bmp", "(*.bmp)"},
           Case{"*.bmp|*.bmp|*.jpg|*.jpg", "(*.bmp);;(*.jpg)"},
           Case{"图片文件 (*.bmp)|*.bmp|图片文件(*.jpg)|*.jpg", "图片文件 (*.bmp);;图片文件 (*.jpg)"},
           Case{"(图象 *.Bmp)|*.bmp", "图象 (*.bmp)"},
           // ... with ';', ',' or blanks between them, in any order.
           Case{"All ImageAll (*.jpg;*.jpeg;*.bmp)|*.bmp;*.jpg;*.jpeg", "All ImageAll (*.bmp *.jpg *.jpeg)"},
           Case{"Pictures (*.bmp, *.jpg)|*.jpg;*.bmp", "Pictures (*.jpg *.bmp)"},
           Case{"图片 (*.bmp; *.jpg) 和动画|*.bmp;*.jpg", "图片 和动画 (*.bmp *.jpg)"},
           Case{"图片|*.bmp;*.jpg;*.gif|图片bmp (*.bmp)|*.bmp|图片jpg(*.jpg)|*.jpg|动画图片Gif(*.gif)|*.gif",
                "图片 (*.bmp *.jpg *.gif);;图片bmp (*.bmp);;图片jpg (*.jpg);;动画图片Gif (*.gif)"},
           // One naming only some of them gives up its list for the whole one.
           Case{"Pictures (*.bmp)|*.bmp;*.jpg", "Pictures (*.bmp *.jpg)"},
           // A description that is a pattern other than its own stays one.
           Case{"*.bmp|*.jpg", "*.bmp (*.jpg)"},
           Case{"编译程序|*", "编译程序 (*)"},
           Case{"图片|*.bmp;*.jpg|所有文件|*.*", "图片 (*.bmp *.jpg);;所有文件 (*.*)"},
           Case{"图片|*.bmp; *.jpg;", "图片 (*.bmp *.jpg)"},
           Case{"文本文件|*.txt", "文本文件 (*.txt)"},
           Case{"Files (x86)|*.txt", "Files (x86) (*.txt)"},
           // Nothing in a description starts another filter.
           Case{"甲;;乙|*.txt", "甲;乙 (*.txt)"},
           Case{"甲\n乙|*.txt", "甲 乙 (*.txt)"},
           // No patterns: everything; no description: the patterns alone.
           Case{"文本文件", "文本文件 (*)"},
           Case{"文本文件|", "文本文件 (*)"},
           Case{"|*.txt", "(*.txt)"},
           Case{"文本文件|*.txt|落单", "文本文件 (*.txt)"},
           Case{"", ""},
       }) {
    EXPECT_EQ(ui::ConvertFilter(c.stored), c.expected) << c.stored;
  }
}

// What the file dialog makes of them: one filter for each stored pair, and
// the first lists the pictures it names.
TEST(UiConvertFilter, TheFileDialogListsWhatEachFilterNames) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("filters_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  struct Case {
    const char* stored;
    int filters;
    QStringList first;
  };
  for (const Case& c : {
           Case{"All ImageAll (*.jpg;*.jpeg;*.bmp)|*.bmp;*.jpg;*.jpeg", 1, {"*.bmp", "*.jpg", "*.jpeg"}},
           Case{"(实验文件 *.exp)|*.exp|(所有文件 *.*)|*.*", 2, {"*.exp"}},
           Case{"图片|*.bmp;*.jpg;*.gif|图片bmp (*.bmp)|*.bmp", 2, {"*.bmp", "*.jpg", "*.gif"}},
       }) {
    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setDirectory(QString::fromStdString(folder.string()));
    dialog.setNameFilter(QString::fromStdString(ui::ConvertFilter(c.stored)));
    EXPECT_EQ(dialog.nameFilters().size(), c.filters) << c.stored;
    const auto* model = dialog.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->nameFilters(), c.first) << c.stored;
  }
  std::filesystem::remove_all(folder);
}

TEST(UiQtInteraction, AddressesReachTheDesktopOnlyAsAddresses) {
  // A folder called "http:" in the current folder must not turn an address
  // into a path up and out of it.
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("desktop_url_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "http:");
  std::ofstream(folder / "page.htm") << "<p>";
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder);
  const QUrl sneaky = ui::DesktopUrl("http:/../../../../bin/sh");
  const QUrl relative = ui::DesktopUrl("page.htm");
  std::filesystem::current_path(before);
  EXPECT_EQ(sneaky.scheme(), "http");
  EXPECT_FALSE(sneaky.isLocalFile());
  EXPECT_TRUE(relative.isEmpty());
  EXPECT_EQ(ui::DesktopUrl("mailto:a@b.cn").scheme(), "mailto");
  EXPECT_TRUE(ui::DesktopUrl("mailto:a@b.cn?subject=x&attach=/etc/passwd").isEmpty());
  const QUrl page = ui::DesktopUrl((folder / "page.htm").string());
  EXPECT_TRUE(page.isLocalFile());
  EXPECT_EQ(page.toLocalFile().toStdString(), (folder / "page.htm").string());
  EXPECT_TRUE(ui::DesktopUrl((folder / "missing.htm").string()).isEmpty());
  std::filesystem::remove_all(folder);
}

// Run as a separate process by UiQtInteraction.TheOpenerGetsTheEnvironmentAsItCame:
// a program that pointed the toolkit at its private folder (no runtime
// folder came) opens a document, and says whether it did and what its own
// environment holds after.
TEST(UiQtInteractionChild, OpensADocument) {
  const char* report = std::getenv("TORVANE_OPENER_REPORT");
  if (!report) GTEST_SKIP() << "only run as the child of UiQtInteraction.TheOpenerGetsTheEnvironmentAsItCame";
  io::UsePrivateFolderAsRuntimeFolder();
  ui::QtInteraction ui;
  const bool opened = ui.ShellOpen(std::getenv("TORVANE_OPENER_DOCUMENT"));
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  std::ofstream(report) << (opened ? "opened" : "not opened") << "\n"
                        << "own runtime folder: " << (runtime ? runtime : "(none)") << "\n";
}

// The desktop's opener is handed the environment as the program was given
// it (not the runtime folder it pointed the toolkit at, which goes when it
// ends), and the document's address; the program's own environment stays
// as it set it.
TEST(UiQtInteraction, TheOpenerGetsTheEnvironmentAsItCame) {
  io::testing::TempFolder folder;
  const std::string dump = (folder.path / "opener_env").string();
  const std::string opener = folder.Write("bin/xdg-open",
                                          "#!/bin/sh\n"
                                          "{ env; echo \"argument: $*\"; } >\"$TORVANE_OPENER_DUMP.part\"\n"
                                          "mv \"$TORVANE_OPENER_DUMP.part\" \"$TORVANE_OPENER_DUMP\"\n");
  std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
  const std::string document = folder.Write("page.htm", "<p>");
  const char* path = std::getenv("PATH");
  const std::string report = (folder.path / "report").string();
  const int status = io::testing::RunThisProgramAs(
      "UiQtInteractionChild.*", {{"TORVANE_OPENER_REPORT", report},
                                 {"TORVANE_OPENER_DOCUMENT", document},
                                 {"TORVANE_OPENER_DUMP", dump},
                                 {"PATH", (folder.path / "bin").string() + ":" + (path ? path : "/usr/bin:/bin")},
                                 {"XDG_RUNTIME_DIR", ""},
                                 {"TMPDIR", folder.path.string()}});
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  std::ifstream said(report);
  const std::string words(std::istreambuf_iterator<char>(said), {});
  EXPECT_TRUE(words.starts_with("opened\nown runtime folder: " + folder.path.string() + "/torvane-")) << words;
  // The opener runs on its own: its words are waited for (a minute at most).
  for (int i = 0; i < 6000 && !std::filesystem::exists(dump); ++i) usleep(10'000);
  std::ifstream in(dump);
  std::set<std::string> env;
  for (std::string line; std::getline(in, line);) env.insert(line);
  EXPECT_TRUE(env.contains("XDG_RUNTIME_DIR=")) << "the runtime folder as it came, empty";
  EXPECT_TRUE(env.contains("TMPDIR=" + folder.path.string()));
  EXPECT_TRUE(env.contains("argument: file://" + document));
  EXPECT_EQ(std::count_if(env.begin(), env.end(), [](const std::string& e) { return e.starts_with("XDG_RUNTIME_DIR="); }),
            1);
}

TEST(UiToolkitTranslations, FileDialogTextsTurnChineseWhereTheSystemHasThem) {
  const QString look_in = QStringLiteral("Look in:");
  EXPECT_FALSE(ui::LoadToolkitTranslations("/nonexistent/folder"));
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), look_in);
  if (!ui::LoadToolkitTranslations()) GTEST_SKIP() << "the toolkit's translations are not installed";
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8("查找范围："));
  ui::RemoveToolkitTranslations();
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), look_in);
}

// Answers the message box that is about to open by pressing the button with
// the given caption, or Esc when the caption is empty; records what it saw.
struct BoxAnswerer {
  QString press;
  QString seen_title, seen_text;
  QStringList seen_buttons;
  void Arm() {
    QTimer::singleShot(0, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen_title = box->windowTitle();
      seen_text = box->text();
      for (QAbstractButton* b : box->buttons()) seen_buttons << b->text();
      if (press.isEmpty()) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(box, &esc);
        return;
      }
      for (QAbstractButton* b : box->buttons())
        if (b->text() == press) b->click();
    });
  }
};

TEST(UiQtInteraction, MessageBoxShowsTheOriginalButtonsAndAnswersWithTheirCodes) {
  struct Case {
    sys::Buttons buttons;
    const char* press;  // "" = Esc
    int answer;
  };
  ui::QtInteraction ui;
  for (Case c : {
           Case{sys::Buttons::Ok, "确定", sys::kOk},
           Case{sys::Buttons::Ok, "", sys::kOk},
           Case{sys::Buttons::OkCancel, "取消", sys::kCancel},
           Case{sys::Buttons::OkCancel, "", sys::kCancel},
           Case{sys::Buttons::YesNo, "否(&N)", sys::kNo},
           Case{sys::Buttons::YesNoCancel, "是(&Y)", sys::kYes},
           Case{sys::Buttons::YesNoCancel, "", sys::kCancel},
       }) {
    BoxAnswerer answerer{QString::fromUtf8(c.press), {}, {}, {}};
    answerer.Arm();
    int answer = ui.MessageBox("请先保存当前的实验。", "提示", c.buttons, sys::Icon::None);
    EXPECT_EQ(answer, c.answer) << static_cast<int>(c.buttons) << " " << c.press;
    EXPECT_EQ(answerer.seen_title, QString::fromUtf8("提示"));
    EXPECT_EQ(answerer.seen_text, QString::fromUtf8("请先保存当前的实验。"));
  }
  BoxAnswerer answerer{QString::fromUtf8("取消"), {}, {}, {}};
  answerer.Arm();
  ui.MessageBox("x", "warning", sys::Buttons::YesNoCancel, sys::Icon::Warning);
  // Their order on screen is the desktop style's.
  answerer.seen_buttons.sort();
  QStringList expected{QString::fromUtf8("是(&Y)"), QString::fromUtf8("否(&N)"), QString::fromUtf8("取消")};
  expected.sort();
  EXPECT_EQ(answerer.seen_buttons, expected);
}

// In the check mode every box is said on standard output as it is put up,
// one line each, its own title or the program's, and answered at once as
// its default button would be: no box waits for a screen nobody looks at.
TEST(UiQtInteraction, TheCheckModeSaysEachBoxAndAnswersItsDefault) {
  ui::QtInteraction ui;
  bool shown = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = true;
      box->buttons().front()->click();
    }
  });
  watch.start(10);
  ASSERT_EQ(setenv("TORVANE_REPORT_WINDOW", "1", 1), 0);
  const struct {
    sys::Buttons buttons;
    const char *title, *text, *line;
    int answer;
  } cases[] = {
      {sys::Buttons::Ok, "提示", "不能打开文件“a”：文件不完整。", "box: 提示 | 不能打开文件“a”：文件不完整。",
       sys::kOk},
      {sys::Buttons::OkCancel, "错误", "第一行\r\n第二行", "box: 错误 | 第一行\\n第二行", sys::kOk},
      {sys::Buttons::YesNo, "Torvane", "保存吗？", "box: Torvane | 保存吗？", sys::kYes},
      {sys::Buttons::YesNoCancel, "", "x", "box: UiTests | x", sys::kYes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    testing::internal::CaptureStdout();
    const int answer = ui.MessageBox(c.text, c.title, c.buttons, sys::Icon::Warning);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string(c.line) + "\n");
    EXPECT_EQ(answer, c.answer);
  }
  unsetenv("TORVANE_REPORT_WINDOW");
  EXPECT_FALSE(shown);
}

// A box with a short text is still as wide as its title needs beside the
// title bar's icon and buttons (about 100 pixels), so the bar shows it whole.
TEST(UiQtInteraction, AShortMessageKeepsRoomForItsTitle) {
  ui::QtInteraction ui;
  const QString title = QStringLiteral("Torvane");
  int width = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    width = box->width();
    box->buttons().front()->click();
  });
  ui.MessageBox("x", title.toStdString(), sys::Buttons::Ok, sys::Icon::None);
  EXPECT_GE(width, QFontMetrics(QApplication::font()).horizontalAdvance(title) + 100);
}

// A message that quotes a document is shown as written, even when it looks
// like markup naming a picture file: one line high, and no picture decoded
// for it by the toolkit.
TEST(UiQtInteraction, AMessageThatLooksLikeMarkupIsShownAsWritten) {
  const std::string picture = io::testing::PrivateTempDir() + "m.jpg";
  ASSERT_TRUE(gfx::SaveJpegFile(gfx::Bitmap(300, 200), picture));
  const std::string text = "<img src=\"" + picture + "\">";
  ui::QtInteraction ui;
  QString shown;
  int height = 0;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(label, nullptr);
    shown = label->text();
    height = label->sizeHint().height();
    box->buttons().front()->click();
  });
  ui.MessageBox(text, "提示", sys::Buttons::Ok, sys::Icon::None);
  EXPECT_EQ(shown, QString::fromStdString(text));
  EXPECT_GT(height, 0);
  EXPECT_LT(height, 2 * QFontMetrics(QApplication::font()).height() + 10);
  std::filesystem::remove(picture);
}

// The open dialog's file must exist, but a name typed that leads to what
// the dialog cannot look at (here a loop of links) is handed to the
// program as typed, for its reader to say why it cannot read it, where the
// dialog's own check would call it not found.
TEST(UiQtInteraction, OpenDialogHandsOverANameItCannotLookAt) {
  io::testing::TempFolder folder;
  std::filesystem::create_symlink("loop.exp", folder.path / "loop.exp");
  const std::string loop = (folder.path / "loop.exp").string();
  ui::QtInteraction ui;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->selectFile(QString::fromStdString(loop));
    static_cast<QDialog*>(dialog)->accept();  // as its 打开 button does
    // Had the dialog refused it, its box would be up, and the dialog with it.
    if (QWidget* box = QApplication::activeModalWidget(); box && box != dialog) box->close();
    if (dialog->isVisible()) dialog->reject();
  });
  sys::FileDialogRequest request{"打开实验", "(实验文件 *.exp)|*.exp", "exp", folder.path.string(), "", {}};
  EXPECT_EQ(ui.OpenFileDialog(request), loop);
}

TEST(UiQtInteraction, SaveDialogTakesTheStoredSettingsAndCancelGivesNothing) {
  ui::QtInteraction ui;
  QString title, filter, suffix;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    title = dialog->windowTitle();
    filter = dialog->nameFilters().join(";;");
    suffix = dialog->defaultSuffix();
    dialog->reject();
  });
  sys::FileDialogRequest request{"保存实验", "(实验文件 *.exp)|*.exp", "exp", "", "", {}};
  EXPECT_EQ(ui.SaveFileDialog(request), "");
  EXPECT_EQ(title, QString::fromUtf8("保存实验"));
  EXPECT_EQ(filter, QString::fromUtf8("实验文件 (*.exp)"));  // the patterns once, where the dialog finds them
  EXPECT_EQ(suffix, "exp");
}

}  // namespace
