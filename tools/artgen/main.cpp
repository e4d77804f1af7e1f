// zintar-artgen -- draws every picture Zintar shows.
//
// The main window is a black field framed by dark grey metal pieces; this
// program paints those pieces, the name plate, the start picture, the target
// orb, the application icon, the picture of the statistics window and the
// about window's cat and name picture, all from code; each also twice as
// fine ("NAME@2x.EXT") for screens at 200 %, and the desktop icon at every
// size of the icon theme (icons/hicolor/). The output is fully
// deterministic: the only "randomness" is a fixed-seed generator, so running
// it twice gives the same files.
//
// Regenerate the committed pictures from the top of the source tree:
//
//     cmake -S tools/artgen -B /tmp/artgen-build && cmake --build /tmp/artgen-build
//     /tmp/artgen-build/zintar-artgen assets/
//
// (in a full game build the tool is built too; then it is just
// `zintar-artgen assets/`). It runs headless on Qt's offscreen platform.

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdio>

#include "paint.h"
#include "pictures.h"

namespace {

using namespace zintar::artgen;

struct Picture {
  const char* name;
  QSize size;
  const char* format;  // Qt image format name
  QImage (*draw)(QSize);
};

const Picture kPictures[] = {
    {"frame_top_left_beam.jpg", {273, 23}, "JPG", topLeftBeam},
    {"frame_corner_grooves.jpg", {61, 31}, "JPG", cornerGrooves},
    {"frame_left_strut.jpg", {26, 55}, "JPG", leftStrut},
    {"name_plate.bmp", {163, 46}, "BMP", namePlate},
    {"frame_bracket.jpg", {33, 23}, "JPG", bracket},
    {"frame_corner_post.jpg", {45, 83}, "JPG", cornerPost},
    {"frame_bottom_left_beam.jpg", {151, 56}, "JPG", bottomLeftBeam},
    {"frame_bottom_right_corner.jpg", {56, 61}, "JPG", bottomRightCorner},
    {"frame_right_strut.jpg", {23, 114}, "JPG", rightStrut},
    {"frame_bottom_beam.jpg", {198, 13}, "JPG", bottomBeam},
    {"frame_small_grooves.jpg", {72, 21}, "JPG", smallGrooves},
    {"start_button.jpg", {160, 55}, "JPG", startButton},
    {"ok_button.bmp", {46, 30}, "BMP", okButton},
    {"target_orb.bmp", {19, 19}, "BMP", targetOrb},
    {"app_icon.png", {69, 69}, "PNG", appIcon},
    {"stat_photo.jpg", {201, 417}, "JPG", statPhoto},
    {"about_cat.jpg", {77, 98}, "JPG", aboutCat},
    {"about_name.bmp", {120, 25}, "BMP", aboutName},
};

// The desktop's name of the game, and the sizes its icon is drawn at.
constexpr const char* kAppId = "org.example.Zintar";
constexpr int kThemeIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

}  // namespace

int main(int argc, char** argv) {
  // Nothing is shown on screen; fonts still need a GUI application.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  if (argc != 2) {
    std::fprintf(stderr, "usage: zintar-artgen OUTPUT_FOLDER\n");
    return 2;
  }
  const QDir out(QString::fromLocal8Bit(argv[1]));
  if (!out.mkpath(QStringLiteral("."))) {
    std::fprintf(stderr, "zintar-artgen: cannot create %s\n", argv[1]);
    return 1;
  }

  int failures = 0;
  auto save = [&](const QImage& img, const QString& path, const char* format, QSize wanted) {
    if (img.size() != wanted) {
      std::fprintf(stderr, "zintar-artgen: %s came out %dx%d, wanted %dx%d\n", qPrintable(path), img.width(),
                   img.height(), wanted.width(), wanted.height());
      ++failures;
      return;
    }
    const int quality = QByteArray(format) == "JPG" ? 92 : -1;
    if (!out.mkpath(QFileInfo(path).path()) || !img.save(path, format, quality)) {
      std::fprintf(stderr, "zintar-artgen: cannot write %s\n", qPrintable(path));
      ++failures;
      return;
    }
    std::printf("%s %dx%d\n", qPrintable(path), img.width(), img.height());
  };

  // Each picture at the game's own size, then twice as fine as "NAME@2x.EXT"
  // for screens at 200 %, where the game picks it up by itself.
  for (const int scale : {1, 2}) {
    setDrawingScale(scale);
    for (const Picture& pic : kPictures) {
      QString name = QString::fromLatin1(pic.name);
      if (scale != 1) name.insert(name.lastIndexOf('.'), QStringLiteral("@%1x").arg(scale));
      save(pic.draw(pic.size), out.filePath(name), pic.format, pic.size * scale);
    }
  }
  setDrawingScale(1);

  // The desktop icon, drawn anew at every size of the icon theme.
  for (const int px : kThemeIconSizes) {
    const QString path =
        out.filePath(QStringLiteral("icons/hicolor/%1x%1/apps/%2.png").arg(px).arg(QLatin1String(kAppId)));
    save(themeIcon(QSize(px, px)), path, "PNG", QSize(px, px));
  }
  return failures == 0 ? 0 : 1;
}
