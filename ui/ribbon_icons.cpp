/*
 * Turns a command id into what its control shows. Captions, tooltips and icons all go through
 * lookOf, which asks the installed lookup on each call, so a result made before setCommandLooks
 * keeps the fallback look. Icons are drawn afresh from SVG resources each time and are not cached
 * here.
 */
#include "ui/ribbon_icons.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

#include "platform/strings.h"

namespace orvella {

namespace {

std::function<std::optional<CommandLook>(int)>& looks() {
  static std::function<std::optional<CommandLook>(int)> lookup;
  return lookup;
}

CommandLook lookOf(int id) {
  // An empty std::function throws when called, so it is tested first. With no lookup or no answer,
  // id 42 gets string 42 as caption and tooltip, and no icon.
  std::optional<CommandLook> look = looks() ? looks()(id) : std::nullopt;
  return look ? *look : CommandLook{id, id, QString()};
}

QPixmap render(QSvgRenderer& svg, int size, qreal ratio) {
  QPixmap pixmap(QSize(size, size) * ratio);
  pixmap.fill(Qt::transparent);
  {
    QPainter painter(&pixmap);
    svg.render(&painter, QRectF(0, 0, pixmap.width(), pixmap.height()));
  }
  // Set only after drawing: size 32 at ratio 2 is a 64 x 64 pixmap painted in its own pixels. With
  // the ratio set earlier the painter would count in units of two pixels, and only a quarter of
  // the drawing would fit.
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

void setCommandLooks(std::function<std::optional<CommandLook>(int id)> lookup) { looks() = std::move(lookup); }

QString commandCaption(int id) { return loadString(lookOf(id).caption); }

QString commandTooltip(int id) { return loadString(lookOf(id).tooltip); }

QIcon commandIcon(int id, int size) {
  const QString name = lookOf(id).icon;
  if (name.isEmpty()) return QIcon();
  // Each command has a drawing made for its size; the other size serves when there is none.
  QIcon icon = ribbonIcon(QStringLiteral("%1-%2").arg(name).arg(size), size);
  if (icon.isNull()) icon = ribbonIcon(QStringLiteral("%1-%2").arg(name).arg(size == 32 ? 16 : 32), size);
  return icon;
}

}  // namespace orvella
