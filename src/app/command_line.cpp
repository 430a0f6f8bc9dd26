#include "app/command_line.h"

#include <QCommandLineParser>
#include <cstdio>
#include <cstring>

#include "app/batch_command.h"
#include "app/sheet_export.h"
#include "res/resource_ids.h"
#include "res/string_table.h"
#include "res/version_info.h"

namespace {

StartupCommand Exit(const QString& strOutput, int nExitCode) {
  StartupCommand command;
  command.eAction = StartupCommand::Action::Exit;
  command.strOutput = strOutput;
  command.nExitCode = nExitCode;
  return command;
}

StartupCommand UsageError(const QString& strMessage) {
  return Exit(QStringLiteral("korvane: %1\nTry 'korvane --help' for the options.\n").arg(strMessage), kUsageExitCode);
}

}  // namespace

QString VersionText() {
  const auto& version = LoadVersionInfo().fileVersion;
  const std::string_view strName = LoadString(AFX_IDS_APP_TITLE);
  return QStringLiteral("%1 %2.%3.%4.%5")
      .arg(QString::fromUtf8(strName.data(), static_cast<qsizetype>(strName.size())))
      .arg(version[0])
      .arg(version[1])
      .arg(version[2])
      .arg(version[3]);
}

StartupCommand ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Sizes the equivalent diagonal brace of a steel plate panel in shear and shows its calculation "
                     "sheet.\nWith --export the sheet goes to a file instead, without a window; with --batch a "
                     "whole schedule of panels does."));
  // Qt's own help option brings --help-all, whose text only its exiting
  // process() can print.
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                QStringLiteral("Displays help on commandline options."));
  parser.addOption(help);
  const QCommandLineOption version = parser.addVersionOption();
  AddExportOptions(parser);
  AddBatchOptions(parser);
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("A Korvane document to open."),
                               QStringLiteral("[FILE]"));

  if (!parser.parse(arguments)) return UsageError(parser.errorText());
  if (parser.isSet(help)) return Exit(parser.helpText(), 0);
  if (parser.isSet(version)) return Exit(VersionText() + QLatin1Char('\n'), 0);

  StartupCommand command;
  // A batch run reads its own options, --export among them.
  if (parser.isSet(QStringLiteral("batch"))) {
    command.eAction = StartupCommand::Action::Batch;
    return command;
  }
  for (const QString& strName : BatchOnlyOptionNames())
    if (parser.isSet(strName)) return UsageError(QStringLiteral("--%1 goes with --batch").arg(strName));
  if (parser.isSet(QStringLiteral("export"))) {
    command.eAction = StartupCommand::Action::Export;
    return command;
  }
  for (const QString& strName : ExportValueOptionNames())
    if (parser.isSet(strName)) return UsageError(QStringLiteral("--%1 goes with --export").arg(strName));

  const QStringList positional = parser.positionalArguments();
  if (positional.size() > 1) return UsageError(QStringLiteral("only one document can be opened at a time"));
  if (!positional.isEmpty()) {
    if (positional.front().isEmpty()) return UsageError(QStringLiteral("the document's name is empty"));
    command.strFile = positional.front();
  }
  return command;
}

int PrintStartupOutput(const StartupCommand& command) {
  const QByteArray bytes = command.strOutput.toLocal8Bit();
  std::FILE* pStream = command.nExitCode == 0 ? stdout : stderr;
  std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), pStream);
  std::fflush(pStream);
  return command.nExitCode;
}

bool NeedsNoDisplay(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const char* psz = argv[i];
    if (std::strcmp(psz, "--") == 0) break;
    for (const char* pszOption : {"-h", "--help", "-v", "--version"})
      if (std::strcmp(psz, pszOption) == 0) return true;
    for (const char* pszOption : {"--export", "--batch"}) {
      const std::size_t nLength = std::strlen(pszOption);
      if (std::strncmp(psz, pszOption, nLength) == 0 && (psz[nLength] == '\0' || psz[nLength] == '=')) return true;
    }
  }
  return false;
}
