#include "ui/text_import_dialog.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "project/text_file.h"
#include "resources/string_ids.h"
#include "ui/dialog_controls.h"
#include "ui/file_dialog_locale.h"
#include "ui/static_view.h"

using orvella::loadString;
using orvella::withId;

namespace {

QString chooseWithQtDialog(QWidget* parent) {
  const QString filter = loadString(orvella::kStrTextFiles) + QStringLiteral(";;");
  return orvella::chooseFileToRead(parent, filter);
}

QSlider* makeSlider(QWidget* parent, int id, int high, int value) {
  auto* s = withId(new QSlider(Qt::Horizontal, parent), id);
  s->setRange(0, high);
  s->setValue(value);
  return s;
}

int rounded(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

CDlgRetrText::CDlgRetrText(QSize page, QSize thumbnail, const stAttribute& block, QWidget* parent)
    : QDialog(parent), page_(page), thumbnail_(thumbnail), block_(block), chooser_(chooseWithQtDialog) {
  setWindowTitle(loadString(orvella::kStrImportTextFile));
  const float w = static_cast<float>(page.width()), h = static_cast<float>(page.height());
  x_ = w * 0.1f;
  y_ = h - h * 0.08f;
  right_ = static_cast<int>(w * 0.9f);

  linesList_ = withId(new QComboBox(this), 1057);
  for (int i = orvella::kMinImportLines; i <= orvella::kMaxImportLines; ++i) linesList_->addItem(QString::number(i));
  linesList_->setCurrentIndex(lines_ - 1);
  ySlider_ = makeSlider(this, 1053, page.height(), rounded(y_));
  xSlider_ = makeSlider(this, 1049, page.width(), rounded(x_));
  rightSlider_ = makeSlider(this, 1050, page.width(), right_);
  appendBox_ = withId(new QCheckBox(loadString(orvella::kStrAppendPages), this), 1134);
  auto* open = withId(new QPushButton(loadString(orvella::kStrOpenFile), this), 1060);
  textView_ = withId(new QPlainTextEdit(this), 1037);
  textView_->setReadOnly(true);  // the import takes the file's text, never what is typed here
  view_ = withId(new orvella::CStaticView(this), 1044);
  view_->SetImageSize(thumbnail.width(), thumbnail.height());
  view_->setFixedSize(thumbnail);

  auto* form = new QFormLayout;
  form->addRow(loadString(orvella::kStrLinesPerPage), linesList_);
  form->addRow(loadString(orvella::kStrVerticalPosition), ySlider_);
  form->addRow(loadString(orvella::kStrLeftEdge), xSlider_);
  form->addRow(loadString(orvella::kStrRightEdge), rightSlider_);
  form->addRow(appendBox_);
  auto* top = new QHBoxLayout;
  top->addLayout(form, 1);
  top->addWidget(view_, 0, Qt::AlignTop);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(open);
  fileRow->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(fileRow);
  layout->addWidget(textView_, 1);
  QDialogButtonBox* buttons = orvella::okCancelButtons(this, orvella::kStrInsert);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  connect(open, &QPushButton::clicked, this, [this] {
    const QString path = chooser_ ? chooser_(this) : QString();
    if (!path.isEmpty()) openFile(path);
  });
  connect(linesList_, &QComboBox::activated, this, [this](int index) {
    if (index + 1 == lines_) return;
    lines_ = index + 1;
    redraw();
  });
  // Every move is stored at once, by mouse, key or page click alike, so the import uses the
  // geometry shown; the preview is redrawn when the thumb is let go, or at once for a move made
  // without dragging.
  auto redrawUnlessDragging = [this](QSlider* s) {
    if (!s->isSliderDown()) redraw();
  };
  connect(ySlider_, &QSlider::valueChanged, this, [this, redrawUnlessDragging](int v) {
    y_ = static_cast<float>(v);
    redrawUnlessDragging(ySlider_);
  });
  connect(xSlider_, &QSlider::valueChanged, this, [this, redrawUnlessDragging](int v) {
    takeX(v);
    redrawUnlessDragging(xSlider_);
  });
  connect(ySlider_, &QSlider::sliderReleased, this, [this] { redraw(); });
  connect(xSlider_, &QSlider::sliderReleased, this, [this] { redraw(); });
  // The right edge only wraps the import's lines: the preview does not change with it.
  connect(rightSlider_, &QSlider::valueChanged, this, [this](int v) { takeRight(v); });
  redraw();
}

void CDlgRetrText::takeX(int value) {
  // The block keeps at least one pixel between its edges: a wrap width of 0 or less has no
  // meaning. Moving the left edge past the right one pushes the right edge on.
  const int x = std::min(value, std::max(page_.width() - 1, 0));
  x_ = static_cast<float>(x);
  if (x != value) {
    const QSignalBlocker block(xSlider_);
    xSlider_->setValue(x);
  }
  if (right_ < x + 1) {
    right_ = x + 1;
    const QSignalBlocker block(rightSlider_);
    rightSlider_->setValue(right_);
  }
}

void CDlgRetrText::takeRight(int value) {
  right_ = std::max(value, static_cast<int>(x_) + 1);
  if (right_ != value) {
    const QSignalBlocker block(rightSlider_);
    rightSlider_->setValue(right_);
  }
}

bool CDlgRetrText::openFile(const QString& path) {
  CStdioFileEx file;
  if (!file.Open(path)) return false;
  QString text, line;
  while (file.ReadString(&line)) text += line + QStringLiteral("\r\n");
  text = text.trimmed();
  // The import's limits hold before the text reaches the view: laying out a huge text there
  // would hold the whole program.
  orvella::TextImportSettings s = settings();
  std::vector<std::vector<stCharAttr>> pages;
  if (!orvella::importPagesWithinLimits(orvella::normalizeImportText(text), block_, s, &pages)) return false;
  text_ = std::move(text);
  textView_->setPlainText(text_);
  return true;
}

orvella::TextImportSettings CDlgRetrText::settings() const {
  orvella::TextImportSettings s;
  s.text = text_;
  s.linesPerPage = lines_;
  s.x = x_;
  s.y = y_;
  s.right = right_;
  s.append = append_;
  return s;
}

void CDlgRetrText::accept() {
  append_ = appendBox_->isChecked() ? 1 : 0;
  QDialog::accept();
}

void CDlgRetrText::redraw() {
  preview_ = orvella::renderTextImportPreview(page_, thumbnail_, block_, lines_, x_, y_);
  ++previews_;
  if (!preview_.thumbnail.isNull()) view_->SetPixels(preview_.thumbnail, false);
}
