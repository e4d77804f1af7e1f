// Every picture zintar-artgen draws, each to the size it is given.
#pragma once

#include <QImage>
#include <QSize>

namespace zintar::artgen {

QImage topLeftBeam(QSize size);
QImage cornerGrooves(QSize size);
QImage leftStrut(QSize size);
QImage namePlate(QSize size);
QImage bracket(QSize size);
QImage cornerPost(QSize size);
QImage bottomLeftBeam(QSize size);
QImage bottomRightCorner(QSize size);
QImage rightStrut(QSize size);
QImage bottomBeam(QSize size);
QImage smallGrooves(QSize size);
QImage startButton(QSize size);
QImage okButton(QSize size);
QImage targetOrb(QSize size);
QImage appIcon(QSize size);
// The desktop icon at any of the icon theme's sizes.
QImage themeIcon(QSize size);
QImage statPhoto(QSize size);
QImage aboutCat(QSize size);
QImage aboutName(QSize size);

}  // namespace zintar::artgen
