#include "ui/output_window.h"

#include <algorithm>

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include "platform/strings.h"
#include "playout/bob_field.h"
#include "resources/string_ids.h"

namespace orvella {

namespace {

// Often enough that a frame waits at most about half a slot of the fastest mode.
constexpr int kPollMs = 8;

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
    if (!takeLatestFrame()) return;
    update();
    std::chrono::steady_clock::time_point due;
    {
      std::lock_guard lock(sizeMutex_);
      if (firstField_ < 0) return;
      due = mailbox_.heldSince() + fieldPeriod_;
    }
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
    secondField_.start(std::max<int>(static_cast<int>(wait.count()), 0));
  });
  secondField_.setSingleShot(true);
  secondField_.setTimerType(Qt::PreciseTimer);
  connect(&secondField_, &QTimer::timeout, this, [this] {
    if (showSecondField()) update();
  });
}

OutputWindow::~OutputWindow() = default;

void OutputWindow::outputStarted(const VideoMode& mode) {
  std::lock_guard lock(sizeMutex_);
  mailbox_.resize(mode.width, mode.height);
  firstField_ = mode.fieldBufferParity();
  fieldPeriod_ = mode.framePeriod() / 2;
  // Sized here, once per start: the fields are spread on the window's thread without allocating.
  if (firstField_ >= 0)
    field_.assign(static_cast<size_t>(mailbox_.width()) * static_cast<size_t>(mailbox_.height()), 0);
  else
    field_.clear();
  secondShown_ = true;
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
  if (firstField_ >= 0) {
    showField(firstField_);
    secondShown_ = false;
  }
  return true;
}

bool OutputWindow::showSecondField() {
  std::lock_guard lock(sizeMutex_);
  if (firstField_ < 0 || secondShown_) return false;
  showField(1 - firstField_);
  secondShown_ = true;
  return true;
}

void OutputWindow::showField(int parity) {
  bobField(mailbox_.held(), mailbox_.width(), mailbox_.height(), parity, field_.data());
}

const uint32_t* OutputWindow::picture() const { return firstField_ >= 0 ? field_.data() : mailbox_.held(); }

QImage OutputWindow::shownFrame() const {
  std::lock_guard lock(sizeMutex_);
  const uint32_t* pixels = picture();
  if (!pixels) return QImage();
  return QImage(reinterpret_cast<const uchar*>(pixels), mailbox_.width(), mailbox_.height(), mailbox_.width() * 4,
                QImage::Format_ARGB32_Premultiplied)
      .copy();
}

QRect OutputWindow::pictureRect() const {
  const QSize shape = pictureShape(mailbox_.width(), mailbox_.height()).scaled(size(), Qt::KeepAspectRatio);
  return QRect(QPoint((width() - shape.width()) / 2, (height() - shape.height()) / 2), shape);
}

QSize OutputWindow::pictureSize() const {
  std::lock_guard lock(sizeMutex_);
  const int h = std::max(mailbox_.height(), 1);
  const QSize shape = pictureShape(mailbox_.width(), h);
  return QSize(h * shape.width() / shape.height(), h);
}

void OutputWindow::showFed(const OutputWindowPlace& place, QWidget* mainWindow) {
  if (!fed_.load()) return;
  const QList<QScreen*> screens = QGuiApplication::screens();
  std::vector<ScreenArea> areas;
  for (const QScreen* s : screens) areas.push_back({s->name(), s->geometry(), s->availableGeometry()});
  QScreen* mainScreen = mainWindow ? mainWindow->screen() : QGuiApplication::primaryScreen();
  const OutputWindowOpening opening =
      chooseOutputWindowOpening(areas, static_cast<int>(screens.indexOf(mainScreen)), place, pictureSize());
  // A confidence monitor over the main window: a tool window of it, which the window manager
  // keeps above it (X11 marks only such windows as transient for another).
  const bool above = opening.keptAbove && mainWindow && mainWindow->windowHandle();
  const Qt::WindowType type = above ? Qt::Tool : Qt::Window;
  if (windowType() != type) setWindowFlags((windowFlags() & ~Qt::WindowType_Mask) | type);
  (void)winId();
  if (QWindow* handle = windowHandle()) handle->setTransientParent(above ? mainWindow->windowHandle() : nullptr);
  QScreen* screen = screens.value(opening.screen);
  if (screen) setScreen(screen);
  setGeometry(opening.framed);
  normal_ = opening.framed;
  if (opening.fullScreen && screen) {
    setGeometry(screen->geometry());
    showFullScreen();
  } else {
    show();
  }
  QWindow* handle = windowHandle();
  if (!handle) return;
  if (!watchingScreen_) {
    watchingScreen_ = true;
    connect(handle, &QWindow::screenChanged, this, [this](QScreen*) { reportPlace(); });
  }
  reportPlace();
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
    // Back where it was: the screen's rectangle it was given to fill is not its own.
    if (normal_.isValid()) setGeometry(normal_);
  } else {
    normal_ = geometry();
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
  secondField_.stop();
  shownOnScreen_.store(false);
  QWidget::hideEvent(event);
}

void OutputWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Premultiplied pixels over black: what the key lets through, as an external keyer shows it.
  painter.fillRect(rect(), Qt::black);
  std::lock_guard lock(sizeMutex_);
  const uint32_t* pixels = picture();
  if (!pixels || mailbox_.width() <= 0 || mailbox_.height() <= 0) return;
  const QImage frame(reinterpret_cast<const uchar*>(pixels), mailbox_.width(), mailbox_.height(),
                     mailbox_.width() * 4, QImage::Format_ARGB32_Premultiplied);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(pictureRect(), frame);
}

}  // namespace orvella
