// The pictures of the designs, at the screen's density.

#include "platform/qt/qt_pictures.h"

#include <QFileInfo>
#include <QGuiApplication>

namespace zintar::qt {

QPixmap LoadPicture(const QString& name) {
  const QString path = QStringLiteral(":/") + name;
  if (qApp && qApp->devicePixelRatio() > 1.0) {
    const qsizetype dot = path.lastIndexOf('.');
    const QString fine =
        dot > 0 ? path.left(dot) + QStringLiteral("@2x") + path.mid(dot) : path + QStringLiteral("@2x");
    if (QFileInfo::exists(fine)) {
      QPixmap pix(fine);
      pix.setDevicePixelRatio(2.0);
      // A fine drawing that exists but cannot be decoded falls through to the plain one.
      if (!pix.isNull()) return pix;
    }
  }
  return QPixmap(path);
}

}  // namespace zintar::qt
