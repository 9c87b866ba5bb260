/*
 * Puts a label above a bar in a non-modal window that a long operation drives by setting a range
 * and then positions, each new position running the event loop briefly so the window repaints
 * before the operation ends.
 */
#include "ui/progress_dialog.h"

#include <algorithm>
#include <cstdint>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/caption_room.h"

CDlgProgress::CDlgProgress(QWidget* parent) : QDialog(parent) {
  setWindowModality(Qt::NonModal);
  auto* layout = new QVBoxLayout(this);
  text_ = new QLabel(this);
  bar_ = new QProgressBar(this);
  bar_->setMinimumWidth(320);
  layout->addWidget(text_);
  layout->addWidget(bar_);
}

void CDlgProgress::Create() {
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
  show();
}

void CDlgProgress::SetTitle(const QString& title) {
  setWindowTitle(title);
  setMinimumWidth(orvella::captionRoomWidth(*this, title));
}

void CDlgProgress::SetText(const QString& text) { text_->setText(text); }

void CDlgProgress::SetRange(int low, int high) {
  const auto clamp16 = [](int v) { return std::clamp<int>(v, INT16_MIN, INT16_MAX); };
  bar_->setRange(clamp16(low), clamp16(high));
}

void CDlgProgress::SetPos(int pos) {
  bar_->setValue(pos);
  // Only user input is held back: timers and posted events are still delivered, so other slots can
  // run inside this call.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
