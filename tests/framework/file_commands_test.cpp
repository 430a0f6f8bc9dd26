/*
 * Drives New, Open, Save, Save As and the save prompt against a small document, with the user's
 * answers scripted. The commands get the document, callbacks that ask the user and callbacks that
 * are told of the outcome; the document turns itself into bytes and back. New and Open first ask
 * about unsaved changes, and the listeners hear of a command only once it has succeeded. Each
 * callback writes to one log, so comparing it checks the order of the calls as well as which were
 * made.
 */
#include "framework/file_commands.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/message.h"
#include "tests/temp_dir.h"

namespace {

using platform::FileCommands;
using platform::FileResult;
using platform::SaveChoice;

// A document whose file is "note:" and its text; anything else is refused.
class NoteDocument : public platform::CDocument {
 public:
  std::string m_strText = "first";

 protected:
  // The bytes go out through the parameter; the returned string is the reason for a failure and is
  // empty on success.
  std::string StoreContents(std::string& strBytes) const override {
    strBytes = "note:" + m_strText;
    return {};
  }
  std::string LoadContents(std::string_view bytes) override {
    // Tested before m_strText is touched, so a refused file leaves the text as it was. The reason
    // has no capital and no full stop because the message puts it after a colon and adds the stop
    // itself.
    if (!bytes.starts_with("note:")) return "it is not a note";
    m_strText = bytes.substr(5);
    return {};
  }
};

// The document with scripted answers, and what the commands asked and told.
struct Harness {
  // With Cancel as the default, a prompt that a test did not expect stops the command and shows up
  // in its result.
  explicit Harness(SaveChoice choice = SaveChoice::Cancel) : answer(choice) {}

  // The callbacks capture this, so the Harness must stay in place and outlive the FileCommands it
  // returns. The answer and the two paths are read when a prompt is called, so a test may still
  // change them after this call.
  FileCommands Commands() {
    FileCommands::Prompts prompts{
        [this](const platform::CDocument& asked) {
          EXPECT_EQ(&asked, &doc);
          log.push_back("ask");
          return answer;
        },
        [this] {
          log.push_back("open dialog");
          return openChoice;
        },
        [this](const platform::CDocument&) {
          log.push_back("save dialog");
          return saveChoice;
        }};
    FileCommands::Listeners listeners{[this] { log.push_back("reset"); }, [this] { log.push_back("title"); },
                                      [this](const std::filesystem::path& path) { log.push_back("used " + path.string()); }};
    return FileCommands(doc, prompts, listeners);
  }

  NoteDocument doc;
  SaveChoice answer;
  // An empty path, here and in saveChoice, stands for a dialog that the user cancelled.
  std::filesystem::path openChoice;
  std::filesystem::path saveChoice;
  std::vector<std::string> log;
  std::vector<std::string> messages;
  // Collects reported errors while the Harness lives. As the last member it is destroyed first,
  // when messages still exists.
  platform::ScopedMessageReporter capture{[this](std::string_view str) { messages.emplace_back(str); }};
};

using Log = std::vector<std::string>;

TEST(FileCommands, TheSavePromptOnlyForAModifiedDocument) {
  testutil::TempDir dir;
  const auto other = dir.Write("other.note", "note:other");
  struct Command {
    const char* pszName;
    // Only the recent file command uses the path; the others take it so that all share one
    // signature. The lambdas capture nothing, which lets them convert to a plain function pointer.
    FileResult (*run)(FileCommands&, const std::filesystem::path&);
  };
  const Command commands[] = {
      {"New", [](FileCommands& c, const std::filesystem::path&) { return c.OnFileNew(); }},
      {"Open", [](FileCommands& c, const std::filesystem::path&) { return c.OnFileOpen(); }},
      {"recent file", [](FileCommands& c, const std::filesystem::path& p) { return c.OpenDocumentFile(p); }},
      {"Exit", [](FileCommands& c, const std::filesystem::path&) {
         // SaveModified returns true when the command may go on. Turning that into a FileResult
         // lets Exit share the expectations of the other commands.
         return c.SaveModified() ? FileResult::Done : FileResult::Cancelled;
       }},
  };
  struct Case {
    bool bModified;
    SaveChoice answer;
    bool bAsked;
    bool bGoesOn;
  };
  // The first case answers Cancel as well, but an unmodified document is not asked about, so the
  // answer must have no effect.
  const Case cases[] = {
      {false, SaveChoice::Cancel, false, true},
      {true, SaveChoice::No, true, true},
      {true, SaveChoice::Yes, true, true},
      {true, SaveChoice::Cancel, true, false},
  };
  for (const Command& command : commands) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(command.pszName) + (c.bModified ? ", modified, answer " : ", clean, answer ") +
                   std::to_string(static_cast<int>(c.answer)));
      Harness h(c.answer);
      const auto saved = dir.Path() / "saved.note";
      // All runs share one folder, so a file left by an earlier run would spoil the check for
      // whether this one saved.
      std::filesystem::remove(saved);
      h.doc.SetModifiedFlag(c.bModified);
      h.doc.m_strText = "edited";
      h.openChoice = other;
      h.saveChoice = saved;
      FileCommands fileCommands = h.Commands();
      const FileResult result = command.run(fileCommands, other);

      EXPECT_EQ(result, c.bGoesOn ? FileResult::Done : FileResult::Cancelled);
      // The question has to come first, before any dialog for choosing a file, so that Cancel ends
      // the command at once.
      EXPECT_EQ(!h.log.empty() && h.log.front() == "ask", c.bAsked);
      // Yes saves the untitled document under a name the user chooses first.
      EXPECT_EQ(std::filesystem::exists(saved), c.answer == SaveChoice::Yes && c.bAsked);
      if (std::filesystem::exists(saved)) {
        EXPECT_EQ(testutil::TempDir::Read(saved), "note:edited");
      }
      if (!c.bGoesOn) {
        EXPECT_EQ(h.log, Log{"ask"});
        EXPECT_TRUE(h.doc.IsModified());
        EXPECT_EQ(h.doc.m_strText, "edited");
        EXPECT_EQ(h.doc.GetTitle(), "Untitled");
      }
      EXPECT_TRUE(h.messages.empty());
    }
  }
}

TEST(FileCommands, NewKeepsTheValuesAndDropsTheName) {
  testutil::TempDir dir;
  Harness h(SaveChoice::No);
  h.doc.SetPathName(dir.Path() / "pier.note");
  h.doc.m_strText = "pier 4";
  h.doc.SetModifiedFlag();
  FileCommands commands = h.Commands();
  EXPECT_EQ(commands.OnFileNew(), FileResult::Done);
  // New announces a reset only: there is no title call and no used path, although the title
  // changes back to "Untitled".
  EXPECT_EQ(h.log, (Log{"ask", "reset"}));
  EXPECT_EQ(h.doc.m_strText, "pier 4");
  EXPECT_EQ(h.doc.GetTitle(), "Untitled");
  EXPECT_TRUE(h.doc.GetPathName().empty());
  EXPECT_FALSE(h.doc.IsModified());
}

TEST(FileCommands, OpenAndSaveTellTheirListeners) {
  testutil::TempDir dir;
  const auto path = dir.Write("pier.note", "note:pier 4");
  Harness h;
  h.openChoice = path;
  FileCommands commands = h.Commands();
  EXPECT_EQ(commands.OnFileOpen(), FileResult::Done);
  // Opening reports a reset and the path, without a separate title call. Saving, further down,
  // reports the title and the path but no reset, since the document stays the same.
  EXPECT_EQ(h.log, (Log{"open dialog", "reset", "used " + path.string()}));
  EXPECT_EQ(h.doc.m_strText, "pier 4");
  EXPECT_EQ(h.doc.GetTitle(), "pier.note");

  // A titled document saves under its name without asking.
  h.log.clear();
  h.doc.m_strText = "pier 5";
  h.doc.SetModifiedFlag();
  EXPECT_EQ(commands.OnFileSave(), FileResult::Done);
  EXPECT_EQ(h.log, (Log{"title", "used " + path.string()}));
  EXPECT_EQ(testutil::TempDir::Read(path), "note:pier 5");
  EXPECT_FALSE(h.doc.IsModified());

  // Save As always asks.
  h.log.clear();
  h.saveChoice = dir.Path() / "pier copy.note";
  EXPECT_EQ(commands.OnFileSaveAs(), FileResult::Done);
  EXPECT_EQ(h.log, (Log{"save dialog", "title", "used " + h.saveChoice.string()}));
  EXPECT_EQ(h.doc.GetTitle(), "pier copy.note");
}

TEST(FileCommands, ARelativeNameIsKeptFromTheCurrentFolder) {
  testutil::TempDir dir;
  dir.Write("pier.note", "note:pier 4");
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  Harness h;
  FileCommands commands = h.Commands();
  const FileResult result = commands.OpenDocumentFile("pier.note");
  // The current folder belongs to the whole process, so it is set back before any check can fail.
  // The path kept in the document must therefore be complete without its help.
  std::filesystem::current_path(previous);
  EXPECT_EQ(result, FileResult::Done);
  EXPECT_EQ(h.doc.GetPathName(), dir.Path() / "pier.note");
  EXPECT_EQ(h.log.back(), "used " + (dir.Path() / "pier.note").string());
}

TEST(FileCommands, CancelledDialogsChangeNothing) {
  Harness h(SaveChoice::Yes);
  h.doc.m_strText = "edited";
  FileCommands commands = h.Commands();
  EXPECT_EQ(commands.OnFileOpen(), FileResult::Cancelled);
  // The document has no name yet, so Save has to ask for one and shows the same dialog as Save As.
  EXPECT_EQ(commands.OnFileSave(), FileResult::Cancelled);
  EXPECT_EQ(commands.OnFileSaveAs(), FileResult::Cancelled);
  EXPECT_EQ(h.log, (Log{"open dialog", "save dialog", "save dialog"}));

  // Yes, then Cancel in the Save As dialog: the command does not go on.
  h.log.clear();
  h.doc.SetModifiedFlag();
  EXPECT_EQ(commands.OnFileNew(), FileResult::Cancelled);
  EXPECT_EQ(h.log, (Log{"ask", "save dialog"}));
  EXPECT_TRUE(h.doc.IsModified());
  EXPECT_TRUE(h.messages.empty());
}

TEST(FileCommands, AFileThatDoesNotOpenIsReportedAndChangesNothing) {
  testutil::TempDir dir;
  const auto current = dir.Write("current.note", "note:current");
  std::filesystem::create_directory(dir.Path() / "folder.note");
  struct Case {
    std::filesystem::path path;
    const char* pszReason;
  };
  const Case cases[] = {
      {dir.Path() / "missing.note", "No such file or directory"},
      {dir.Path() / "folder.note", "it is a folder"},
      {dir.Write("letter.txt", "Dear Sir,"), "it is not a note"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    Harness h;
    FileCommands commands = h.Commands();
    // A document opened properly beforehand gives the failing open something to lose: text, path,
    // title and modified flag are all compared afterwards.
    ASSERT_EQ(commands.OpenDocumentFile(current), FileResult::Done);
    h.doc.m_strText = "edited";
    h.doc.SetModifiedFlag();
    h.log.clear();
    // No lets the command get past the prompt, so that the failure comes from the file itself.
    h.answer = SaveChoice::No;
    EXPECT_EQ(commands.OpenDocumentFile(c.path), FileResult::Failed);
    // No reset is logged, so the listeners do not hear of an open that failed.
    EXPECT_EQ(h.log, Log{"ask"});
    ASSERT_EQ(h.messages.size(), 1u);
    EXPECT_EQ(h.messages[0], "Could not open \"" + c.path.string() + "\": " + c.pszReason + ".");
    EXPECT_EQ(h.doc.m_strText, "edited");
    EXPECT_TRUE(h.doc.IsModified());
    EXPECT_EQ(h.doc.GetPathName(), current);
    EXPECT_EQ(h.doc.GetTitle(), "current.note");
  }
}

TEST(FileCommands, ASaveThatFailsIsReportedAndStopsTheCommand) {
  testutil::TempDir dir;
  const auto folder = dir.Path() / "folder.note";
  std::filesystem::create_directory(folder);
  Harness h(SaveChoice::Yes);
  h.doc.m_strText = "edited";
  h.doc.SetModifiedFlag();
  // A folder cannot be written as a file, so the save fails after the user has chosen a name.
  h.saveChoice = folder;
  FileCommands commands = h.Commands();
  // New itself counts as cancelled and not as failed: the error has already been reported by the
  // save, and New merely does not go on.
  EXPECT_EQ(commands.OnFileNew(), FileResult::Cancelled);
  EXPECT_EQ(h.log, (Log{"ask", "save dialog"}));
  ASSERT_EQ(h.messages.size(), 1u);
  EXPECT_EQ(h.messages[0], "Could not save \"" + folder.string() + "\": it is a folder.");
  EXPECT_TRUE(h.doc.IsModified());
  EXPECT_EQ(h.doc.GetTitle(), "Untitled");
  // The document is still modified, so the prompt, the dialog and the failing save all run again
  // and add a second message.
  EXPECT_FALSE(commands.SaveModified());
  EXPECT_EQ(h.messages.size(), 2u);
}

}  // namespace
