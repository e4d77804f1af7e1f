// Fuzzes the reader of the settings file the game loads at start-up: any
// bytes, in the plain form or the earlier builds' form. Beyond running
// without a crash or undefined behaviour, every name read is non-empty, and
// what the game writes back of the values it read reads back as the same
// values, so that a switch survives the save the game makes when it ends.

#include <QBuffer>
#include <QByteArray>
#include <QSettings>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform/qt/qt_registry.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

using zintar::fuzz::Require;

QSettings::SettingsMap Read(QByteArray bytes) {
  QBuffer file(&bytes);
  Require(file.open(QIODevice::ReadOnly), "a buffer opens for reading");
  QSettings::SettingsMap map;
  Require(zintar::qt::ReadPlainSettings(file, map), "the reader takes any bytes");
  return map;
}

void Print(const char* title, const QSettings::SettingsMap& map) {
  std::fprintf(stderr, "%s:\n", title);
  for (auto it = map.constBegin(); it != map.constEnd(); ++it)
    std::fprintf(stderr, "  [%s] = [%s]\n", it.key().toUtf8().constData(), it.value().toString().toUtf8().constData());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QSettings::SettingsMap map =
      Read(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
  for (auto it = map.constBegin(); it != map.constEnd(); ++it) Require(!it.key().isEmpty(), "every name is non-empty");

  QByteArray written;
  {
    QBuffer file(&written);
    Require(file.open(QIODevice::WriteOnly), "a buffer opens for writing");
    Require(zintar::qt::WritePlainSettings(file, map), "the writer writes any values read");
  }
  const QSettings::SettingsMap again = Read(written);
  if (again != map) {
    Print("read", map);
    Print("written and read again", again);
  }
  Require(again == map, "the values written read back the same");
  return 0;
}
