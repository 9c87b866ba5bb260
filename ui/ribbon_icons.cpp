#include "ui/ribbon_icons.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace orvella {

namespace {

std::map<int, QString>& iconNames() {
  static std::map<int, QString> names;
  return names;
}

QPixmap render(QSvgRenderer& svg, int size, qreal ratio) {
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    svg.render(&painter, QRectF(0, 0, pixmap.width(), pixmap.height()));
  }
  pixmap.setDevicePixelRatio(ratio);
  return pixmap;
}

}  // namespace

QIcon ribbonIcon(const QString& name, int size) {
  const QString path = QStringLiteral(":/icons/%1.svg").arg(name);
  if (!QFile::exists(path)) return QIcon();
  QSvgRenderer svg(path);
  if (!svg.isValid()) return QIcon();
  QIcon icon;
  icon.addPixmap(render(svg, size, 1.0), QIcon::Normal);
  icon.addPixmap(render(svg, size, 2.0), QIcon::Normal);
  return icon;
}

void setCommandIconNames(std::map<int, QString> names) { iconNames() = std::move(names); }

QIcon commandIcon(int id, int size) {
  const auto it = iconNames().find(id);
  if (it == iconNames().end()) return QIcon();
  // Each command has a drawing made for its size; the other size serves when there is none.
  QIcon icon = ribbonIcon(QStringLiteral("%1-%2").arg(it->second).arg(size), size);
  if (icon.isNull()) icon = ribbonIcon(QStringLiteral("%1-%2").arg(it->second).arg(size == 32 ? 16 : 32), size);
  return icon;
}

}  // namespace orvella
