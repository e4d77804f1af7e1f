// Where a Windows game's lines to its player go besides standard error,
// which a GUI program's player does not see: the debugger's output and the
// run's log file (qt_diagnostics.h).

#include <windows.h>

#include <QDir>

#include "platform/qt/qt_diagnostics.h"

namespace zintar::qt {

QString DiagnosticsLogPath() {
  const QString base = qEnvironmentVariable("LOCALAPPDATA");
  if (base.isEmpty()) return {};
  return QDir::fromNativeSeparators(base) + QStringLiteral("/Zintar/zintar.log");
}

void TellSystem(const QString& line) {
  OutputDebugStringW(reinterpret_cast<const wchar_t*>((line + QLatin1Char('\n')).utf16()));
  static RunLog log(DiagnosticsLogPath());
  log.Write(line);
}

}  // namespace zintar::qt
