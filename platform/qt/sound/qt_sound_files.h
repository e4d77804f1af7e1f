#pragma once
// Where the game's sound files are found. The game names each sound by a
// path relative to its working folder ("sound\hit.wav"); a game installed
// from a package is started from any folder, so a file that is not under
// the working folder is looked for in the installed data folder, and then
// beside the executable.

#include <QString>
#include <QStringList>
#include <string_view>

namespace zintar::qt {

// The folders a sound path is resolved against, in order: the working
// folder; the data folder fixed when the game was built
// (<prefix>/share/zintar); the data folder of an installation moved
// elsewhere (<executable's folder>/../share/zintar); "zintar" under each
// of the user's and the system's data folders (XDG_DATA_HOME, XDG_DATA_DIRS);
// the executable's own folder. Folders that do not exist are left out;
// each folder appears once.
QStringList DefaultSoundRoots();

// The file a game path names: the first of the roots under which it
// exists, as a clean absolute path. Backslashes are folder separators;
// where a name does not exist as written, a name differing only in case
// is taken, as on Windows. Empty when no root holds the file.
QString FindSoundFile(std::string_view path, const QStringList& roots);

}  // namespace zintar::qt
