#pragma once

// The ribbon's icons: our own SVG drawings in the program's resources, rendered at 1x and 2x so
// they stay sharp on scaled screens.

#include <map>

#include <QIcon>
#include <QString>

namespace orvella {

// The icon ":/icons/<name>.svg" at size x size (16 or 32) and at twice that; a null icon when the
// drawing is missing.
QIcon ribbonIcon(const QString& name, int size);

// Which drawing shows which command; the program fills the table once before the ribbon is built.
void setCommandIconNames(std::map<int, QString> names);
// The command's icon at that size, from the drawing "<name>-<size>"; null when it has none.
QIcon commandIcon(int id, int size);

}  // namespace orvella
