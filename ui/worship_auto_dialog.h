#pragma once

#include <cstdint>

#include <QDialog>

#include "platform/play_keys.h"

class QTabWidget;

namespace orvella {

class CPropAutoWS;
class PlayPageFrame;

// The automation dialog: made hidden with the main frame, as a child of it, and shown over the
// view in play mode. It holds the play page and forwards the main frame's calls to it. Without a
// parent it is a window (the tests of the play page).
class CAutoDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAutoDlg(PlayPageFrame* frame, QWidget* parent = nullptr);
  ~CAutoDlg() override;

  CPropAutoWS* page() const { return page_; }

  bool HandleKey(PlayKey key);
  void RefreshPlayControls();
  void CuePage(int page);
  void ApplyEffectCommand(int32_t value, int32_t command);
  // Takes the keyboard focus as a shown dialog does: back to the control that had it last, else
  // to the first control that takes the focus by Tab. Nothing when the focus is in it already.
  void takeFocus();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void reject() override;

 private:
  QTabWidget* sheet_;
  CPropAutoWS* page_;
};

}  // namespace orvella
