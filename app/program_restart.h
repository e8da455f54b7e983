#pragma once

#include <QString>
#include <string>

class QWidget;

namespace tillora {

class MessageDialog;

// The question after a save whose changes count from the next start:
// `notice` with "立即重启(&R)" and "稍后(&L)".
void SetUpRestartQuestion(MessageDialog& box, const QString& notice);
// Asks it over `parent`; true for "立即重启(&R)".
bool AskRestart(const std::string& notice, QWidget* parent);

// Starts `programFile` (the program's path as taken at start: an update
// renames the running file away) detached, with the arguments this run was
// started with. Call after the one-instance guard has been let go, so the
// new one may take it. "OK" or why not.
std::string StartProgramAgain(const QString& programFile);

}  // namespace tillora
