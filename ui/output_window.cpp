#include "ui/output_window.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "platform/strings.h"
#include "resources/string_ids.h"

namespace orvella {

namespace {

// Often enough that a frame waits at most about half a slot of the fastest mode.
constexpr int kPollMs = 8;

QScreen* screenNamed(const QString& name) {
  for (QScreen* screen : QGuiApplication::screens())
    if (!name.isEmpty() && screen->name() == name) return screen;
  return QGuiApplication::primaryScreen();
}

// The picture's shape on a screen: standard-definition frames are 4:3, the rest square-pixelled.
QSize pictureShape(int width, int height) {
  if (height == 486 || height == 576) return QSize(4, 3);
  return QSize(std::max(width, 1), std::max(height, 1));
}

}  // namespace

OutputWindow::OutputWindow() : QWidget(nullptr, Qt::Window) {
  setWindowTitle(loadString(kMsgOutputWindowTitle));
  // The program ends with its main window, whatever this one does; it never takes the focus.
  setAttribute(Qt::WA_QuitOnClose, false);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::NoFocus);
  poll_.setTimerType(Qt::PreciseTimer);
  poll_.setInterval(kPollMs);
  connect(&poll_, &QTimer::timeout, this, [this] {
    if (takeLatestFrame()) update();
  });
}

OutputWindow::~OutputWindow() = default;

void OutputWindow::outputStarted(int width, int height) {
  std::lock_guard lock(sizeMutex_);
  mailbox_.resize(width, height);
  fed_.store(true);
}

// A hidden window costs the output nothing.
void OutputWindow::consumeFrame(const ArrivedFrame& frame) {
  if (shownOnScreen_.load(std::memory_order_relaxed)) mailbox_.put(frame.pixels, frame.width, frame.height);
}

// The last frame stays on show until the next start.
void OutputWindow::outputStopped() { fed_.store(false); }

bool OutputWindow::takeLatestFrame() {
  std::lock_guard lock(sizeMutex_);
  if (!mailbox_.take()) return false;
  ++shown_;
  return true;
}

QImage OutputWindow::shownFrame() const {
  std::lock_guard lock(sizeMutex_);
  const uint32_t* pixels = mailbox_.held();
  if (!pixels) return QImage();
  return QImage(reinterpret_cast<const uchar*>(pixels), mailbox_.width(), mailbox_.height(), mailbox_.width() * 4,
                QImage::Format_ARGB32_Premultiplied)
      .copy();
}

QRect OutputWindow::pictureRect() const {
  const QSize shape = pictureShape(mailbox_.width(), mailbox_.height()).scaled(size(), Qt::KeepAspectRatio);
  return QRect(QPoint((width() - shape.width()) / 2, (height() - shape.height()) / 2), shape);
}

QSize OutputWindow::openingSize(const QScreen* screen) const {
  std::lock_guard lock(sizeMutex_);
  const int h = std::max(mailbox_.height(), 1);
  const QSize shape = pictureShape(mailbox_.width(), h);
  QSize want(h * shape.width() / shape.height(), h);
  const QSize room = screen ? screen->availableGeometry().size() : want;
  if (want.width() > room.width() || want.height() > room.height()) want = want.scaled(room, Qt::KeepAspectRatio);
  return want;
}

void OutputWindow::showFed(const OutputWindowPlace& place) {
  if (!fed_.load()) return;
  QScreen* screen = screenNamed(place.screen);
  if (screen) setScreen(screen);
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
  const QSize opening = openingSize(screen);
  setGeometry(QRect(area.topLeft() + QPoint((area.width() - opening.width()) / 2, (area.height() - opening.height()) / 2),
                    opening));
  if (place.fullScreen)
    showFullScreen();
  else
    show();
  if (QWindow* handle = windowHandle(); handle && !watchingScreen_) {
    watchingScreen_ = true;
    connect(handle, &QWindow::screenChanged, this, [this](QScreen*) { reportPlace(); });
  }
}

OutputWindowPlace OutputWindow::place() const {
  OutputWindowPlace p;
  if (const QScreen* s = screen()) p.screen = s->name();
  p.fullScreen = isFullScreen();
  return p;
}

void OutputWindow::toggleFullScreen() {
  if (isFullScreen()) {
    showNormal();
  } else {
    // Full screen on the screen the window is on now, which may not be the one it opened on.
    if (QScreen* s = screen()) setGeometry(s->geometry());
    showFullScreen();
  }
  reportPlace();
}

void OutputWindow::reportPlace() {
  if (onPlace_) onPlace_(place());
}

void OutputWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) toggleFullScreen();
}

void OutputWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  shownOnScreen_.store(true);
  poll_.start();
}

void OutputWindow::hideEvent(QHideEvent* event) {
  poll_.stop();
  shownOnScreen_.store(false);
  QWidget::hideEvent(event);
}

void OutputWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Premultiplied pixels over black: what the key lets through, as an external keyer shows it.
  painter.fillRect(rect(), Qt::black);
  std::lock_guard lock(sizeMutex_);
  const uint32_t* pixels = mailbox_.held();
  if (!pixels || mailbox_.width() <= 0 || mailbox_.height() <= 0) return;
  const QImage frame(reinterpret_cast<const uchar*>(pixels), mailbox_.width(), mailbox_.height(),
                     mailbox_.width() * 4, QImage::Format_ARGB32_Premultiplied);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(pictureRect(), frame);
}

}  // namespace orvella
