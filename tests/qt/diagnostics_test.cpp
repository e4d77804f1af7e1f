// Where the game's lines to its player are kept on Windows: a log file with
// the lines of the last run that said anything, and the run before it.

#include <QFile>
#include <QTemporaryDir>

#include "platform/qt/qt_diagnostics.h"
#include "qt_fixture.h"

namespace zintar::qt::testing {
namespace {

QString Read(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromUtf8(f.readAll()) : QString();
}

TEST(RunLog, KeepsTheLastRunThatSaidAnythingAndTheOneBefore) {
  QTemporaryDir dir;
  const QString path = dir.filePath("Zintar/zintar.log");  // a folder made by the first line
  const QString previous = dir.filePath("Zintar/zintar-previous.log");
  {
    RunLog run(path);
    run.Write("Zintar: one");
    run.Write("Zintar: two");
  }
  { RunLog silent(path); }  // a run with nothing to say
  EXPECT_TRUE(Read(path).startsWith("Zintar: the run of ")) << Read(path).toStdString();
  EXPECT_TRUE(Read(path).endsWith("\nZintar: one\nZintar: two\n")) << Read(path).toStdString();
  EXPECT_FALSE(QFile::exists(previous));
  for (const char* line : {"Zintar: three", "Zintar: four"}) {
    RunLog run(path);
    run.Write(line);
  }
  EXPECT_TRUE(Read(path).endsWith("\nZintar: four\n")) << Read(path).toStdString();
  EXPECT_FALSE(Read(path).contains("three"));
  EXPECT_TRUE(Read(previous).endsWith("\nZintar: three\n")) << Read(previous).toStdString();
  EXPECT_FALSE(Read(previous).contains("two")) << "more than the last two runs were kept";
}

}  // namespace
}  // namespace zintar::qt::testing
