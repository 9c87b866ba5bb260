#include "ui/caption_room.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QWidget>

namespace orvella {

int captionRoomWidth(const QWidget& window, const QString& caption) {
  constexpr int kTitleButtonsWidth = 120;  // the window's icon and three buttons, with their gaps
  // Title bars draw the caption in the bold face.
  QFont title = window.font();
  title.setBold(true);
  return QFontMetrics(title).horizontalAdvance(caption) + kTitleButtonsWidth;
}

}  // namespace orvella
