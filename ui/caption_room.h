#pragma once

// The width a window needs for the window manager to show its caption whole in the title bar,
// beside the window's icon and buttons: a window only as wide as a short text needs shows its
// caption cut ("Or... HD", "PowerP... 오는 중...").

class QString;
class QWidget;

namespace orvella {

int captionRoomWidth(const QWidget& window, const QString& caption);

}  // namespace orvella
