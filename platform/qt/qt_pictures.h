#pragma once
// The pictures the window designs name, from the game's resources. Every
// picture also exists twice as fine ("NAME@2x.EXT"); on a screen at 200 %
// that one is shown, at the same size in the design's pixels, so that the
// frame, the start picture and the targets stay sharp.

#include <QPixmap>
#include <QString>

namespace zintar::qt {

// The picture ":/NAME", or its "@2x" drawing with a device pixel ratio of 2
// when the screens' ratio is above 1 and that drawing exists. Null when
// there is no such picture.
QPixmap LoadPicture(const QString& name);

}  // namespace zintar::qt
