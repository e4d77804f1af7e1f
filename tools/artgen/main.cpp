// zintar-artgen -- draws every picture Zintar shows.
//
// The main window is a black field framed by dark grey metal pieces; this
// program paints those pieces, the name plate, the start picture, the target
// orb, the application icon, the picture of the statistics window and the
// about window's cat and name picture, all from code. The output is fully deterministic: the only "randomness" is a
// fixed-seed generator, so running it twice gives the same files.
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
#include <QGuiApplication>
#include <QImage>
#include <QSize>
#include <QString>
#include <cstdio>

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
  for (const Picture& pic : kPictures) {
    const QImage img = pic.draw(pic.size);
    const QString path = out.filePath(QString::fromLatin1(pic.name));
    if (img.size() != pic.size) {
      std::fprintf(stderr, "zintar-artgen: %s came out %dx%d, wanted %dx%d\n", pic.name, img.width(), img.height(),
                   pic.size.width(), pic.size.height());
      ++failures;
      continue;
    }
    const int quality = QByteArray(pic.format) == "JPG" ? 92 : -1;
    if (!img.save(path, pic.format, quality)) {
      std::fprintf(stderr, "zintar-artgen: cannot write %s\n", qPrintable(path));
      ++failures;
      continue;
    }
    std::printf("%s %dx%d\n", qPrintable(path), img.width(), img.height());
  }
  return failures == 0 ? 0 : 1;
}
