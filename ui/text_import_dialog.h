#pragma once

// "Import Text File": the operator opens a text file, sees its text, chooses the lines per page
// and where the block sits, with a preview of sample lines; after OK the caller imports the text.

#include <functional>

#include <QDialog>
#include <QSize>
#include <QString>

#include "project/text_import.h"
#include "records/attribute_records.h"
#include "ui/text_import_preview.h"

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QSlider;

namespace orvella {
class CStaticView;
}

class CDlgRetrText : public QDialog {
 public:
  // The file dialog behind "Open...": the chosen path, or empty on Cancel.
  using FileChooser = std::function<QString(QWidget* parent)>;

  // The page and thumbnail sizes of the active project; the block gives the preview's format.
  CDlgRetrText(QSize page, QSize thumbnail, const stAttribute& block, QWidget* parent = nullptr);
  void setFileChooser(FileChooser chooser) { chooser_ = std::move(chooser); }

  // Reads the file as the dialog's text (each line, CR LF, then trimmed); false, the text as it
  // was, when it cannot be read or the import would refuse it (which is reported).
  bool openFile(const QString& path);
  // What the import takes after OK.
  orvella::TextImportSettings settings() const;
  void accept() override;

  const orvella::TextImportPreview& preview() const { return preview_; }
  int previewCount() const { return previews_; }

 private:
  void redraw();
  void takeX(int value);
  void takeRight(int value);

  QSize page_;
  QSize thumbnail_;
  stAttribute block_;
  FileChooser chooser_;
  QString text_;
  int lines_ = 2;
  float x_ = 0;
  float y_ = 0;
  int right_ = 0;
  int append_ = 0;
  orvella::TextImportPreview preview_;
  int previews_ = 0;
  QComboBox* linesList_;
  QSlider* ySlider_;
  QSlider* xSlider_;
  QSlider* rightSlider_;
  QCheckBox* appendBox_;
  QPlainTextEdit* textView_;
  orvella::CStaticView* view_;
};
