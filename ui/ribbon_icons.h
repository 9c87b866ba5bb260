#pragma once

// The ribbon's icons and the captions of commands: our own SVG drawings in the program's
// resources, rendered at 1x and 2x so they stay sharp on scaled screens, and the strings each
// command shows, as the program's command table gives them.

#include <functional>
#include <optional>

#include <QIcon>
#include <QString>

namespace orvella {

// The icon ":/icons/<name>.svg" at size x size (16 or 32) and at twice that; a null icon when the
// drawing is missing.
QIcon ribbonIcon(const QString& name, int size);

// What a command shows: its caption and tooltip string ids and the name of its drawing (empty
// for none).
struct CommandLook {
  int caption = 0;
  int tooltip = 0;
  QString icon;
};
// The program sets the lookup once before the ribbon is built; a command it does not know shows
// its own string and no icon.
void setCommandLooks(std::function<std::optional<CommandLook>(int id)> lookup);
QString commandCaption(int id);
QString commandTooltip(int id);
// The command's icon at that size, from the drawing "<name>-<size>"; null when it has none.
QIcon commandIcon(int id, int size);

}  // namespace orvella
