#pragma once
/// What the file commands ask in the window: whether to save changes, and
/// which file, in the desktop's file dialogs.

#include <QStringList>
#include <filesystem>

#include "framework/file_commands.h"

class QWidget;

/// "Save changes to <title>?" with Yes, No and Cancel; Escape is Cancel.
platform::SaveChoice AskToSaveChanges(QWidget* pParent, const platform::CDocument& doc);

/// The name filters of the Open and Save As dialogs: the program's own file
/// type where the document string names one (it names none), then all files.
QStringList DocumentNameFilters();

/// The extension a name typed without one is given: the document string's,
/// none.
QString DocumentDefaultSuffix();

/// The Open dialog. It starts in the folder of the document's file, else in
/// the folder last used in the Open or Save As dialog (kept in the program's
/// settings), else in the user's documents folder. Empty when the user
/// cancels.
std::filesystem::path PromptForFileToOpen(QWidget* pParent, const platform::CDocument& doc);

/// The Save As dialog, offering the document's file, or for an untitled
/// document its title as a name, in the folder the Open dialog would start
/// in. The dialog asks
/// before replacing a file. Empty when the user cancels.
std::filesystem::path PromptForFileToSave(QWidget* pParent, const platform::CDocument& doc);
