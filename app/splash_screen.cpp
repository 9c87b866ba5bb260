/*
 * Draws the start-up picture in code and shows it in a frameless window with three text lines over
 * it. showStartupSplash follows the order the class needs: Create stores the owner and style,
 * SetBitmap works out the position from them, and Show applies position and size. The text setters
 * only store their line until the window is visible, and from then on also repaint. Hide, reached
 * from the time-out, from input or from outside, ends the window for good.
 */
#include "app/splash_screen.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "app/application.h"
#include "platform/startup_timeline.h"
#include "platform/strings.h"
#include "resources/string_ids.h"

namespace {

constexpr int kSplashPicture = 2300;
// In picture coordinates, inside the pale panel that starts at y 300; the title and maker lines
// both end at x 480.
const QRect kStatusRect(20, 330, 300, 30);
const QRect kTitleRect(100, 320, 380, 30);
const QRect kMakerRect(100, 350, 380, 30);

QFont boldFont(int pixelHeight) {
  QFont font = QGuiApplication::font();
  font.setPixelSize(pixelHeight);
  font.setWeight(QFont::Bold);
  return font;
}

}  // namespace

QImage splashPicture() {
  QImage image(500, 400, QImage::Format_ARGB32_Premultiplied);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 400);
  sky.setColorAt(0.0, QColor(0x1B, 0x2A, 0x49));
  // 0.7 of 400 is y 280, so just 16 rows of the last blend show above the stripe at y 296.
  sky.setColorAt(0.7, QColor(0x3A, 0x5A, 0x8C));
  sky.setColorAt(1.0, QColor(0xE8, 0xEC, 0xF2));
  p.fillRect(image.rect(), sky);
  // A lower third over the picture: what the program makes.
  p.fillRect(QRect(0, 300, 500, 100), QColor(0xF4, 0xF6, 0xF9));
  p.fillRect(QRect(0, 296, 500, 4), QColor(0xF2, 0x94, 0x36));
  QFont name = boldFont(52);
  p.setFont(name);
  // The shadow goes first, 4 pixels right and down, so that the white name lies over it.
  p.setPen(QColor(0, 0, 0, 90));
  p.drawText(QRect(4, 104, 500, 100), Qt::AlignCenter, "Orvella-HD");
  p.setPen(Qt::white);
  p.drawText(QRect(0, 100, 500, 100), Qt::AlignCenter, "Orvella-HD");
  QFont tag = QGuiApplication::font();
  tag.setPixelSize(16);
  p.setFont(tag);
  p.setPen(QColor(0xDD, 0xE4, 0xEE));
  p.drawText(QRect(0, 190, 500, 30), Qt::AlignCenter, "Character Generator");
  return image;
}

CSplashScreenEx::CSplashScreenEx()
    : QWidget(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::FramelessWindowHint) {
  // close() then deletes the window, so it must be made with new.
  setAttribute(Qt::WA_DeleteOnClose);
  timer_.setSingleShot(true);
  connect(&timer_, &QTimer::timeout, this, [this] { Hide(); });
}

bool CSplashScreenEx::Create(QWidget* parent, const QString& text, int timeoutMs, int style) {
  owner_ = parent;
  status_ = text;
  timeout_ = timeoutMs;
  style_ = style;
  resize(0, 0);
  return true;
}

bool CSplashScreenEx::SetBitmap(int resourceId) {
  picture_ = resourceId == kSplashPicture ? splashPicture() : QImage();
  if (picture_.isNull()) return false;
  QRect area(0, 0, picture_.width(), picture_.height());
  // A 1920 x 1080 screen at 0,0 puts the 500 x 400 picture at x (1920 - 500) / 2 = 710 and y 340.
  // Without a primary screen the area stays the picture's own, which gives 0,0.
  if (style_ & kCentreOnScreen) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->geometry();
    x_ = area.x() + (area.width() - picture_.width()) / 2;
    y_ = area.y() + (area.height() - picture_.height()) / 2;
  } else if ((style_ & kCentreOnParent) && owner_) {
    area = owner_->frameGeometry();
    x_ = area.x() + (area.width() - picture_.width()) / 2;
    y_ = area.y() + (area.height() - picture_.height()) / 2;
  }
  return true;
}

void CSplashScreenEx::SetText(const QString& text) {
  status_ = text;
  redrawNow();
}

void CSplashScreenEx::SetTitle(const QString& text) {
  title_ = text;
  redrawNow();
}

void CSplashScreenEx::SetCompany(const QString& text) {
  maker_ = text;
  redrawNow();
}

void CSplashScreenEx::redrawNow() {
  // repaint() draws at once, where update() would wait for the event loop.
  if (isVisible()) repaint();
}

void CSplashScreenEx::Show() {
  if (hidden_) return;
  setGeometry(x_, y_, picture_.width(), picture_.height());
  // Without a compositor the opacity has no effect, so there is no fading to wait for.
  show();
  repaint();
  if (timeout_ > 0) timer_.start(timeout_);
}

void CSplashScreenEx::Hide() {
  if (hidden_) return;
  // Set before close(), so a later call cannot close again and Show stays without effect.
  hidden_ = true;
  timer_.stop();
  close();  // deletes the window once its events are done
}

void CSplashScreenEx::paintEvent(QPaintEvent*) {
  orvella::markStartup("splash painted");
  QPainter p(this);
  if (!picture_.isNull()) p.drawImage(0, 0, picture_);
  p.setPen(Qt::black);
  p.setFont(QGuiApplication::font());
  p.drawText(kStatusRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, status_);
  p.setFont(boldFont(18));
  p.drawText(kTitleRect, Qt::AlignRight | Qt::AlignTop, title_);
  p.setFont(boldFont(24));
  p.drawText(kMakerRect, Qt::AlignRight | Qt::AlignTop, maker_);
}

void CSplashScreenEx::keyPressEvent(QKeyEvent* event) {
  // kStyleFrame is 1 + 2 + 4 + 8 = 15 and lacks bit 32, so the start-up splash passes its input
  // on.
  if (style_ & kCloseOnInput)
    Hide();
  else
    QWidget::keyPressEvent(event);
}

void CSplashScreenEx::mousePressEvent(QMouseEvent* event) {
  if (style_ & kCloseOnInput)
    Hide();
  else
    QWidget::mousePressEvent(event);
}

CSplashScreenEx* showStartupSplash(QWidget* owner) {
  auto* splash = new CSplashScreenEx();
  splash->Create(owner, QString(), 4000, CSplashScreenEx::kStyleFrame);
  splash->SetBitmap(2300);
  splash->SetCompany("Halvik");
  // Two decimals: a version of 1.5 would read Ver1.50.
  splash->SetTitle(QString::asprintf("%s Ver%.2f", "Orvella-HD", static_cast<double>(CLumatixApp::kVersion)));
  splash->SetText(orvella::loadString(orvella::kStrInitializing));
  splash->Show();
  return splash;
}
