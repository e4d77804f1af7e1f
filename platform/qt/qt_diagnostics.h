#pragma once
// The lines the game tells its player about what it cannot do (a sound
// file that cannot be played, sound lost and back): one place they all go
// through, so that every system shows them where its players look.
//
// On Linux they go to standard error. A Windows game is a GUI program that
// has no standard error a player sees: there they also go to the debugger's
// output and to a small log file, %LOCALAPPDATA%\Zintar\zintar.log, which
// holds the lines of the last run that had any to say; the run before it is
// kept as zintar-previous.log.

#include <QString>
#include <string>
#include <utility>

namespace zintar::qt {

// Tells one line (UTF-8, no line end).
void TellPlayer(const std::string& line);

// The log file's path on Windows; empty elsewhere, or where the local
// application data folder is unknown. One per system, in a file of its
// own, with TellSystem (qt_diagnostics_windows.cpp, qt_diagnostics_plain.cpp).
QString DiagnosticsLogPath();

// Where the system takes a line besides standard error: on Windows the
// debugger's output and the log file; elsewhere nowhere. Called by
// TellPlayer, one line at a time.
void TellSystem(const QString& line);

// A log file that holds one run's lines: the first line a run writes keeps
// the last run's file as NAME-previous.log beside it (the one before that
// goes) and starts the file afresh with the run's start time. A run that
// writes nothing leaves both files as they were.
class RunLog {
 public:
  explicit RunLog(QString path) : path_(std::move(path)) {}
  void Write(const QString& line);

 private:
  QString path_;
  bool started_ = false;
};

}  // namespace zintar::qt
