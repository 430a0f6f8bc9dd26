#pragma once
// The whole program in a test: settings, data folders and PATH of its own,
// and a script of answers for the dialogs it opens, in order.

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "app/korvane_app.h"
#include "app/main_frame.h"
#include "model/korvane_doc.h"
#include "text/qt/qt_text.h"
#include "tests/modal_dialogs.h"

namespace testutil {

inline QString Q(const std::filesystem::path& path) { return platform::FromPath(path); }

/// The user's settings, data folders and programs for one test: nothing the
/// test does reaches the real ones, and nothing of theirs reaches the test.
class ProgramEnvironment {
 public:
  ProgramEnvironment() : m_savedPath(qgetenv("PATH")) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("config")));
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("XDG_DATA_DIRS", m_dir.filePath(QStringLiteral("system-data")).toLocal8Bit());
    // Only the programs the test puts here: no mail helper unless it adds one.
    QDir().mkpath(BinFolder());
    qputenv("PATH", BinFolder().toLocal8Bit());
  }
  ~ProgramEnvironment() { qputenv("PATH", m_savedPath); }
  ProgramEnvironment(const ProgramEnvironment&) = delete;
  ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;

  QString BinFolder() const { return m_dir.filePath(QStringLiteral("bin")); }
  QString DataHome() const { return m_dir.filePath(QStringLiteral("data")); }
  /// A folder for the test's documents.
  std::filesystem::path Files() const {
    const QString strDir = m_dir.filePath(QStringLiteral("files"));
    QDir().mkpath(strDir);
    return std::filesystem::path(QFile::encodeName(strDir).toStdString());
  }

 private:
  QTemporaryDir m_dir;
  QByteArray m_savedPath;
};

/// Answers the program's dialogs from a list, one answer a dialog in the
/// order they open, and notes what each showed.
class DialogScript {
 public:
  using Answer = std::function<void(QDialog& dialog)>;

  DialogScript()
      : m_answerer([this](QDialog& dialog) {
          m_captions << dialog.windowTitle();
          if (auto* pBox = qobject_cast<QMessageBox*>(&dialog)) m_texts << pBox->text();
          if (m_answers.empty()) {
            m_unexpected << dialog.windowTitle();
            m_captions.last() += QStringLiteral(" (not expected)");
            dialog.reject();
            return;
          }
          const Answer answer = std::move(m_answers.front());
          m_answers.pop_front();
          answer(dialog);
        }) {}

  /// Adds answers for the dialogs still to come.
  DialogScript& Then(Answer answer) {
    m_answers.push_back(std::move(answer));
    return *this;
  }

  /// Presses a message box's button.
  static Answer Press(QMessageBox::StandardButton button) {
    return [button](QDialog& dialog) {
      auto* pBox = qobject_cast<QMessageBox*>(&dialog);
      if (!pBox || !pBox->button(button)) {
        qWarning("\"%s\" is not a message box with that button", qPrintable(dialog.windowTitle()));
        dialog.reject();
        return;
      }
      pBox->button(button)->click();
    };
  }
  /// Picks a file in a file dialog and accepts it, as a user typing its
  /// name and pressing Enter would.
  static Answer Choose(const std::filesystem::path& path) {
    return [path](QDialog& dialog) {
      auto* pFiles = qobject_cast<QFileDialog*>(&dialog);
      if (!pFiles) {
        qWarning("\"%s\" is not a file dialog", qPrintable(dialog.windowTitle()));
        dialog.reject();
        return;
      }
      // The dialog leaves its name box alone while the box has the focus,
      // and whether it has it yet depends on when the window system
      // activated the dialog: take the focus away first.
      if (QWidget* pFocus = dialog.focusWidget()) pFocus->clearFocus();
      pFiles->selectFile(Q(path));
      auto* pName = pFiles->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!pName || pName->text() != Q(path.filename()))
        qWarning("\"%s\" did not take the name %s", qPrintable(dialog.windowTitle()), qPrintable(Q(path)));
      dialog.accept();  // the file dialog's own, which checks the name
    };
  }
  static Answer Accept() {
    return [](QDialog& dialog) { dialog.accept(); };
  }
  static Answer Cancel() {
    return [](QDialog& dialog) { dialog.reject(); };
  }
  /// Looks at the dialog, then answers it.
  static Answer Inspect(std::function<void(QDialog&)> inspect, Answer answer) {
    return [inspect = std::move(inspect), answer = std::move(answer)](QDialog& dialog) {
      inspect(dialog);
      answer(dialog);
    };
  }

  /// The captions of the dialogs that opened, in order.
  const QStringList& Captions() const { return m_captions; }
  /// The texts of the message boxes among them.
  const QStringList& Texts() const { return m_texts; }
  /// Every answer given, to a dialog that it closed, no dialog beyond them
  /// and none open now; otherwise says which dialogs, by caption.
  bool Done() const {
    QStringList problems;
    if (!m_answers.empty()) problems << QStringLiteral("%1 more dialog(s) expected").arg(m_answers.size());
    if (!m_unexpected.isEmpty()) problems << QStringLiteral("not expected: ") + m_unexpected.join(QStringLiteral(", "));
    if (!m_answerer.LeftOpen().isEmpty())
      problems << QStringLiteral("left open by its answer: ") + m_answerer.LeftOpen().join(QStringLiteral(", "));
    const QStringList open = ModalDialogAnswerer::OpenDialogs();
    if (!open.isEmpty()) problems << QStringLiteral("still open: ") + open.join(QStringLiteral(", "));
    for (const QString& strProblem : problems) qWarning("dialog script: %s", qPrintable(strProblem));
    return problems.isEmpty();
  }
  void Clear() {
    m_captions.clear();
    m_texts.clear();
    m_unexpected.clear();
    m_answerer.Clear();
  }

 private:
  std::deque<Answer> m_answers;
  QStringList m_captions;
  QStringList m_texts;
  QStringList m_unexpected;
  ModalDialogAnswerer m_answerer;
};

/// The program started as from the desktop, without a file, shown.
struct RunningProgram {
  explicit RunningProgram(const std::filesystem::path& file = {}) : app(s_argc, s_argv) { bStarted = app.InitInstance(file); }

  CMainFrame& Frame() const { return *app.GetMainWnd(); }
  CKorvaneDoc& Doc() const { return *app.GetDocument(); }
  QString Title() const { return Frame().windowTitle(); }

  static inline int s_argc = 1;
  static inline char s_szName[] = "korvane";
  static inline char* s_argv[] = {s_szName, nullptr};

  CKorvaneApp app;
  bool bStarted = false;
};

}  // namespace testutil
