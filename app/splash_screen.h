#pragma once

// The start-up window: the splash picture with a status, a title and a maker line, shown while
// the main frame builds itself. It closes once, either when the frame hides it or when its
// time-out runs out, and then deletes itself; the frame holds it through a guarded pointer.

#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

class CSplashScreenEx : public QWidget {
 public:
  static constexpr int kFadeIn = 1;
  static constexpr int kFadeOut = 2;
  static constexpr int kShadow = 4;
  static constexpr int kCentreOnScreen = 8;
  static constexpr int kCentreOnParent = 16;
  static constexpr int kCloseOnInput = 32;
  static constexpr int kStyleFrame = kFadeIn | kFadeOut | kShadow | kCentreOnScreen;

  CSplashScreenEx();

  // Stores the parent, the first status line, the time-out (0: never) and the style bits.
  bool Create(QWidget* parent, const QString& text, int timeoutMs, int style);
  // The program's picture; false leaves the window 0 x 0, so nothing shows.
  bool SetBitmap(int resourceId);
  void SetText(const QString& text);
  void SetTitle(const QString& text);
  void SetCompany(const QString& text);
  void Show();
  // Hides the window and lets it delete itself; later calls do nothing.
  void Hide();

  QPoint placement() const { return QPoint(x_, y_); }
  bool timerRunning() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  void redrawNow();

  QWidget* owner_ = nullptr;
  QImage picture_;
  QString status_, title_, maker_;
  int timeout_ = 2000;
  int style_ = 0;
  int x_ = 0, y_ = 0;
  bool hidden_ = false;
  QTimer timer_;
};

// The splash picture, 500 x 400 pixels, drawn by the program.
QImage splashPicture();

// The start-up splash: the picture, the maker and the title lines, "Initializing...", shown.
CSplashScreenEx* showStartupSplash(QWidget* owner);
