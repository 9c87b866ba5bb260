#pragma once

// The progress of a long import as a window with a Cancel button.

#include <memory>

#include "project/cancellable_progress.h"

class QProgressDialog;
class QWidget;

namespace orvella {

class ImportProgressDialog : public CancellableProgress {
 public:
  explicit ImportProgressDialog(QWidget* parent = nullptr);
  ~ImportProgressDialog() override;
  void setTitle(const QString& title) override;
  void setText(const QString& text) override;
  void setRange(int low, int high) override;
  void setPos(int pos) override;
  // Lets the window paint and take the Cancel click, then tells whether it came.
  bool cancelled() override;
  void hide() override;
  QProgressDialog* dialog() const { return dialog_.get(); }

 private:
  std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace orvella
